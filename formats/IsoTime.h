// UTC times as broken-down dates and as ISO 8601 texts ("2024-05-01T10:00:00Z"), shared by
// the file formats. Times are seconds since 1970-01-01 00:00:00 UTC; 0 stands for no time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The inverse of gmtime, without a time zone and without normalising: tm_mday,
// tm_hour, tm_min and tm_sec are added as they stand (a tm_sec of 60 is the next
// minute). Years are proleptic Gregorian. False when tm_mon is outside 0..11.
bool UtcTmToTime(const std::tm& tm, int64_t& time);

// gmtime (with tm_wday and tm_yday); false when the year does not fit an int.
bool TimeToUtcTm(int64_t time, std::tm& tm);

// "YYYY-MM-DDThh:mm:ssZ"; empty when the time has no broken-down form.
std::string FormatIsoTime(int64_t time);

// The whole text must be "YYYY-MM-DDThh:mm:ss" with an optional fraction (ignored) and an
// optional zone, "Z" or "+hh:mm"/"-hh:mm" (subtracted to give UTC). Anything else, a
// surrounding blank included, and fields out of range (month 13, 31 April, hour 24,
// minute 60, offset minute 60) give 0. A second of 60 is a leap second.
int64_t ParseIsoTime(std::string_view text);
