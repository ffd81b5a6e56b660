#include "core/commands/CmdSetTimestamps.h"

#include <cmath>

#include "model/geo/GeoLine.h"
#include "model/items/Waypoint.h"

namespace {

// Seconds past the start for a distance. The result of an extreme ratio (a tiny speed over
// a long way) must still fit the time field, else the computation fails.
bool Offset(double distance, double speed, int64_t start, int64_t& time)
{
    const double seconds = std::floor(distance / speed + 0.5);
    // 2^62 s is far beyond any calendar and leaves room for the start.
    constexpr double kLimit = 4.611686018427387904e18;
    if (!(seconds < kLimit))
        return false;
    return !__builtin_add_overflow(start, static_cast<int64_t>(seconds), &time);
}

} // namespace

CmdSetTimestamps::CmdSetTimestamps(const std::wstring& name, IDocView* view, int64_t start, double speed,
                                   const MetaItem& item)
    : PointTimesCmd(name, view, item, IndexSet(0, static_cast<int32_t>(item.GetCount()))), m_start(start),
      m_speed(speed)
{
    if (!(speed >= 0))
        m_state = kFailed;
}

bool CmdSetTimestamps::ComputeTimes(std::vector<int64_t>& times)
{
    const GeoDistanceFn distance = GeoDistanceFunction(kGeoVincenty);
    const Waypoint* previous = nullptr;
    double total = 0;
    size_t k = 0;
    for (const SmartArray<Waypoint>* points : Lists()) {
        for (unsigned i = 0; i < points->GetCount(); ++i, ++k) {
            const Waypoint& p = *points->GetAt(i);
            if (previous)
                total += distance(previous->m_lon, previous->m_lat, p.m_lon, p.m_lat);
            previous = &p;
            if (m_speed == 0)
                times[k] = m_start;
            else if (!Offset(total, m_speed, m_start, times[k]))
                return false;
        }
    }
    return true;
}
