// Little-endian reads from a byte range that never leave it. Offsets and lengths taken
// from a map file go through here, in 64-bit arithmetic, before anything is read.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/binary/Endian.h"

namespace garmin::img::detail {

// Whether [offset, offset + length) lies inside a range of `size` bytes.
inline bool FitsIn(uint64_t offset, uint64_t length, uint64_t size)
{
    return offset <= size && length <= size - offset;
}

// A bounded view of bytes: every read names its offset and fails outside the view.
class ByteCursor {
public:
    ByteCursor() = default;
    ByteCursor(const uint8_t* data, uint64_t size) : m_data(data), m_size(size) {}

    const uint8_t* Data() const { return m_data; }
    uint64_t Size() const { return m_size; }
    bool Has(uint64_t offset, uint64_t length) const { return FitsIn(offset, length, m_size); }

    // The address of [offset, offset + length), or null when it does not fit.
    const uint8_t* At(uint64_t offset, uint64_t length) const
    {
        return Has(offset, length) ? m_data + offset : nullptr;
    }

    bool U8(uint64_t offset, uint8_t& out) const
    {
        if (!Has(offset, 1))
            return false;
        out = m_data[offset];
        return true;
    }
    bool U16(uint64_t offset, uint16_t& out) const
    {
        if (!Has(offset, 2))
            return false;
        out = model::binary::LoadU16Le(m_data + offset);
        return true;
    }
    bool U24(uint64_t offset, uint32_t& out) const
    {
        if (!Has(offset, 3))
            return false;
        out = model::binary::LoadU24Le(m_data + offset);
        return true;
    }
    bool I24(uint64_t offset, int32_t& out) const
    {
        if (!Has(offset, 3))
            return false;
        out = model::binary::LoadI24Le(m_data + offset);
        return true;
    }
    bool U32(uint64_t offset, uint32_t& out) const
    {
        if (!Has(offset, 4))
            return false;
        out = model::binary::LoadU32Le(m_data + offset);
        return true;
    }

    // The same reads with 0 for what lies outside, where a missing field means "none".
    uint8_t U8Or0(uint64_t offset) const { uint8_t v = 0; U8(offset, v); return v; }
    uint16_t U16Or0(uint64_t offset) const { uint16_t v = 0; U16(offset, v); return v; }
    uint32_t U32Or0(uint64_t offset) const { uint32_t v = 0; U32(offset, v); return v; }
    int32_t I24Or0(uint64_t offset) const { int32_t v = 0; I24(offset, v); return v; }

    // The section a header names by a u32 offset at `field` and a u32 length after it,
    // cut to the view: [begin, end) as offsets, or as addresses.
    void SectionAt(uint64_t field, uint64_t& begin, uint64_t& end) const
    {
        begin = std::min<uint64_t>(U32Or0(field), m_size);
        end = begin + std::min<uint64_t>(U32Or0(field + 4), m_size - begin);
    }
    void SectionAt(uint64_t field, const uint8_t*& begin, const uint8_t*& end) const
    {
        uint64_t from, to;
        SectionAt(field, from, to);
        begin = m_data + from;
        end = m_data + to;
    }

private:
    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
};

} // namespace garmin::img::detail
