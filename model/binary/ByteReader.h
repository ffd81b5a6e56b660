// A forward reader over [begin, end) in either byte order. Every read is checked against
// the end first; one that does not fit consumes nothing and marks the reader failed for
// good. Two styles over the same rule: `bool U16(uint16_t&)`, which leaves its output
// alone on failure, for code that stops at the first short field, and `uint16_t U16()`,
// which then yields 0, for decoders that read a whole record and check Ok() once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/binary/Endian.h"

namespace model::binary {

class ByteReader {
public:
    ByteReader(const uint8_t* begin, const uint8_t* end, ByteOrder order = ByteOrder::Little)
        : m_pos(begin), m_end(end < begin ? begin : end), m_order(order)
    {
    }
    ByteReader(const char* begin, const char* end, ByteOrder order = ByteOrder::Little)
        : ByteReader(reinterpret_cast<const uint8_t*>(begin), reinterpret_cast<const uint8_t*>(end), order)
    {
    }

    bool U8(uint8_t& v) { return Read(1, v); }
    bool U16(uint16_t& v) { return Read(2, v); }
    bool U24(uint32_t& v) { return Read(3, v); }
    bool U32(uint32_t& v) { return Read(4, v); }
    bool I16(int16_t& v) { return Read(2, v); }
    bool I32(int32_t& v) { return Read(4, v); }
    bool F64(double& v)
    {
        uint64_t bits = 0;
        if (!Read(8, bits))
            return false;
        v = std::bit_cast<double>(bits);
        return true;
    }

    uint8_t U8() { return Or0<uint8_t>(1); }
    uint16_t U16() { return Or0<uint16_t>(2); }
    uint32_t U24() { return Or0<uint32_t>(3); }
    uint32_t U32() { return Or0<uint32_t>(4); }

    bool Skip(uint64_t n)
    {
        if (!Fits(n))
            return false;
        m_pos += n;
        return true;
    }
    // `n` bytes into out.
    bool Bytes(uint64_t n, std::string& out)
    {
        if (!Fits(n))
            return false;
        out.assign(reinterpret_cast<const char*>(m_pos), static_cast<size_t>(n));
        m_pos += n;
        return true;
    }

    bool Ok() const { return m_ok; }
    uint64_t Remaining() const { return static_cast<uint64_t>(m_end - m_pos); }
    const uint8_t* Position() const { return m_pos; }
    const uint8_t* End() const { return m_end; }
    ByteOrder Order() const { return m_order; }

private:
    bool Fits(uint64_t n)
    {
        if (n <= Remaining())
            return true;
        m_ok = false;
        return false;
    }

    template <class T> bool Read(size_t width, T& v)
    {
        if (!Fits(width))
            return false;
        v = static_cast<T>(Load(m_pos, width, m_order));
        m_pos += width;
        return true;
    }

    template <class T> T Or0(size_t width)
    {
        T v = 0;
        Read(width, v);
        return v;
    }

    const uint8_t* m_pos;
    const uint8_t* m_end;
    ByteOrder m_order;
    bool m_ok = true;
};

} // namespace model::binary
