// Between overlay objects and project items: the items an import makes, named by the
// device's defaults, and the lines an export makes of routes and tracks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/detail/OvlBytes.h"
#include "model/items/ProjectData.h"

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
    // A new track of the points (positions only); with `closeRing` and more than 2 points
    // the first point once more at the end.
    void AddTrack(uint32_t color, const std::vector<OvlPoint>& points, bool closeRing);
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

// A route or track as an export writes it: its points (of all segments of a track, one
// after another) and its colour.
struct OvlLine {
    std::vector<OvlPoint> points;
    uint32_t color;
    bool route;
};

// The routes and then the tracks of the project, as lines of at most `maxPoints` points
// (at least 2): a longer item is cut into several lines, each starting at the point where
// the one before ended, so the drawing keeps no gap. An item without points gives one line
// without points.
std::vector<OvlLine> OvlProjectLines(const ProjectData& project, size_t maxPoints);

} // namespace formats::detail
