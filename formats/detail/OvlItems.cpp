#include "formats/detail/OvlItems.h"

#include <algorithm>

#include "model/DeviceTraits.h"

namespace formats::detail {

namespace {

void AppendPoints(const Wpts& list, std::vector<OvlPoint>& out)
{
    for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
        const Waypoint& p = *list.m_points.GetAt(i);
        out.push_back(OvlPoint{p.m_lon, p.m_lat, 0});
    }
}

std::vector<std::vector<OvlPoint>> Cut(const std::vector<OvlPoint>& points, size_t maxPoints)
{
    maxPoints = std::max<size_t>(maxPoints, 2);
    if (points.size() <= maxPoints)
        return {points};
    std::vector<std::vector<OvlPoint>> lines;
    for (size_t start = 0; start + 1 < points.size(); start += maxPoints - 1) {
        const size_t end = std::min(points.size(), start + maxPoints);
        lines.emplace_back(points.begin() + static_cast<ptrdiff_t>(start),
                           points.begin() + static_cast<ptrdiff_t>(end));
    }
    return lines;
}

} // namespace

OvlItems::OvlItems(const ProjectData& project, const DeviceTraits& traits)
    : m_traits(traits),
      m_trackNumber(static_cast<int>(project.m_tracks.GetCount())),
      m_waypointNumber(static_cast<int>(project.m_waypoints.m_points.GetCount()))
{
}

TrkSeg& OvlItems::AddTrack(uint32_t color)
{
    auto track = std::make_unique<Track>();
    m_traits.MakeTrackName(track->m_name, m_trackNumber++);
    track->m_color = color;
    TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    m_tracks.Add(std::move(track));
    return *segment;
}

Waypoint& OvlItems::AddWaypoint(double lon, double lat)
{
    auto point = NewOvlPoint(lon, lat);
    point->m_name = NextWaypointName();
    return *m_waypoints.Add(std::move(point));
}

std::wstring OvlItems::NextWaypointName()
{
    std::wstring name;
    m_traits.MakeWaypointName(name, m_waypointNumber++);
    return name;
}

void OvlItems::MoveTo(ProjectData& project)
{
    project.m_waypoints.m_points.MoveAllFrom(m_waypoints, -1);
    project.m_tracks.MoveAllFrom(m_tracks, -1);
}

std::unique_ptr<Waypoint> NewOvlPoint(double lon, double lat)
{
    auto point = std::make_unique<Waypoint>();
    point->m_lon = lon;
    point->m_lat = lat;
    return point;
}

std::vector<std::vector<OvlPoint>> OvlLines(const Route& route, size_t maxPoints)
{
    std::vector<OvlPoint> points;
    AppendPoints(route, points);
    return Cut(points, maxPoints);
}

std::vector<std::vector<OvlPoint>> OvlLines(const Track& track, size_t maxPoints)
{
    std::vector<OvlPoint> points;
    for (unsigned s = 0; s < track.m_segments.GetCount(); ++s)
        AppendPoints(*track.m_segments.GetAt(s), points);
    return Cut(points, maxPoints);
}

} // namespace formats::detail
