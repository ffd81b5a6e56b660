/*
 * Keeps a single bit position: shifted right by 3 it names the byte, and its low three bits tell
 * how much of that byte is used, counted from the top. No method moves it past the bit length, so
 * BitsRemaining cannot wrap around.
 */
#include "raster/detail/BitReader.h"

namespace raster::detail {

void BitReader::Init(const std::uint8_t* buffer, std::size_t length)
{
    m_data = buffer;
    m_bitLength = buffer ? length * 8 : 0;
    m_bitPos = 0;
}

bool BitReader::ReadBits(std::uint32_t& value, unsigned n)
{
    // Checked before the loop, so a short read leaves both value and position alone.
    if (n > 32 || BitsRemaining() < n)
        return false;
    std::uint64_t result = 0;
    while (n > 0) {
        const unsigned used = static_cast<unsigned>(m_bitPos & 7);
        const unsigned avail = 8 - used;
        const unsigned take = n < avail ? n : avail;
        const unsigned byte = m_data[m_bitPos >> 3];
        // With 5 bits used, a read of 6 takes this byte's low 3 bits, then the top 3 of the next.
        const unsigned bits = (byte >> (avail - take)) & ((1u << take) - 1);
        result = (result << take) | bits;
        m_bitPos += take;
        n -= take;
    }
    value = static_cast<std::uint32_t>(result);
    return true;
}

bool BitReader::ReadByteBits(std::uint8_t& value, unsigned n)
{
    std::uint32_t v = 0;
    if (n > 8 || !ReadBits(v, n))
        return false;
    value = static_cast<std::uint8_t>(v);
    return true;
}

unsigned BitReader::ReadBit()
{
    const unsigned bit = PeekBit();
    if (m_bitPos < m_bitLength)
        ++m_bitPos;
    return bit;
}

unsigned BitReader::PeekBit() const
{
    if (m_bitPos >= m_bitLength)
        return 0;
    return (m_data[m_bitPos >> 3] >> (7 - (m_bitPos & 7))) & 1u;
}

void BitReader::SkipToByteBoundary()
{
    const std::size_t aligned = (m_bitPos + 7) & ~static_cast<std::size_t>(7);
    m_bitPos = aligned < m_bitLength ? aligned : m_bitLength;
}

bool BitReader::Rewind(std::size_t n)
{
    if (n > m_bitPos)
        return false;
    m_bitPos -= n;
    return true;
}

} // namespace raster::detail
