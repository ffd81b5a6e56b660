/*
 * Splits each value at byte boundaries and ORs the pieces into place. That works only on zeroed
 * bytes, so Init must run before the first write.
 */
#include "raster/detail/BitWriter.h"

#include <cstring>

namespace raster::detail {

void BitWriter::Init(std::uint8_t* buffer, std::size_t capacity)
{
    m_data = buffer;
    m_capacity = buffer ? capacity : 0;
    m_bitPos = 0;
    if (m_capacity)
        std::memset(m_data, 0, m_capacity);
}

void BitWriter::WriteBits(std::uint32_t value, unsigned n)
{
    if (n > 32)
        n = 32;
    while (n > 0) {
        const unsigned used = static_cast<unsigned>(m_bitPos & 7);
        const unsigned avail = 8 - used;
        const unsigned take = n < avail ? n : avail;
        // With 5 bits used and n = 6, the upper 3 bits end this byte and the lower 3 begin the
        // next.
        const unsigned bits = static_cast<unsigned>((value >> (n - take)) & ((1u << take) - 1));
        const std::size_t index = m_bitPos >> 3;
        if (index < m_capacity)
            m_data[index] = static_cast<std::uint8_t>(m_data[index] | (bits << (avail - take)));
        m_bitPos += take;
        n -= take;
    }
}

void BitWriter::AlignToByte()
{
    m_bitPos = (m_bitPos + 7) & ~static_cast<std::size_t>(7);
}

} // namespace raster::detail
