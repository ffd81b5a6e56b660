// Bit cursors over a caller's byte buffer. Garmin maps pack coordinates, label characters
// and house numbers in fields that cross byte boundaries, some most significant bit first,
// some least significant bit first; both readers share one record so that a stream set up
// once can be read in either order (a BitReaderLsb is a BitReader; call
// r.BitReader::ReadBits for the other order).
#pragma once

#include <cstdint>

namespace garmin::img::detail {

// kLowMask[k] = (1 << k) - 1 for k = 0..8.
inline constexpr uint8_t kLowMask[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

} // namespace garmin::img::detail

// Reads bits most significant first. Never reads outside [data, data + size) and never
// owns the buffer.
class BitReader {
public:
    void Init(const uint8_t* data, uint32_t size)
    {
        m_data = data;
        m_size = size;
        m_bitsLeft = static_cast<uint64_t>(size) * 8;
        m_bytePos = 0;
        m_bitsInByte = 8;
    }

    // The next n (0..32) bits, the first read becoming the most significant. Fails with
    // out = 0 and nothing consumed when fewer than n bits remain or n > 32.
    bool ReadBits(uint32_t& out, uint32_t n) { return Read<false>(out, n); }
    // The same into a byte (its low 8 bits).
    bool ReadByteBits(uint8_t& out, uint32_t n) { return ReadByte<false>(out, n); }
    // The next bit; 0 and nothing consumed at the end of the stream.
    uint32_t ReadBit() { return TakeBit<false>(); }
    uint32_t PeekBit() const { return Peek<false>(); }

    // Drops the unread rest of a partly read byte.
    void SkipToByteBoundary()
    {
        if (m_bitsLeft == 0 || m_bitsInByte == 8)
            return;
        m_bitsLeft -= m_bitsInByte;
        ++m_bytePos;
        m_bitsInByte = 8;
    }

    // Moves back by n bits; fails, changing nothing, when fewer than n have been read.
    bool Rewind(uint64_t n)
    {
        uint64_t total = static_cast<uint64_t>(m_size) * 8;
        uint64_t consumed = total - m_bitsLeft;
        if (n > consumed)
            return false;
        uint64_t c = consumed - n;
        m_bytePos = static_cast<uint32_t>(c / 8);
        m_bitsInByte = static_cast<uint8_t>(8 - c % 8);
        m_bitsLeft = total - c;
        return true;
    }

    uint64_t BitsLeft() const { return m_bitsLeft; }
    uint32_t BytePos() const { return m_bytePos; }
    uint32_t BitsInByte() const { return m_bitsInByte; }
    const uint8_t* Data() const { return m_data; }
    uint32_t Size() const { return m_size; }

protected:
    // Least significant first, the unread bits of the current byte are its high bits and
    // each chunk lands above the bits already gathered; most significant first, they are
    // its low bits and each chunk lands below.
    template <bool LsbFirst>
    bool Read(uint32_t& out, uint32_t n)
    {
        using garmin::img::detail::kLowMask;
        out = 0;
        if (n > 32 || n > m_bitsLeft)
            return false;
        uint32_t value = 0;
        uint32_t gathered = 0;
        while (n > m_bitsInByte) {
            uint32_t byte = m_data[m_bytePos];
            n -= m_bitsInByte;
            if constexpr (LsbFirst)
                value |= (byte >> (8 - m_bitsInByte)) << gathered;
            else
                value |= (byte & kLowMask[m_bitsInByte]) << n;
            gathered += m_bitsInByte;
            m_bitsLeft -= m_bitsInByte;
            ++m_bytePos;
            m_bitsInByte = 8;
        }
        if (n != 0) {
            uint32_t byte = m_data[m_bytePos];
            if constexpr (LsbFirst)
                value |= ((byte >> (8 - m_bitsInByte)) & kLowMask[n]) << gathered;
            else
                value |= (byte & kLowMask[m_bitsInByte]) >> (m_bitsInByte - n);
            Consume(n);
        }
        out = value;
        return true;
    }

    template <bool LsbFirst>
    bool ReadByte(uint8_t& out, uint32_t n)
    {
        uint32_t value;
        if (!Read<LsbFirst>(value, n))
            return false;
        out = static_cast<uint8_t>(value);
        return true;
    }

    template <bool LsbFirst>
    uint32_t Peek() const
    {
        if (m_bitsLeft == 0)
            return 0;
        int shift = LsbFirst ? 8 - m_bitsInByte : m_bitsInByte - 1;
        return (m_data[m_bytePos] >> shift) & 1u;
    }

    template <bool LsbFirst>
    uint32_t TakeBit()
    {
        uint32_t bit = Peek<LsbFirst>();
        if (m_bitsLeft != 0)
            Consume(1);
        return bit;
    }

    void Consume(uint32_t n)   // n <= m_bitsInByte
    {
        m_bitsLeft -= n;
        m_bitsInByte = static_cast<uint8_t>(m_bitsInByte - n);
        if (m_bitsInByte == 0) {
            ++m_bytePos;
            m_bitsInByte = 8;
        }
    }

    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint64_t m_bitsLeft = 0;   // 8 * size - (8 * bytePos + 8 - bitsInByte)
    uint32_t m_bytePos = 0;
    uint8_t m_bitsInByte = 8;   // unread bits of the current byte, 1..8
};

// Reads the same record least significant bit first.
class BitReaderLsb : public BitReader {
public:
    BitReaderLsb() = default;
    explicit BitReaderLsb(const BitReader& other) : BitReader(other) {}

    // The next n (0..32) bits, the first read becoming bit 0.
    bool ReadBits(uint32_t& out, uint32_t n) { return Read<true>(out, n); }
    bool ReadByteBits(uint8_t& out, uint32_t n) { return ReadByte<true>(out, n); }
    uint32_t ReadBit() { return TakeBit<true>(); }
    uint32_t PeekBit() const { return Peek<true>(); }
};
