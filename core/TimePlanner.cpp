/*
 * Computes planned times for the points of an item and writes the plan's summary into a comment.
 * Plan first checks the settings with IsValid, then flattens the item into point lists and walks
 * them once, summing distance, the model's extra time and the rests taken so far. The walk does
 * not restart at a segment border, so the gap between two segments counts as travel. ToTime turns
 * each sum into a time stamp and stops the plan when it does not fit.
 */
#include "core/TimePlanner.h"

#include <algorithm>
#include <cmath>

#include "core/detail/WaypointProximity.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"
#include "model/series/DistanceAccumulator.h"

namespace {

constexpr wchar_t kBlockHead[] = L"Time Planner\n";
constexpr wchar_t kBlockTail[] = L"--\n";

// Whole seconds after the start, or false when they would not fit the time field.
bool ToTime(int64_t start, double seconds, int64_t& time)
{
    // 2^62 s is far beyond any calendar and leaves room for the start.
    constexpr double kLimit = 4.611686018427387904e18;
    // Written as a negated comparison so that NaN is refused too; converting NaN or a value beyond
    // the range to int64_t would be undefined.
    if (!(std::fabs(seconds) < kLimit))
        return false;
    // Fractions are dropped, not rounded: start 1000 and 90.7 s give 1090.
    return !__builtin_add_overflow(start, static_cast<int64_t>(std::trunc(seconds)), &time);
}

// The point lists of an item in walk order: the item's own list, or each segment of a
// track; none for other kinds.
std::vector<const SmartArray<Waypoint>*> PointLists(const MetaItem& item)
{
    std::vector<const SmartArray<Waypoint>*> lists;
    if (!item.GetObject())
        return lists;
    // A track is asked for only when the item has no point list of its own.
    if (const Wpts* points = item.GetPointList()) {
        lists.push_back(&points->m_points);
    } else if (const Track* track = item.GetTrack()) {
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s)
            lists.push_back(&track->m_segments.GetAt(s)->m_points);
    }
    return lists;
}

} // namespace

TimePlannerSettings::TimePlannerSettings(const TimePlannerSettings& other)
    : TimePlannerValues(other),
      m_EquivalentFlatDistanceProfile(
          other.m_EquivalentFlatDistanceProfile ? other.m_EquivalentFlatDistanceProfile->Clone() : nullptr)
{
}

TimePlannerSettings& TimePlannerSettings::operator=(const TimePlannerSettings& other)
{
    if (this == &other)
        return *this;
    TimePlannerValues::operator=(other);
    m_EquivalentFlatDistanceProfile =
        other.m_EquivalentFlatDistanceProfile ? other.m_EquivalentFlatDistanceProfile->Clone() : nullptr;
    return *this;
}

void TimePlannerSettings::Reset()
{
    *this = TimePlannerSettings();
}

void TimePlannerSettings::SetEquivalentFlatDistanceProfile(std::unique_ptr<EquivalentFlatDistance> model)
{
    m_EquivalentFlatDistanceProfile = std::move(model);
}

bool TimePlannerSettings::IsValid() const
{
    // A start of 0 means unset. The negated comparison refuses a NaN speed, and isfinite an
    // infinite one, which would make every travel time 0.
    if (m_StartTime == 0 || !(m_AverageSpeed > 0) || !std::isfinite(m_AverageSpeed))
        return false;
    if (m_EquivalentFlatDistanceEnabled &&
        (!m_EquivalentFlatDistanceProfile || !m_EquivalentFlatDistanceProfile->IsValid()))
        return false;
    // NaN fails the comparisons as a negative value would.
    const auto nonNegative = [](double v) { return v >= 0; };
    if (m_ExtraTimeEnabled &&
        !(nonNegative(m_ExtraTime) && nonNegative(m_ExtraTimeDistance) && nonNegative(m_ExtraTimePeriod)))
        return false;
    if (m_ExtraTimePoiEnabled && !(nonNegative(m_ExtraTimePoi) && nonNegative(m_ExtraTimePoiProximity) &&
                                   nonNegative(m_ExtraTimePoiMinperiod)))
        return false;
    return true;
}

