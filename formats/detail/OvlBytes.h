// The byte level of binary overlays: fixed blocks of little-endian fields without gaps,
// and the point lists, read from a file held in memory through a cursor that never
// passes its end, and appended to a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/binary/ByteReader.h"

namespace formats::detail {

// One position of an overlay line: degrees, and the third value of versions 3 and 4
// (written as 0, never read into the project).
struct OvlPoint {
    double lon = 0;
    double lat = 0;
    double z = 0;
};

// A field of a block: a 16- or 32-bit number at an offset.
struct OvlField {
    size_t offset;
    uint32_t value;
    size_t width;
};
constexpr OvlField U16At(size_t offset, uint16_t value)
{
    return {offset, value, 2};
}
constexpr OvlField U32At(size_t offset, uint32_t value)
{
    return {offset, value, 4};
}

// A fixed-size block of a record, kept whole so that the fields the program does not use
// are written back as they were read. Fields lie at fixed offsets inside the block; an
// access beyond it reads 0 and writes nothing.
class OvlBlock {
public:
    explicit OvlBlock(size_t size) : m_bytes(size, '\0') {}

    size_t Size() const { return m_bytes.size(); }
    uint16_t U16(size_t offset) const { return static_cast<uint16_t>(Get(offset, 2)); }
    uint32_t U32(size_t offset) const { return static_cast<uint32_t>(Get(offset, 4)); }
    double F64(size_t offset) const;
    void SetU16(size_t offset, uint16_t value) { Set(offset, value, 2); }
    void SetU32(size_t offset, uint32_t value) { Set(offset, value, 4); }
    void SetF64(size_t offset, double value);
    void Set(std::initializer_list<OvlField> fields)
    {
        for (const OvlField& field : fields)
            Set(field.offset, field.value, field.width);
    }
    // Copies `text` to the offset, cut to the block's end.
    void SetBytes(size_t offset, const std::string& text);
    void Clear() { m_bytes.assign(m_bytes.size(), '\0'); }

    std::string& Bytes() { return m_bytes; }
    const std::string& Bytes() const { return m_bytes; }

private:
    uint64_t Get(size_t offset, size_t width) const;
    void Set(size_t offset, uint64_t value, size_t width);

    std::string m_bytes;
};

// Reads an overlay's little-endian fields from bytes in memory, and its blocks and point
// lists. Every read is checked against the end first; a read that does not fit fails and
// consumes nothing.
class OvlReader : public model::binary::ByteReader {
public:
    OvlReader(const char* begin, const char* end) : ByteReader(begin, end) {}

    bool Block(OvlBlock& block) { return Bytes(block.Size(), block.Bytes()); }
    // `count` points of `stride` bytes: longitude, latitude and, with a stride of 24, the
    // third value. Fails as well when a position is not finite or lies outside the earth's
    // ranges (latitude ±90, longitude ±180).
    bool Points(size_t count, size_t stride, std::vector<OvlPoint>& out);
};

// Points of `stride` bytes each, as Points reads them.
void PutPoints(std::string& out, const std::vector<OvlPoint>& points, size_t stride);

// Whether a position can stand in a project.
bool IsValidPosition(double lon, double lat);

} // namespace formats::detail
