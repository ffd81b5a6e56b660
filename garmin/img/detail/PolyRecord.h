// What polylines and polygons share: the label reference and the decoding of a record
// into positions in degrees.
#pragma once

#include <cstdint>

#include "garmin/img/GarminLabel.h"
#include "garmin/img/GarminRgnCursor.h"

namespace garmin::img::detail {

// Offset and kind (kGarminLabelText or kGarminLabelRoad) of the record's label field;
// false when it carries none or the field lies outside the section.
bool GetPolyLabelRef(const GarminRgnCursor& cursor, uint32_t& offset, int& kind);

// The standard type (the first byte under `mask`) or the extended type; 0 without a record.
uint32_t GetPolyType(const GarminRgnCursor& cursor, uint8_t mask);
// 0 when the record cannot be sized inside its section.
uint32_t GetPolyRecordSize(const GarminRgnCursor& cursor);

// Positions of the record's points (at most `capacity` stored) and its label; returns the
// number of points, 0 when the record cannot be decoded. With markNodes, points whose
// extra bit is set get 720 added to their longitude.
uint32_t DecodePolyRecord(const GarminRgnCursor& cursor, GarminLatLon* points, uint32_t capacity,
                          GarminLabel* label, bool markNodes);

} // namespace garmin::img::detail
