// Between overlay objects and project items: the items an import makes, named by the
// device's defaults, and the lines an export makes of routes and tracks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/detail/OvlBytes.h"
#include "model/ProjectData.h"

class DeviceTraits;

namespace formats::detail {

// Collects the waypoints and tracks of an import; they reach the project only through
// MoveTo, once the whole file has been read. Numbers for default names run on from the
// items the project already holds.
class OvlItems {
public:
    OvlItems(const ProjectData& project, const DeviceTraits& traits);

    // A new track of one empty segment with the colour, named for the next track number.
    // The segment is returned for the points.
    TrkSeg& AddTrack(uint32_t color);
    // A new waypoint at the position, named for the next waypoint number.
    Waypoint& AddWaypoint(double lon, double lat);
    // The default waypoint name of the next number, which is then used up.
    std::wstring NextWaypointName();
    SmartArray<Waypoint>& Waypoints() { return m_waypoints; }

    // Appends the waypoints and then the tracks to the project, in the order made.
    void MoveTo(ProjectData& project);

private:
    const DeviceTraits& m_traits;
    int m_trackNumber;
    int m_waypointNumber;
    SmartArray<Waypoint> m_waypoints;
    SmartArray<Track> m_tracks;
};

// A point with only a position, as imports add them to segments.
std::unique_ptr<Waypoint> NewOvlPoint(double lon, double lat);

// The points of a route, or of all segments of a track one after another, as overlay
// lines of at most `maxPoints` points (at least 2): a longer item is cut into several
// lines, each starting at the point where the one before ended, so the drawing keeps no
// gap. An item without points gives one line without points.
std::vector<std::vector<OvlPoint>> OvlLines(const Route& route, size_t maxPoints);
std::vector<std::vector<OvlPoint>> OvlLines(const Track& track, size_t maxPoints);

} // namespace formats::detail
