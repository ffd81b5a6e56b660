// The road records of a map's NET sub-file as the polylines reach them: the record of a
// road polyline, the road-graph edge that belongs to it, and a record's n-th label.
#pragma once

#include <cstdint>

#include "garmin/img/routing/RoutingEdge.h"

class GarminRgnPolyline;

class GarminNet {
public:
    // The road record (in NET1) of a standard polyline whose label field names one, and
    // its road offset; null for an extended polyline, a map without NET, a label field
    // without the road bit, or a record of which fewer than 3 bytes lie in NET1.
    static const uint8_t* GetRoadRecord(const GarminRgnPolyline& polyline, uint32_t* roadOffset = nullptr);
    // The edge of the road graph that runs on the polyline's road: the first edge of the
    // node named by the road's data in NOD whose road is this road. False when there is none.
    static bool GetRoadEdge(const GarminRgnPolyline& polyline, RoutingEdge& edge);
};

// Label field n (from 0) of a road record: its label offset (LBL1), or 0 for a null
// record or when the record has fewer fields. `end` bounds the record (the end of NET1).
uint32_t GetNthRoadLabel(const uint8_t* record, const uint8_t* end, unsigned n);
