// Bit cursors over a caller's byte buffer. Garmin maps pack coordinates, label characters
// and house numbers in fields that cross byte boundaries, some most significant bit first,
// some least significant bit first, and the raster tile codec packs its codes the same
// way. One record serves both orders, so a stream set up once can be read in either.
//
// Positions are 64-bit: a buffer of any size that memory holds is addressable, and the
// bit count 8 * size cannot wrap because Init caps the size.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "model/binary/Endian.h"

namespace model::binary {

// kLowMask[k] = (1 << k) - 1 for k = 0..8.
inline constexpr uint8_t kLowMask[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

} // namespace model::binary

// Reads bits in either order from one position. Never reads outside [data, data + size)
// and never owns the buffer.
//
// The position is one bit count, and a read takes the 64 bits around it in one load, so a
// field costs the same whatever byte boundaries it crosses (a read of up to 32 bits needs
// at most 39 of them); only the last 7 bytes of a stream are gathered byte by byte.
class BitReader {
public:
    // The most bytes a stream may have: 8 times this still fits in 64 bits.
    static constexpr uint64_t kMaxSize = UINT64_MAX / 8;

    // A null buffer is an empty stream.
    void Init(const uint8_t* data, uint64_t size)
    {
        m_data = data;
        m_size = data ? (size < kMaxSize ? size : kMaxSize) : 0;
        m_bitPos = 0;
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
        if (m_bitPos % 8 != 0)
            m_bitPos = (m_bitPos | 7) + 1;
    }

    // Moves back by n bits; fails, changing nothing, when fewer than n have been read.
    bool Rewind(uint64_t n)
    {
        if (n > m_bitPos)
            return false;
        m_bitPos -= n;
        return true;
    }

    uint64_t BitsLeft() const { return m_size * 8 - m_bitPos; }
    uint64_t BytePos() const { return m_bitPos / 8; }
    // Unread bits of the current byte, 1..8 (8 at a byte boundary and at the end).
    uint32_t BitsInByte() const { return 8 - static_cast<uint32_t>(m_bitPos % 8); }
    const uint8_t* Data() const { return m_data; }
    uint64_t Size() const { return m_size; }

private:
    // The 8 bytes from the current one in the stream's order (the current byte's bits
    // are the most significant most significant first, the least significant else);
    // bytes past the end read as 0. Called with at least one bit left.
    template <bool LsbFirst> uint64_t Window() const
    {
        using model::binary::LoadBe;
        using model::binary::LoadLe;
        const uint64_t at = m_bitPos / 8;
        const uint8_t* p = m_data + at;
        const uint64_t available = m_size - at;
        if (available >= 8) {
            // One unaligned load; the byte loops below are not merged into one by g++.
            uint64_t word;
            std::memcpy(&word, p, 8);
            if constexpr (std::endian::native == std::endian::little)
                return LsbFirst ? word : __builtin_bswap64(word);
            else
                return LsbFirst ? __builtin_bswap64(word) : word;
        }
        return LsbFirst ? LoadLe(p, available) : LoadBe(p, available) << (64 - 8 * available);
    }

    template <bool LsbFirst> bool Read(uint32_t& out, uint32_t n)
    {
        out = 0;
        if (n > 32 || n > BitsLeft())
            return false;
        if (n == 0)
            return true;
        const uint64_t window = Window<LsbFirst>();
        const uint32_t used = static_cast<uint32_t>(m_bitPos % 8);
        if constexpr (LsbFirst)
            out = static_cast<uint32_t>((window >> used) & ((uint64_t{1} << n) - 1));
        else
            out = static_cast<uint32_t>((window << used) >> (64 - n));
        m_bitPos += n;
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
        if (BitsLeft() == 0)
            return 0;
        const uint32_t used = static_cast<uint32_t>(m_bitPos % 8);
        return (m_data[m_bitPos / 8] >> (LsbFirst ? used : 7 - used)) & 1u;
    }

    template <bool LsbFirst> uint32_t TakeBit()
    {
        const uint32_t bit = Peek<LsbFirst>();
        if (BitsLeft() != 0)
            ++m_bitPos;
        return bit;
    }

    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
    uint64_t m_bitPos = 0; // bits consumed, 0..8 * size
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
