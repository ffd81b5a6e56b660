// A point of a track addressed by its segment and its index there, and a walk over all
// points of a track in order that skips empty segments and counts the flat index (points
// of all earlier segments plus the index).
#pragma once

#include "model/items/Track.h"

struct TrackPoint {
    int segment = -1;
    int index = -1;
    Waypoint* point = nullptr;

    bool IsValid() const { return point != nullptr; }
    bool operator==(const TrackPoint& other) const = default;
};

class TrackPointIterator {
public:
    explicit TrackPointIterator(const Track& track) : m_track(track) {}

    // The next point; false after the last.
    bool Next(TrackPoint& out)
    {
        const SmartArray<TrkSeg>& segments = m_track.m_segments;
        while (m_segment < static_cast<int>(segments.GetCount())) {
            const TrkSeg* segment = segments.GetAt(static_cast<size_t>(m_segment));
            if (m_index < static_cast<int>(segment->m_points.GetCount())) {
                out = {m_segment, m_index, segment->m_points.GetAt(static_cast<size_t>(m_index))};
                m_flat = m_base + m_index;
                ++m_index;
                return true;
            }
            m_base += static_cast<int>(segment->m_points.GetCount());
            ++m_segment;
            m_index = 0;
        }
        return false;
    }
    // The flat index of the point Next gave last.
    int GetFlatIndex() const { return m_flat; }

private:
    const Track& m_track;
    int m_segment = 0;
    int m_index = 0;
    int m_base = 0;
    int m_flat = -1;
};
