// Conversions between the units of FIT files and those of the project: positions in
// semicircles (2^31 of them to 180 degrees) and times counted from 1989-12-31 00:00 UTC.
#pragma once

#include <cstdint>
#include <optional>

#include "model/geo/GarminUnits.h"

// Seconds since 1970 of a FIT time.
int64_t FromFitTime(uint32_t fitTime);
// The FIT time of seconds since 1970; nothing for a time FIT cannot hold: before its
// epoch, or past 0xFFFFFFFE seconds after it (0xFFFFFFFF is the invalid value). Such
// times are written as none rather than wrapped into another date.
std::optional<uint32_t> ToFitTime(int64_t time);
