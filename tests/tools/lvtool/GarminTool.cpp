#include "GarminTool.h"

#include <utility>

#include "model/items/Track.h"

namespace lvtool {

std::string HexBytes(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool Failed(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

std::vector<GarminTrackPoint> TrackPoints(const Track& track)
{
    std::vector<GarminTrackPoint> points;
    for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
        const TrkSeg& segment = *track.m_segments.GetAt(s);
        for (unsigned i = 0; i < segment.m_points.GetCount(); ++i) {
            const Waypoint& w = *segment.m_points.GetAt(i);
            GarminTrackPoint& point = points.emplace_back();
            point.lat = w.m_lat;
            point.lon = w.m_lon;
            point.time = w.m_time;
            point.ele = w.m_ele;
            point.newSegment = i == 0;
        }
    }
    return points;
}

} // namespace lvtool
