// Durations, local dates and times as the user reads and types them. Time values are
// seconds since 1970-01-01 00:00 UTC; local time is the process's time zone (TZ).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Hours, minutes and seconds with `decimals` (0..7) decimals of the seconds, rounded at
// the last one, "-" before a negative duration: "%02i:%02i:%0*.*lf". Hours go past 24
// (90000 s is "25:00:00"). An empty text for a value that is not finite or too large to
// count in units of the last decimal (beyond 9.2e18 of them).
std::wstring FormatDurationString(double seconds, int decimals);
// The same into a buffer (at most size - 1 characters and a zero); returns the length.
size_t FormatDuration(wchar_t* buffer, size_t size, double seconds, int decimals);

// The local time "%04i-%02i-%02i %02i:%02i:%02i"; empty when it cannot be converted.
std::wstring FormatDateTimeString(int64_t time);
size_t FormatDateTime(wchar_t* buffer, size_t size, int64_t time);

// "h:mm:ss" with an optional fraction ("1:02:03.5"); hours of any number of digits,
// minutes and seconds 00..59.
bool ParseDuration(std::wstring_view text, double& seconds);
// "yyyy-mm-dd h:mm:ss" as local time. False when it does not match, the year is before 1900,
// a field is out of range, the month has no such day, or the local time does not exist (the
// hour skipped when clocks go forward). A local hour that occurs twice when clocks go back
// reads as its later occurrence, in standard time.
bool ParseDateTime(std::wstring_view text, int64_t& time);
// "h:mm:ss" on the local date of `time`; hours beyond 23 roll into the next days. False,
// with `time` unchanged, when it does not match or cannot be represented.
bool ParseTimeOfDay(std::wstring_view text, int64_t& time);
// "[+-]d h:mm:ss" (the day count and a blank are required): days, hours, minutes and
// seconds as seconds, negative with "-".
bool ParseTimeOffset(std::wstring_view text, int64_t& seconds);
