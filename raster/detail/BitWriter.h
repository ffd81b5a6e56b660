// MSB-first bit writer into a caller's buffer. Bits past the capacity are dropped
// while the position still advances, so a writer with no buffer measures a stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster::detail {

class BitWriter {
public:
    // Zero-fills the buffer.
    void Init(std::uint8_t* buffer, std::size_t capacity);

    // Writes the n low bits of value (n <= 32), most significant first.
    void WriteBits(std::uint32_t value, unsigned n);
    // Moves to the next byte boundary when a byte is partly written.
    void AlignToByte();
    // Bytes touched so far, a partly written byte included.
    std::size_t BytesUsed() const { return (m_bitPos + 7) >> 3; }

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_bitPos = 0;
};

} // namespace raster::detail
