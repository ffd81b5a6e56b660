// Answers "is any waypoint within r metres of this position?" for many positions against
// one fixed set of waypoints, with the answer of testing every waypoint by Vincenty's
// distance, but without testing every one: the waypoints sit in a grid of cubes over
// their Earth-centred coordinates, and a chord is never longer than the geodesic it
// spans, so only the cubes around the position can hold a waypoint near enough.
#pragma once

#include <cstdint>
#include <vector>

#include "model/items/SmartArray.h"
#include "model/items/Waypoint.h"

namespace core::detail {

class WaypointProximity {
public:
    // `radius` in metres (negative counts as 0); the waypoints are copied by position.
    WaypointProximity(const SmartArray<Waypoint>& waypoints, double radius);

    // True when some waypoint lies within the radius of the position (degrees), by
    // Vincenty's distance on WGS84.
    bool AnyWithin(double lon, double lat) const;
    // The same answer by testing each waypoint.
    bool AnyWithinLinear(double lon, double lat) const;

private:
    struct Entry {
        uint64_t cell;
        double lon;
        double lat;
    };

    uint64_t CellOf(int64_t x, int64_t y, int64_t z) const;
    void Cube(double lon, double lat, int64_t& x, int64_t& y, int64_t& z) const;

    double m_radius;
    double m_cellSize;            // metres
    std::vector<Entry> m_entries; // by cell
};

} // namespace core::detail
