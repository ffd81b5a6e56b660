/*
 * Works out how many bytes a point, polyline or polygon record takes, from its flag and length
 * bytes alone. Every candidate size is compared with the bytes left before the section end, and 0
 * stands for a record that does not fit. ExtPolySize builds on GetExtGeometryLayout, and both
 * extended sizes pass through WithExtraBlock, which adds the trailing block measured by
 * ExtraBlockSize.
 */
#include "garmin/img/detail/RgnRecord.h"

#include "model/binary/Endian.h"

using model::binary::LoadU16Le;

namespace garmin::img::detail {
namespace {

// A null record or one at or past the end counts as 0 bytes, so the callers' size tests fail
// before a byte is read.
uint64_t Span(const uint8_t* record, const uint8_t* end)
{
    return record && end > record ? static_cast<uint64_t>(end - record) : 0;
}

// The size `fixed` plus the extra-bytes block when `hasBlock`; 0 when it does not fit.
uint32_t WithExtraBlock(const uint8_t* record, const uint8_t* end, uint64_t fixed, bool hasBlock)
{
    uint64_t available = Span(record, end);
    if (fixed > available)
        return 0;
    if (hasBlock) {
        // With fixed equal to available the block would start at end; ExtraBlockSize then returns
        // 0, and the whole record counts as unsizable.
        uint32_t extra = ExtraBlockSize(record + fixed, end);
        if (extra == 0)
            return 0;
        fixed += extra;
    }
    return fixed <= available ? static_cast<uint32_t>(fixed) : 0;
}

} // namespace

uint32_t ExtraBlockSize(const uint8_t* block, const uint8_t* end)
{
    uint64_t available = Span(block, end);
    if (available < 1)
        return 0;
    switch (block[0] >> 5) {
    case 0:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    case 7:
        // Bytes 0xE0 0x0A give 2 + 5 = 7. The payload itself is not compared with end here;
        // WithExtraBlock does that.
        return available < 2 ? 0 : 2 + block[1] / 2;
    default:
        return 0;
    }
}

bool GetExtGeometryLayout(const uint8_t* record, const uint8_t* end, ExtGeometryLayout& out)
{
    out = ExtGeometryLayout();
    uint64_t available = Span(record, end);
    if (available < 7)
        return false;
    uint8_t b6 = record[6];
    if (b6 & 0x01) {
        out.start = 7;
        out.length = b6 >> 1;
    } else if ((b6 & 0x03) == 0x02) {
        if (available < 8)
            return false;
        out.start = 8;
        // The low six length bits come from byte 6: 0x0A followed by 0x01 gives 64 + 2 = 66, so
        // after is 74.
        out.length = (static_cast<uint32_t>(record[7]) << 6) | (b6 >> 2);
    } else {
        out.start = 7; // a length byte that announces no geometry
        out.length = 0;
    }
    out.after = out.start + out.length;
    return out.after <= available;
}

uint32_t StdPointSize(const uint8_t* record, const uint8_t* end)
{
    uint64_t available = Span(record, end);
    if (available < 4)
        return 0;
    uint32_t size = (record[3] & 0x80) ? 9 : 8;
    return size <= available ? size : 0;
}

uint32_t ExtPointSize(const uint8_t* record, const uint8_t* end)
{
    if (Span(record, end) < 2)
        return 0;
    uint8_t flags = record[1];
    uint64_t fixed = 6 + ((flags & 0x20) ? 3 : 0);
    return WithExtraBlock(record, end, fixed, (flags & 0x80) != 0);
}

uint32_t StdPolySize(const uint8_t* record, const uint8_t* end)
{
    uint64_t available = Span(record, end);
    if (available < 1)
        return 0;
    bool wide = (record[0] & 0x80) != 0;
    if (available < (wide ? 10u : 9u))
        return 0;
    // Eight bytes precede the length field, and one byte after it is not counted in the length: a
    // narrow length of 20 makes 8 + 1 + 1 + 20 = 30 bytes.
    uint64_t size = wide ? 11 + uint64_t{LoadU16Le(record + 8)} : 10 + uint64_t{record[8]};
    return size <= available ? static_cast<uint32_t>(size) : 0;
}

uint32_t ExtPolySize(const uint8_t* record, const uint8_t* end)
{
    ExtGeometryLayout layout;
    if (!GetExtGeometryLayout(record, end, layout))
        return 0;
    uint8_t flags = record[1];
    uint64_t fixed = layout.after + ((flags & 0x20) ? 3 : 0);
    return WithExtraBlock(record, end, fixed, (flags & 0x80) != 0);
}

} // namespace garmin::img::detail
