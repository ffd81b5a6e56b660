#include "formats/FitValues.h"

#include <cmath>
#include <ctime>

#include "formats/IsoTime.h"

namespace {

// 1989-12-31 00:00:00 UTC in seconds since 1970.
int64_t FitEpoch()
{
    std::tm tm{};
    tm.tm_year = 89;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    int64_t time = 0;
    return UtcTmToTime(tm, time) ? time : 0;
}

} // namespace

double SemicirclesToDegrees(int32_t semicircles)
{
    return semicircles * (180.0 / 2147483648.0);
}

int32_t DegreesToSemicircles(double degrees)
{
    const double semicircles = std::trunc(degrees * (2147483648.0 / 180.0));
    if (std::isnan(semicircles))
        return INT32_MAX; // the invalid value: no position
    if (!(semicircles > -2147483648.0))
        return INT32_MIN;
    if (!(semicircles < 2147483647.0))
        return INT32_MAX - 1; // INT32_MAX itself is the invalid value
    return static_cast<int32_t>(semicircles);
}

int64_t FromFitTime(uint32_t fitTime)
{
    static const int64_t epoch = FitEpoch();
    return epoch == 0 ? 0 : fitTime + epoch;
}

uint32_t ToFitTime(int64_t time)
{
    static const int64_t epoch = FitEpoch();
    return epoch == 0 ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(time - epoch));
}
