// Bounded reading of fixed-width numbers in either byte order: every read is checked
// against the end of the data, and a failed read consumes nothing.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace raster::detail {

// Moves a position through memory it does not own, which must outlive it. The number readers all
// go through ReadUnsigned; the signed and floating ones reinterpret the bits it returns, and leave
// v unchanged on failure.
class ByteCursor {
public:
    ByteCursor(const std::uint8_t* begin, const std::uint8_t* end, bool bigEndian = false)
        : m_pos(begin), m_end(end), m_bigEndian(bigEndian)
    {
    }

    std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_pos); }
    const std::uint8_t* Position() const { return m_pos; }

    bool Skip(std::size_t n)
    {
        // Compared as a count, so the position is never moved beyond the end, not even for a
        // moment.
        if (n > Remaining())
            return false;
        m_pos += n;
        return true;
    }

    bool U16(std::uint16_t& v) { return ReadUnsigned(v); }
    bool U32(std::uint32_t& v) { return ReadUnsigned(v); }
    bool I16(std::int16_t& v)
    {
        std::uint16_t u = 0;
        if (!ReadUnsigned(u))
            return false;
        v = static_cast<std::int16_t>(u);
        return true;
    }
    bool I32(std::int32_t& v)
    {
        std::uint32_t u = 0;
        if (!ReadUnsigned(u))
            return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool F64(double& v)
    {
        std::uint64_t u = 0;
        if (!ReadUnsigned(u))
            return false;
        v = std::bit_cast<double>(u);
        return true;
    }

private:
    template <typename T>
    bool ReadUnsigned(T& v)
    {
        if (sizeof(T) > Remaining())
            return false;
        T result = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            // Bytes 12 34 (hex) get shifts 8 and 0 in big-endian order, giving 1234, and 0 and 8
            // otherwise, giving 3412. Building the number by shifts makes the host's byte order
            // and the data's alignment irrelevant.
            const std::size_t shift = m_bigEndian ? (sizeof(T) - 1 - i) * 8 : i * 8;
            result = static_cast<T>(result | static_cast<T>(static_cast<T>(m_pos[i]) << shift));
        }
        m_pos += sizeof(T);
        v = result;
        return true;
    }

    const std::uint8_t* m_pos;
    const std::uint8_t* m_end;
    bool m_bigEndian;
};

} // namespace raster::detail
