// An endpoint of a route placed on its nearest usable road: where on the road it lies,
// the road nodes on either side, which ways the road may be travelled and the connector
// edges that join the point to the road graph.
#pragma once

#include <cstdint>
#include <vector>

#include "garmin/img/GarminRgnCursor.h"
#include "garmin/img/routing/RoutingEdge.h"

class GarminSubImage;

struct SnapNeighbour {
    double metres = 0.0; // along the road from the placed position
    int index = -1;      // of the node's point in the road's geometry; -1: no such node
    RoutingNodeRef node;

    bool Exists() const { return index >= 0; }
};

struct SnapPoint {
    // Direction flags.
    static constexpr uint8_t kStartOnBefore = 0x01; // the start is at `before`, or only it exists
    static constexpr uint8_t kStartOnAfter = 0x02;
    static constexpr uint8_t kGoalOnBefore = 0x04;
    static constexpr uint8_t kGoalOnAfter = 0x08;
    static constexpr uint8_t kForward = 0x10;  // passable from `before` towards `after`
    static constexpr uint8_t kBackward = 0x20; // passable from `after` towards `before`
    static constexpr uint8_t kOnNode = 0x0F;
    static constexpr unsigned kMaxConnectors = 2;

    const GarminSubImage* image = nullptr;
    std::vector<GarminLatLon> geometry; // the road's points, level 0
    const uint8_t* road = nullptr;      // its record in NET
    const uint8_t* object = nullptr;    // the polyline's record in RGN that was hit
    uint32_t segment = 0;               // the placed position lies on segment..segment + 1
    double t = 0.0;                     // at this fraction of it
    GarminLatLon placed;
    GarminLatLon requested;
    SnapNeighbour before, after;
    uint8_t flags = 0;
    RoutingEdge connectors[kMaxConnectors];
    unsigned connectorCount = 0;

    bool HasNeighbour(RoutingNodeRef node) const
    {
        return (before.Exists() && before.node == node) || (after.Exists() && after.node == node);
    }
    const SnapNeighbour& NeighbourOf(RoutingNodeRef node) const
    {
        return before.Exists() && before.node == node ? before : after;
    }
};