bool TimePlannerSettings::Plan(const MetaItem& item, const Wpts& waypoints, std::span<const double> gradients,
                               std::vector<int64_t>& times) const
{
    if (!IsValid())
        return false;
    const std::vector<const SmartArray<Waypoint>*> lists = PointLists(item);
    size_t n = 0;
    for (const SmartArray<Waypoint>* points : lists)
        n += points->GetCount();
    // gradients is indexed by k, the running number over all lists, so one value is needed for
    // each point of the whole item.
    if (m_EquivalentFlatDistanceEnabled && gradients.size() != n)
        return false;

    // A rest of 0 s counts as switched off, which also saves building the proximity lookup below.
    const bool periodic = m_ExtraTimeEnabled && m_ExtraTime > 0;
    const bool poiRests = m_ExtraTimePoiEnabled && m_ExtraTimePoi > 0;
    std::unique_ptr<core::detail::WaypointProximity> near;
    if (poiRests)
        near = std::make_unique<core::detail::WaypointProximity>(waypoints.m_points, m_ExtraTimePoiProximity);

    // Distances are Vincenty's whatever the user's distance method, so that a plan does
    // not change with that setting.
    DistanceAccumulator accumulator(kGeoVincenty);
    double pauses = 0;
    double model = 0;
    double nextRestDistance = m_ExtraTimeDistance;
    double nextRestTime = m_ExtraTimePeriod;
    double nextPoiTime = m_ExtraTimePoiMinperiod;
    // Set at the start: a start at a waypoint gets no rest there.
    bool atPoi = true;
    const Waypoint* previous = nullptr;
    times.assign(n, 0);
    size_t k = 0;
    for (const SmartArray<Waypoint>* points : lists) {
        for (unsigned i = 0; i < points->GetCount(); ++i, ++k) {
            const Waypoint& p = *points->GetAt(i);
            const double step = accumulator.Add(p.m_lon, p.m_lat);
            const double distance = accumulator.GetCountedSteps() ? accumulator.GetTotal() : 0;
            // A repeated position adds no effort and needs neither a gradient nor an elevation.
            // Any other step needs the elevation of both of its ends.
            if (step != 0 && m_EquivalentFlatDistanceEnabled) {
                if (!HasValue(gradients[k]) || !p.HasElevation() || !previous || !previous->HasElevation())
                    return false;
                // The model's result is divided by the speed and added to the time for the plain
                // distance, so it acts as metres on top of the real ones.
                model +=
                    m_EquivalentFlatDistanceProfile->Compute(gradients[k], previous->m_ele, p.m_ele, step) /
                    m_AverageSpeed;
            }
            const double t = distance / m_AverageSpeed + pauses + model;
            double rest = 0;
            if (step != 0) {
                if (periodic) {
                    // The next mark moves on from the old mark, not from this point. With 1000 m
                    // between rests and points at 900, 2500 and 2600 m, the point at 2500 rests
                    // and sets the mark to 2000, so the one at 2600 rests again. The time mark
                    // restarts here, so that one stop serves both rules.
                    if (m_ExtraTimeDistance != 0 && distance >= nextRestDistance) {
                        rest = m_ExtraTime;
                        nextRestDistance += m_ExtraTimeDistance;
                        nextRestTime = t + m_ExtraTimePeriod;
                    } else if (m_ExtraTimePeriod != 0 && t >= nextRestTime) {
                        rest = m_ExtraTime;
                        nextRestTime += m_ExtraTimePeriod;
                        nextRestDistance = distance + m_ExtraTimeDistance;
                    }
                }
                if (poiRests) {
                    // While the minimum period still runs, the proximity test is skipped and atPoi
                    // is cleared in the else branch.
                    if (t >= nextPoiTime && near->AnyWithin(p.m_lon, p.m_lat)) {
                        // Consecutive points that pass the test above share one rest; atPoi blocks
                        // another until a point fails it.
                        if (!atPoi) {
                            // Rests falling on the same point do not add up: 300 s periodic and
                            // 600 s here give 600 s.
                            rest = std::max(rest, m_ExtraTimePoi);
                            nextPoiTime = t + m_ExtraTimePoiMinperiod;
                            atPoi = true;
                        }
                    } else {
                        atPoi = false;
                    }
                }
            }
            pauses += rest;
            // The stored time includes the rest taken at this point, so it is the time of moving
            // on.
            if (!ToTime(m_StartTime, t + rest, times[k]))
                return false;
            // Keeps the times from running backwards if the model returns a negative value: 97
            // after 100 is stored as 100. The sums themselves stay as they are.
            if (k > 0 && times[k] < times[k - 1])
                times[k] = times[k - 1];
            previous = &p;
        }
    }
    return true;
}

void TimePlannerSettings::AddSummaryToComment(std::wstring& comment) const
{
    if (m_Summary.empty())
        return;
    // No line break is added before the tail, so the summary has to end with its own.
    const std::wstring block = kBlockHead + m_Summary + kBlockTail;
    const size_t head = comment.find(kBlockHead);
    if (head != std::wstring::npos) {
        // std::size counts the terminating null, hence the - 1. The head has 13 characters, so
        // with the head at 5 the search for the tail starts at 18.
        const size_t tail = comment.find(kBlockTail, head + std::size(kBlockHead) - 1);
        if (tail != std::wstring::npos) {
            // Replaces head, old summary and tail together: head at 5 and tail at 40 give 40 + 3 -
            // 5 = 38 characters.
            comment.replace(head, tail + std::size(kBlockTail) - 1 - head, block);
            return;
        }
    }
    // Also reached when a head has no tail after it; the old lines then stay and a complete block
    // follows at the end.
    if (!comment.empty() && comment.back() != L'\n')
        comment += L'\n';
    comment += block;
}
