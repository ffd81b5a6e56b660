/*
 * Carries overlay content into project items and back. On import, an OvlItems gathers new tracks
 * and waypoints in its own arrays, drawing their default names from two running counters, and
 * MoveTo then hands both arrays over to the project together. On export, OvlProjectLines flattens
 * routes and tracks into plain point lists, which AddLines cuts to the length the caller allows.
 */
#include "formats/detail/OvlItems.h"

#include <algorithm>

#include "model/items/DeviceTraits.h"

namespace formats::detail {

namespace {

void AddLines(std::vector<OvlLine>& lines, const std::vector<const Wpts*>& parts, uint32_t color, bool route,
              size_t maxPoints)
{
    std::vector<OvlPoint> points;
    for (const Wpts* part : parts) {
        for (unsigned i = 0; i < part->m_points.GetCount(); ++i) {
            const Waypoint& p = *part->m_points.GetAt(i);
            points.push_back(OvlPoint{p.m_lon, p.m_lat, 0});
        }
    }
    // With a limit of 1 the loop below would advance by 0 and never end.
    maxPoints = std::max<size_t>(maxPoints, 2);
    if (points.size() <= maxPoints) {
        lines.push_back({std::move(points), color, route});
        return;
    }
    // The step is one less than the limit, so neighbouring lines share a point: 5 points at a
    // limit of 3 give points 0 to 2 and 2 to 4. Testing start + 1 prevents a last line that holds
    // nothing but the shared point.
    for (size_t start = 0; start + 1 < points.size(); start += maxPoints - 1) {
        const size_t end = std::min(points.size(), start + maxPoints);
        lines.push_back({std::vector<OvlPoint>(points.begin() + static_cast<ptrdiff_t>(start),
                                               points.begin() + static_cast<ptrdiff_t>(end)),
                         color, route});
    }
}

} // namespace

// The counts are taken once, here: with 3 tracks in the project, the first new track passes 3 to
// MakeTrackName.
OvlItems::OvlItems(const ProjectData& project, const DeviceTraits& traits)
    : m_traits(traits), m_trackNumber(static_cast<int>(project.m_tracks.GetCount())),
      m_waypointNumber(static_cast<int>(project.m_waypoints.m_points.GetCount()))
{
}

TrkSeg& OvlItems::AddTrack(uint32_t color)
{
    auto track = std::make_unique<Track>();
    m_traits.MakeTrackName(track->m_name, m_trackNumber++);
    track->m_color = color;
    // The segment is held by pointer, so the reference returned stays good after the track has
    // moved into m_tracks.
    TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    m_tracks.Add(std::move(track));
    return *segment;
}

void OvlItems::AddTrack(uint32_t color, const std::vector<OvlPoint>& points, bool closeRing)
{
    TrkSeg& segment = AddTrack(color);
    for (const OvlPoint& p : points)
        segment.m_points.Add(NewOvlPoint(p.lon, p.lat));
    if (closeRing && points.size() > 2)
        segment.m_points.Add(NewOvlPoint(points.front().lon, points.front().lat));
}

Waypoint& OvlItems::AddWaypoint(double lon, double lat)
{
    auto point = NewOvlPoint(lon, lat);
    point->SetName(NextWaypointName());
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

std::vector<OvlLine> OvlProjectLines(const ProjectData& project, size_t maxPoints)
{
    std::vector<OvlLine> lines;
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        AddLines(lines, {&route}, route.m_color, true, maxPoints);
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        std::vector<const Wpts*> segments;
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s)
            segments.push_back(track.m_segments.GetAt(s));
        // All segments go in as parts of one item, so the last point of one is followed directly
        // by the first of the next.
        AddLines(lines, segments, track.m_color, false, maxPoints);
    }
    return lines;
}

} // namespace formats::detail
