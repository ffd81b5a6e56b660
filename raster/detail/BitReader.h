// MSB-first bit reader over a byte buffer that it does not own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster::detail {

class BitReader {
public:
    void Init(const std::uint8_t* buffer, std::size_t length);

    // The next n bits (n <= 32), most significant first; false when fewer than n
    // remain, and then nothing is consumed.
    bool ReadBits(std::uint32_t& value, unsigned n);
    // The same, into one byte (n <= 8).
    bool ReadByteBits(std::uint8_t& value, unsigned n);
    // The next bit, consumed; 0 at the end (nothing consumed).
    unsigned ReadBit();
    // The next bit, not consumed; 0 at the end.
    unsigned PeekBit() const;
    // Drops the rest of a partly read byte.
    void SkipToByteBoundary();
    // Moves back n bits; false when fewer than n bits have been read.
    bool Rewind(std::size_t n);

    std::size_t BitsRemaining() const { return m_bitLength - m_bitPos; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_bitLength = 0;
    std::size_t m_bitPos = 0;
};

} // namespace raster::detail
