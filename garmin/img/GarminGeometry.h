// The bit-stream geometry of Garmin polylines and polygons: where a record keeps its
// stream, and the decoding of the stream into coordinate sums.
#pragma once

#include <cstdint>

#include "garmin/img/GarminRgnCursor.h"

struct GarminGeometryStream {
    const uint8_t* base = nullptr; // the base byte, followed by the bit stream
    uint32_t length = 0;           // bytes of base byte and stream; 0 = no geometry
    bool extraBit = false;         // one more bit per point (standard records only)
};

// The stream of a standard record (type, label field, first point, stream length, base
// byte, stream) or of an extended one, within [record, end). False when the record does
// not fit; an extended record may have no geometry (length 0).
bool GetStdGeometryStream(const uint8_t* record, const uint8_t* end, GarminGeometryStream& out);
bool GetExtGeometryStream(const uint8_t* record, const uint8_t* end, GarminGeometryStream& out);

// Decodes a stream into running sums of level units, (0, 0) first, latitude first; with
// `out`, the first `capacity` points are stored. Returns the number of points, also
// beyond the capacity; 0 when length is 0, 1 when the stream holds no delta.
uint32_t DecodeGarminGeometry(GarminLatLon* out, uint32_t capacity, const uint8_t* stream, uint32_t length,
                              bool extraBit, bool extended);
