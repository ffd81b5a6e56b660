// The units of Garmin devices and FIT files: positions in semicircles (2^31 of them to
// 180 degrees) and times in seconds since 1989-12-31 00:00 UTC.
#pragma once

#include <cstdint>

// Seconds from 1970-01-01 to 1989-12-31 00:00 UTC.
inline constexpr int64_t kGarminEpoch = 631065600;

// n * 180 / 2^31 degrees; exact for every 32-bit n.
double SemicirclesToDegrees(int32_t semicircles);
// degrees * 2^31 / 180, truncated toward zero and held within the 32 bits: NaN gives
// INT32_MAX (the "no position" value), a value beyond the range the nearest end below it.
int32_t DegreesToSemicircles(double degrees);
// Seconds since 1970 of a device time; 0 (no time) for 0 and 0xFFFFFFFF, the two values
// devices send for "unknown".
int64_t GarminTimeToTime(uint32_t garminTime);
// The device time of seconds since 1970: 0xFFFFFFFF for no time (0) and for a time the
// 32 bits cannot hold.
uint32_t TimeToGarminTime(int64_t time);
