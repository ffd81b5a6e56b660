/*
 * Converts positions and times between device units and degrees or seconds since 1970, keeping the
 * values reserved for "unknown" out of valid results.
 */
#include "model/geo/GarminUnits.h"

#include <cmath>

double SemicirclesToDegrees(int32_t semicircles)
{
    return semicircles * (180.0 / 2147483648.0);
}

int32_t DegreesToSemicircles(double degrees)
{
    // 90 degrees gives 1073741824; 180 gives 2^31, one too many for an int32_t, and is held below.
    const double semicircles = std::trunc(degrees * (2147483648.0 / 180.0));
    if (std::isnan(semicircles))
        return INT32_MAX; // the invalid value: no position
    if (!(semicircles > -2147483648.0))
        return INT32_MIN;
    if (!(semicircles < 2147483647.0))
        return INT32_MAX - 1; // INT32_MAX itself is the invalid value
    return static_cast<int32_t>(semicircles);
}

int64_t GarminTimeToTime(uint32_t garminTime)
{
    if (garminTime == 0 || garminTime == 0xFFFFFFFFu)
        return 0;
    return garminTime + kGarminEpoch;
}

uint32_t TimeToGarminTime(int64_t time)
{
    const int64_t garminTime = time - kGarminEpoch;
    // The epoch itself would become 0, which reads back as unknown, so it counts as no time too.
    if (time == 0 || garminTime <= 0 || garminTime >= 0xFFFFFFFF)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(garminTime);
}
