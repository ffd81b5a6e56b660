// Helpers of the tests of the point commands (times, smoothing, renaming): one field of
// every point of a list or a track, and the item of a track's segment.
#pragma once

#include <vector>

#include "model/items/MetaItem.h"
#include "model/items/Track.h"

namespace pointtest {

// One field of every point of the list, in order.
template <class T> std::vector<T> FieldOf(const SmartArray<Waypoint>& points, T Waypoint::*field)
{
    std::vector<T> values;
    for (unsigned i = 0; i < points.GetCount(); ++i)
        values.push_back(points.GetAt(i)->*field);
    return values;
}

// The same over the segments of a track, one after the other.
template <class T> std::vector<T> FieldOf(const Track& track, T Waypoint::*field)
{
    std::vector<T> values;
    for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
        for (const T& value : FieldOf(track.m_segments.GetAt(s)->m_points, field))
            values.push_back(value);
    }
    return values;
}

inline MetaItem SegmentOf(Track* track, unsigned segment)
{
    MetaItem item;
    item.SetTrackSegment(track->m_segments.GetAt(segment), track);
    return item;
}

} // namespace pointtest
