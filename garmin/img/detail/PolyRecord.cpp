/*
 * Reads the polyline or polygon record under a cursor: its type, size, label reference and
 * positions in degrees. Each function first branches on whether the record is extended, because
 * the two layouts put their fields at different offsets, and sizing goes to the RgnRecord helpers.
 * Decoding takes the first point from the record itself and then adds up the differences that
 * GeometryReader delivers. Nothing is kept between calls.
 */
#include "garmin/img/detail/PolyRecord.h"

#include "garmin/img/GarminGeometry.h"
#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/detail/GeometryReader.h"
#include "garmin/img/detail/RgnRecord.h"
#include "model/binary/Endian.h"

using model::binary::LoadU16Le;
using model::binary::LoadU24Le;

namespace garmin::img::detail {
namespace {

constexpr uint32_t kLabelMask = 0x3FFFFF;
constexpr uint32_t kRoadBit = 0x800000;
constexpr double kNodeMark = 720.0;

} // namespace

uint32_t GetPolyType(const GarminRgnCursor& cursor, uint8_t mask)
{
    if (cursor.IsExtended()) {
        const uint8_t* p = cursor.Bytes(0, 2);
        return p ? ExtendedTypeOf(p) : 0;
    }
    const uint8_t* p = cursor.Bytes(0, 1);
    return p ? p[0] & mask : 0u;
}

uint32_t GetPolyRecordSize(const GarminRgnCursor& cursor)
{
    if (!cursor.GetRecord())
        return 0;
    return cursor.IsExtended() ? ExtPolySize(cursor.GetRecord(), cursor.GetEnd())
                               : StdPolySize(cursor.GetRecord(), cursor.GetEnd());
}

bool GetPolyLabelRef(const GarminRgnCursor& cursor, uint32_t& offset, int& kind)
{
    const uint8_t* field = nullptr;
    if (cursor.IsExtended()) {
        ExtGeometryLayout layout;
        // The layout test has to run first: it succeeds only with at least 7 bytes present, which
        // makes reading the flags in byte 1 safe from a null or short record.
        if (GetExtGeometryLayout(cursor.GetRecord(), cursor.GetEnd(), layout) &&
            (cursor.GetRecord()[1] & 0x20))
            field = cursor.Bytes(layout.after, 3);
    } else {
        field = cursor.Bytes(1, 3);
    }
    if (!field)
        return false;
    uint32_t value = LoadU24Le(field);
    // Bit 22 belongs to neither part and is dropped: 0x800123 gives offset 0x123 and the road
    // kind.
    offset = value & kLabelMask;
    kind = (value & kRoadBit) ? kGarminLabelRoad : kGarminLabelText;
    return true;
}

uint32_t DecodePolyRecord(const GarminRgnCursor& cursor, GarminLatLon* points, uint32_t capacity,
                          GarminLabel* label, bool markNodes)
{
    double lat0, lon0, scale;
    const uint8_t* first = cursor.IsExtended() ? cursor.Bytes(2, 4) : cursor.Bytes(4, 4);
    if (!points || !first || !cursor.GetFrame(lat0, lon0, scale))
        return 0;
    GarminGeometryStream stream;
    bool found = cursor.IsExtended() ? GetExtGeometryStream(cursor.GetRecord(), cursor.GetEnd(), stream)
                                     : GetStdGeometryStream(cursor.GetRecord(), cursor.GetEnd(), stream);
    GeometryReader reader;
    if (!found || !reader.Init(stream.base, stream.length, stream.extraBit, cursor.IsExtended()))
        return 0;

    // A label that is absent or cannot be read is cleared, and the points are still decoded.
    if (label) {
        uint32_t offset;
        int kind;
        if (!GetPolyLabelRef(cursor, offset, kind) ||
            !cursor.GetSubImage()->GetLbl().GetLabel(*label, offset, kind))
            label->Clear();
    }

    const int64_t lonStart = static_cast<int16_t>(LoadU16Le(first));
    const int64_t latStart = static_cast<int16_t>(LoadU16Le(first + 2));
    const bool mark = markNodes && stream.extraBit;
    int64_t latitude = latStart, longitude = lonStart, dLat, dLon;
    bool extra = false;
    uint32_t count = 0;
    // The count runs on past capacity, so 5 points with room for 2 return 5 and store 2. The first
    // point comes before any Next call and is therefore never marked.
    for (;;) {
        if (count < capacity) {
            points[count].latitude = static_cast<double>(latitude) * scale + lat0;
            points[count].longitude = static_cast<double>(longitude) * scale + lon0;
            if (mark && extra)
                points[count].longitude += kNodeMark;
        }
        ++count;
        if (!reader.Next(dLat, dLon, extra))
            break;
        latitude += dLat;
        longitude += dLon;
    }
    return count;
}

} // namespace garmin::img::detail
