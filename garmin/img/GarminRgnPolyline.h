// A polyline object: type, points and label of the record a cursor holds.
#pragma once

#include <cstdint>

#include "garmin/img/GarminLabel.h"
#include "garmin/img/GarminRgnCursor.h"

class GarminRgnPolyline : public GarminRgnCursor {
public:
    GarminRgnPolyline() = default;
    explicit GarminRgnPolyline(const GarminRgnCursor& cursor) : GarminRgnCursor(cursor) {}

    // Points in degrees, at most `capacity` stored, and when wanted the label (emptied
    // when there is none or it cannot be read). Returns the number of points of the
    // object, also when it exceeds the capacity (a caller may grow its array and decode
    // again); 0 when it cannot be decoded. With markNodes, points that are nodes of the
    // road graph (their extra bit is set) come with 720 added to their longitude.
    uint32_t Decode(GarminLatLon* points, uint32_t capacity, GarminLabel* label = nullptr,
                    bool markNodes = false) const;
    // The type (0..0x3F); extended: 0x10000 + (type << 8) + subtype. 0 without a record.
    uint32_t GetType() const;
    // 0 when the record cannot be sized inside its section.
    uint32_t GetRecordSize() const;
    // The label reference: offset and kind (kGarminLabelText, or kGarminLabelRoad for a
    // road record in NET); false when the record carries none.
    bool GetLabelRef(uint32_t& offset, int& kind) const;
    // Whether the label field refers to a road record: the line is part of the road network.
    bool IsRoad() const;
};
