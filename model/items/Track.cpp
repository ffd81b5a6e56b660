/*
 * Adds up a track's segments in order and converts the track to and from a route. For the
 * statistics, JoinSegment adds one segment and the gap before it, and FinishSegments, called after
 * the loop, clears the times if their order was broken. `valid` and `previousLast` carry the state
 * from segment to segment. Lengths come with the gaps between segments or, by parts, without them.
 */
#include "model/items/Track.h"

#include <memory>

#include "model/items/AscentAccumulator.h"
#include "model/items/Route.h"

namespace {

// Adds the statistics of a segment that has points, and the gap from the last point of the
// segment before; `valid` turns false once a time is unknown or runs back across a gap.
void JoinSegment(TrackStatistics& s, bool& valid, const Waypoint*& previousLast, const TrkSeg& segment,
                 const TrackStatistics& part, GeoDistanceFn distance)
{
    valid = valid && HasValue(part.m_duration) && HasValue(part.m_speedTime) && HasValue(part.m_movingTime);
    s.Add(part);
    const Waypoint* first = segment.m_points.GetAt(0);
    if (previousLast) {
        s.m_distance += distance(previousLast->m_lon, previousLast->m_lat, first->m_lon, first->m_lat);
        valid = valid && first->m_time >= previousLast->m_time;
        // Add has just put this part's known duration into the sum, so the gap lands on a real
        // value. Segments of 100 s and 50 s with 30 s between them give a duration of 180 s but a
        // speed time of 150 s.
        if (valid)
            s.m_duration += static_cast<double>(first->m_time - previousLast->m_time);
    }
    // Needs a segment with points, or the unsigned index would wrap; both callers check this
    // first.
    previousLast = segment.m_points.GetAt(segment.m_points.GetCount() - 1);
}

void FinishSegments(TrackStatistics& s, bool valid)
{
    // One segment without times, or time running back across a gap, leaves every time unknown.
    if (!valid)
        s.m_duration = s.m_speedTime = s.m_movingTime = kNoValue;
}

} // namespace

void Track::ComputeStatistics(TrackStatistics& s, double minMovingSpeed, GeoDistanceFn distance) const
{
    s = TrackStatistics();
    bool valid = true;
    const Waypoint* previousLast = nullptr;
    for (unsigned i = 0; i < m_segments.GetCount(); ++i) {
        const TrkSeg* segment = m_segments.GetAt(i);
        // An empty segment has no known times and would make all times of the track unknown.
        // Skipping it also leaves the next gap measured from the last real point.
        if (segment->m_points.GetCount() == 0)
            continue;
        TrackStatistics part;
        segment->ComputeStatistics(part, minMovingSpeed, distance);
        JoinSegment(s, valid, previousLast, *segment, part, distance);
    }
    FinishSegments(s, valid);
}

void Track::CombineStatistics(TrackStatistics& s, std::span<const TrackStatistics> segments,
                              GeoDistanceFn distance) const
{
    s = TrackStatistics();
    bool valid = true;
    const Waypoint* previousLast = nullptr;
    // The index counts empty segments too, so segments[i] stays with its own segment.
    for (unsigned i = 0; i < m_segments.GetCount() && i < segments.size(); ++i) {
        const TrkSeg* segment = m_segments.GetAt(i);
        if (segment->m_points.GetCount() != 0)
            JoinSegment(s, valid, previousLast, *segment, segments[i], distance);
    }
    FinishSegments(s, valid);
}

double Track::GetLength(GeoDistanceFn distance) const
{
    double length = 0;
    // Kept across the outer loop, so the step from one segment into the next is counted.
    const Waypoint* prev = nullptr;
    for (unsigned i = 0; i < m_segments.GetCount(); ++i) {
        const SmartArray<Waypoint>& points = m_segments.GetAt(i)->m_points;
        for (unsigned j = 0; j < points.GetCount(); ++j) {
            const Waypoint* p = points.GetAt(j);
            if (prev)
                length += distance(prev->m_lon, prev->m_lat, p->m_lon, p->m_lat);
            prev = p;
        }
    }
    return length;
}

double Track::GetLengthByParts(GeoDistanceFn distance) const
{
    double length = 0;
    for (unsigned i = 0; i < m_segments.GetCount(); ++i)
        length += m_segments.GetAt(i)->GetLength(distance);
    return length;
}

void Track::FeedElevations(AscentAccumulator& accumulator) const
{
    for (unsigned i = 0; i < m_segments.GetCount(); ++i)
        m_segments.GetAt(i)->FeedElevations(accumulator);
}

void Track::FeedElevationsByParts(AscentAccumulator& accumulator) const
{
    for (unsigned i = 0; i < m_segments.GetCount(); ++i) {
        accumulator.Restart();
        m_segments.GetAt(i)->FeedElevations(accumulator);
    }
}

unsigned Track::CountPoints() const
{
    unsigned count = 0;
    for (unsigned i = 0; i < m_segments.GetCount(); ++i)
        count += m_segments.GetAt(i)->m_points.GetCount();
    return count;
}

bool Track::ToRoute(Route& route) const
{
    // The loop below appends once per segment, so the old points must go first.
    route.m_points.DeleteAll();
    route.m_name = m_name;
    route.m_comment = m_comment;
    route.m_color = m_color;
    for (unsigned i = 0; i < m_segments.GetCount(); ++i)
        route.m_points.CopyAllFrom(m_segments.GetAt(i)->m_points, -1);
    return true;
}

bool Track::FromRoute(const Route& route)
{
    // Copied before the old segments go, so an exception while copying leaves the track unchanged.
    auto segment = std::make_unique<TrkSeg>();
    segment->m_points.CopyAllFrom(route.m_points, -1);
    m_segments.DeleteAll();
    m_name = route.m_name;
    m_comment = route.m_comment;
    m_color = route.m_color;
    m_lineType = kLineDefault;
    m_segments.Add(std::move(segment));
    return true;
}

// Segments AB and C become C and BA. The points keep their times, so times that rose now run back
// and ComputeStatistics leaves them unknown.
void Track::InvertOrder()
{
    for (unsigned i = 0; i < m_segments.GetCount(); ++i)
        m_segments.GetAt(i)->m_points.Reverse();
    m_segments.Reverse();
}
