// A bounded view of bytes addressed by offset: every read names its offset and fails
// outside the view. Offsets and lengths taken from a file go through here, in 64-bit
// arithmetic that cannot wrap, before anything is read.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/binary/Endian.h"

namespace model::binary {

// Whether [offset, offset + length) lies inside a range of `size` bytes.
inline bool FitsIn(uint64_t offset, uint64_t length, uint64_t size)
{
    return offset <= size && length <= size - offset;
}

class ByteCursor {
public:
    ByteCursor() = default;
    // A null buffer is an empty view.
    ByteCursor(const uint8_t* data, uint64_t size, ByteOrder order = ByteOrder::Little)
        : m_data(data), m_size(data ? size : 0), m_order(order)
    {
    }

    const uint8_t* Data() const { return m_data; }
    uint64_t Size() const { return m_size; }
    ByteOrder Order() const { return m_order; }
    bool Has(uint64_t offset, uint64_t length) const { return FitsIn(offset, length, m_size); }

    // The address of [offset, offset + length), or null when it does not fit.
    const uint8_t* At(uint64_t offset, uint64_t length) const
    {
        return Has(offset, length) ? m_data + offset : nullptr;
    }

    // False, with out unchanged, when the field does not fit.
    bool U8(uint64_t offset, uint8_t& out) const { return Get(offset, 1, out); }
    bool U16(uint64_t offset, uint16_t& out) const { return Get(offset, 2, out); }
    bool U24(uint64_t offset, uint32_t& out) const { return Get(offset, 3, out); }
    bool U32(uint64_t offset, uint32_t& out) const { return Get(offset, 4, out); }
    // Three bytes as a two's complement number.
    bool I24(uint64_t offset, int32_t& out) const
    {
        uint32_t v;
        if (!U24(offset, v))
            return false;
        out = SignExtend24(v);
        return true;
    }

    // The same reads with 0 for what lies outside, where a missing field means "none".
    uint8_t U8Or0(uint64_t offset) const { return Or0(&ByteCursor::U8, offset); }
    uint16_t U16Or0(uint64_t offset) const { return Or0(&ByteCursor::U16, offset); }
    uint32_t U32Or0(uint64_t offset) const { return Or0(&ByteCursor::U32, offset); }
    int32_t I24Or0(uint64_t offset) const { return Or0(&ByteCursor::I24, offset); }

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
    template <class T> T Or0(bool (ByteCursor::*read)(uint64_t, T&) const, uint64_t offset) const
    {
        T v = 0;
        (this->*read)(offset, v);
        return v;
    }

    template <class T> bool Get(uint64_t offset, size_t width, T& out) const
    {
        if (!Has(offset, width))
            return false;
        out = static_cast<T>(Load(m_data + offset, width, m_order));
        return true;
    }

    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
    ByteOrder m_order = ByteOrder::Little;
};

} // namespace model::binary
