// Bit cursors over a caller's byte buffer. Garmin maps pack coordinates, label characters
// and house numbers in fields that cross byte boundaries, some most significant bit first,
// some least significant bit first, and the raster tile codec packs its codes the same
// way. One record serves both orders, so a stream set up once can be read in either.
//
// Positions are 64-bit: a buffer of any size that memory holds is addressable, and the
// bit count 8 * size cannot wrap because Init caps the size.
#pragma once

#include <cstdint>

namespace model::binary {

// kLowMask[k] = (1 << k) - 1 for k = 0..8.
inline constexpr uint8_t kLowMask[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

} // namespace model::binary

// Reads bits in either order from one position. Never reads outside [data, data + size)
// and never owns the buffer.
class BitReader {
public:
    // The most bytes a stream may have: 8 times this still fits in 64 bits.
    static constexpr uint64_t kMaxSize = UINT64_MAX / 8;

    // A null buffer is an empty stream.
    void Init(const uint8_t* data, uint64_t size)
    {
        m_data = data;
        m_size = data ? (size < kMaxSize ? size : kMaxSize) : 0;
        m_bitsLeft = m_size * 8;
        m_bytePos = 0;
        m_bitsInByte = 8;
    }

    // Most significant bit first: the next n (0..32) bits, the first read becoming the
    // most significant. Fails with out = 0 and nothing consumed when fewer than n bits
    // remain or n > 32.
    bool ReadBits(uint32_t& out, uint32_t n) { return Read<false>(out, n); }
    // The same into a byte (its low 8 bits).
    bool ReadByteBits(uint8_t& out, uint32_t n) { return ReadByte<false>(out, n); }
    // The next bit; 0 and nothing consumed at the end of the stream.
    uint32_t ReadBit() { return TakeBit<false>(); }
    uint32_t PeekBit() const { return Peek<false>(); }

    // Least significant bit first: the first bit read becomes bit 0, and within a byte
    // the bits are taken from bit 0 up. Otherwise as the reads above.
    bool ReadBitsLsb(uint32_t& out, uint32_t n) { return Read<true>(out, n); }
    bool ReadByteBitsLsb(uint8_t& out, uint32_t n) { return ReadByte<true>(out, n); }
    uint32_t ReadBitLsb() { return TakeBit<true>(); }
    uint32_t PeekBitLsb() const { return Peek<true>(); }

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
        const uint64_t total = m_size * 8;
        const uint64_t consumed = total - m_bitsLeft;
        if (n > consumed)
            return false;
        const uint64_t c = consumed - n;
        m_bytePos = c / 8;
        m_bitsInByte = static_cast<uint8_t>(8 - c % 8);
        m_bitsLeft = total - c;
        return true;
    }

    uint64_t BitsLeft() const { return m_bitsLeft; }
    uint64_t BytePos() const { return m_bytePos; }
    uint32_t BitsInByte() const { return m_bitsInByte; }
    const uint8_t* Data() const { return m_data; }
    uint64_t Size() const { return m_size; }

private:
    // Least significant first, the unread bits of the current byte are its high bits and
    // each chunk lands above the bits already gathered; most significant first, they are
    // its low bits and each chunk lands below.
    template <bool LsbFirst> bool Read(uint32_t& out, uint32_t n)
    {
        using model::binary::kLowMask;
        out = 0;
        if (n > 32 || n > m_bitsLeft)
            return false;
        uint32_t value = 0;
        uint32_t gathered = 0;
        while (n > m_bitsInByte) {
            const uint32_t byte = m_data[m_bytePos];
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
            const uint32_t byte = m_data[m_bytePos];
            if constexpr (LsbFirst)
                value |= ((byte >> (8 - m_bitsInByte)) & kLowMask[n]) << gathered;
            else
                value |= (byte & kLowMask[m_bitsInByte]) >> (m_bitsInByte - n);
            Consume(n);
        }
        out = value;
        return true;
    }

    template <bool LsbFirst> bool ReadByte(uint8_t& out, uint32_t n)
    {
        uint32_t value;
        if (!Read<LsbFirst>(value, n))
            return false;
        out = static_cast<uint8_t>(value);
        return true;
    }

    template <bool LsbFirst> uint32_t Peek() const
    {
        if (m_bitsLeft == 0)
            return 0;
        const int shift = LsbFirst ? 8 - m_bitsInByte : m_bitsInByte - 1;
        return (m_data[m_bytePos] >> shift) & 1u;
    }

    template <bool LsbFirst> uint32_t TakeBit()
    {
        const uint32_t bit = Peek<LsbFirst>();
        if (m_bitsLeft != 0)
            Consume(1);
        return bit;
    }

    void Consume(uint32_t n) // n <= m_bitsInByte
    {
        m_bitsLeft -= n;
        m_bitsInByte = static_cast<uint8_t>(m_bitsInByte - n);
        if (m_bitsInByte == 0) {
            ++m_bytePos;
            m_bitsInByte = 8;
        }
    }

    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
    uint64_t m_bitsLeft = 0; // 8 * size - (8 * bytePos + 8 - bitsInByte)
    uint64_t m_bytePos = 0;
    uint8_t m_bitsInByte = 8; // unread bits of the current byte, 1..8
};

// The least-significant-first reads under the plain names, for streams read only in that
// order (geometry deltas, house numbers). It holds the record instead of deriving from
// it, so no read of the other order hides behind a name of this one; Bits() reaches the
// record for the occasional read in the other order.
class BitReaderLsb {
public:
    BitReaderLsb() = default;
    explicit BitReaderLsb(const BitReader& bits) : m_bits(bits) {}

    void Init(const uint8_t* data, uint64_t size) { m_bits.Init(data, size); }

    bool ReadBits(uint32_t& out, uint32_t n) { return m_bits.ReadBitsLsb(out, n); }
    bool ReadByteBits(uint8_t& out, uint32_t n) { return m_bits.ReadByteBitsLsb(out, n); }
    uint32_t ReadBit() { return m_bits.ReadBitLsb(); }
    uint32_t PeekBit() const { return m_bits.PeekBitLsb(); }

    void SkipToByteBoundary() { m_bits.SkipToByteBoundary(); }
    bool Rewind(uint64_t n) { return m_bits.Rewind(n); }
    uint64_t BitsLeft() const { return m_bits.BitsLeft(); }
    uint64_t BytePos() const { return m_bits.BytePos(); }
    uint32_t BitsInByte() const { return m_bits.BitsInByte(); }

    BitReader& Bits() { return m_bits; }
    const BitReader& Bits() const { return m_bits; }

private:
    BitReader m_bits;
};
