// The no-value markers of the project's items and figures.
#pragma once

#include <cfloat>
#include <cstdint>

// An optional double without a value (elevation, temperature, the times of the statistics).
// 2^-52 rather than NaN: it survives stored files and compares equal to itself.
constexpr double kNoValue = DBL_EPSILON;

constexpr bool HasValue(double value)
{
    return value != kNoValue;
}

// A time (seconds since 1970-01-01 00:00 UTC) of 0 means no time.
constexpr int64_t kNoTime = 0;

// A route or track colour that means "the default colour of that kind of item".
constexpr uint32_t kDefaultColor = 0xFF000000;
