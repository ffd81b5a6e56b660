/*
 * Locates the bit stream inside a polyline or polygon record and adds up its deltas into points.
 * The two stream functions check a record against its end and fill a GarminGeometryStream, whose
 * fields are what DecodeGarminGeometry takes as arguments. The decoder leaves the bits to
 * GeometryReader and only keeps the running sums.
 */
#include "garmin/img/GarminGeometry.h"

#include "garmin/img/detail/GeometryReader.h"
#include "garmin/img/detail/RgnRecord.h"
#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"

using model::binary::FitsIn;
using model::binary::LoadU16Le;
using model::binary::LoadU24Le;

bool GetStdGeometryStream(const uint8_t* record, const uint8_t* end, GarminGeometryStream& out)
{
    out = GarminGeometryStream();
    if (!record || end <= record)
        return false;
    const uint64_t available = static_cast<uint64_t>(end - record);
    const bool wideLength = (record[0] & 0x80) != 0;
    const uint32_t header = wideLength ? 10 : 9; // through the length field
    // Ensures that the length field and the base byte can be read before either is touched.
    if (available < header + 1)
        return false;
    // The stored length leaves out the base byte, hence the + 1 below: a one-byte field of 5 gives
    // a length of 6 and needs 15 bytes of record.
    uint32_t streamBytes = wideLength ? LoadU16Le(record + 8) : record[8];
    if (!FitsIn(header, uint64_t{streamBytes} + 1, available))
        return false;
    out.base = record + header;
    out.length = streamBytes + 1;
    out.extraBit = (LoadU24Le(record + 1) & 0x400000u) != 0;
    return true;
}

bool GetExtGeometryStream(const uint8_t* record, const uint8_t* end, GarminGeometryStream& out)
{
    out = GarminGeometryStream();
    garmin::img::detail::ExtGeometryLayout layout;
    if (!garmin::img::detail::GetExtGeometryLayout(record, end, layout))
        return false;
    out.base = layout.length ? record + layout.start : nullptr;
    out.length = layout.length;
    return true;
}

uint32_t DecodeGarminGeometry(GarminLatLon* out, uint32_t capacity, const uint8_t* stream, uint32_t length,
                              bool extraBit, bool extended)
{
    garmin::img::detail::GeometryReader reader;
    if (!reader.Init(stream, length, extraBit, extended))
        return 0;
    if (out && capacity > 0)
        out[0] = GarminLatLon{0.0, 0.0};
    // The origin counts as the first point. Deltas (3,-2) and (1,4) give (0,0), (3,-2), (4,2) and
    // the result 3, even with a capacity of 2, so a call without a buffer can size one.
    uint32_t count = 1;
    int64_t latitude = 0, longitude = 0, dLat, dLon;
    bool extra;
    while (reader.Next(dLat, dLon, extra)) {
        latitude += dLat;
        longitude += dLon;
        if (out && count < capacity)
            out[count] = GarminLatLon{static_cast<double>(latitude), static_cast<double>(longitude)};
        ++count;
    }
    return count;
}
