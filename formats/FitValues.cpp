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

int64_t FromFitTime(uint32_t fitTime)
{
    static const int64_t epoch = FitEpoch();
    return epoch == 0 ? 0 : fitTime + epoch;
}

std::optional<uint32_t> ToFitTime(int64_t time)
{
    static const int64_t epoch = FitEpoch();
    if (epoch == 0)
        return 0;
    // Compared before subtracting: no time is so far off that the difference overflows.
    if (time < epoch || time > epoch + int64_t{0xFFFFFFFE})
        return std::nullopt;
    return static_cast<uint32_t>(time - epoch);
}
