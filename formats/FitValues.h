// Conversions between the units of FIT files and those of the project: positions in
// semicircles (2^31 of them to 180 degrees) and times counted from 1989-12-31 00:00 UTC.
#pragma once

#include <cstdint>

// n * 180 / 2^31 degrees.
double SemicirclesToDegrees(int32_t semicircles);
// degrees * 2^31 / 180, truncated toward zero (and held within the 32 bits).
int32_t DegreesToSemicircles(double degrees);
// Seconds since 1970 of a FIT time.
int64_t FromFitTime(uint32_t fitTime);
// The FIT time of seconds since 1970: the low 32 bits of the difference.
uint32_t ToFitTime(int64_t time);
