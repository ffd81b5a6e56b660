// Layouts of the RGN object records: sizes, extra-bytes blocks and where the label field
// of an extended record lies. Every function checks the bytes against the section end.
#pragma once

#include <cstdint>

namespace garmin::img::detail {

// 0x10000 + (type << 8) + subtype of an extended record's first two bytes.
inline uint32_t ExtendedTypeOf(const uint8_t* record)
{
    return 0x10000u + (static_cast<uint32_t>(record[0]) << 8) + (record[1] & 0x1Fu);
}

// Bytes of an extra-bytes block at [block, end), by the top three bits of its first byte;
// 0 when the block cannot be sized or its first bytes lie outside.
uint32_t ExtraBlockSize(const uint8_t* block, const uint8_t* end);

// An extended polyline or polygon: type, subtype, first point, a 1- or 2-byte length L,
// then L bytes of base byte and stream, the label field, the extra-bytes block.
struct ExtGeometryLayout {
    uint32_t start = 0;  // offset of the base byte
    uint32_t length = 0; // L
    uint32_t after = 0;  // offset just past the stream
};
// False when the fixed part or the stream does not fit in [record, end).
bool GetExtGeometryLayout(const uint8_t* record, const uint8_t* end, ExtGeometryLayout& out);

// Record sizes; 0 when the record cannot be sized within [record, end).
uint32_t StdPointSize(const uint8_t* record, const uint8_t* end);
uint32_t ExtPointSize(const uint8_t* record, const uint8_t* end);
uint32_t StdPolySize(const uint8_t* record, const uint8_t* end);
uint32_t ExtPolySize(const uint8_t* record, const uint8_t* end);

} // namespace garmin::img::detail
