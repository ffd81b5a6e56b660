// Writes bits most significant first into a caller's buffer (the bit order of
// BitReader::ReadBits). Without a buffer, or past its end, it only counts, so a first pass
// can size the output.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/binary/BitReader.h"

class BitWriter {
public:
    // Zeroes the buffer: the writer ORs bits into it.
    void Init(uint8_t* buffer, uint64_t capacity)
    {
        m_buffer = buffer;
        m_capacity = buffer ? capacity : 0;
        m_bytePos = 0;
        m_bitsFree = 8;
        if (m_capacity)
            std::memset(buffer, 0, m_capacity);
    }

    // Appends the low n (0..32) bits of value, bit n - 1 first.
    bool WriteBits(uint32_t value, uint32_t n)
    {
        using model::binary::kLowMask;
        if (n > 32)
            n = 32;
        while (n > m_bitsFree) {
            n -= m_bitsFree;
            if (m_bytePos < m_capacity)
                m_buffer[m_bytePos] |= static_cast<uint8_t>((value >> n) & kLowMask[m_bitsFree]);
            ++m_bytePos;
            m_bitsFree = 8;
        }
        if (n == 0)
            return true;
        if (m_bytePos < m_capacity) {
            const uint32_t bits = (value & 0xFFu) << (m_bitsFree - n);
            m_buffer[m_bytePos] |= static_cast<uint8_t>(bits & kLowMask[m_bitsFree]);
        }
        m_bitsFree = static_cast<uint8_t>(m_bitsFree - n);
        if (m_bitsFree == 0) {
            ++m_bytePos;
            m_bitsFree = 8;
        }
        return true;
    }

    // Moves to the next byte when the current one is partly filled (its rest stays 0).
    void AlignToByte()
    {
        if (m_bitsFree != 8) {
            ++m_bytePos;
            m_bitsFree = 8;
        }
    }

    // Bytes touched so far, a partly filled byte included.
    uint64_t BytesUsed() const { return m_bytePos + (m_bitsFree != 8 ? 1 : 0); }

private:
    uint8_t* m_buffer = nullptr;
    uint64_t m_capacity = 0; // 0 without a buffer
    uint64_t m_bytePos = 0;
    uint8_t m_bitsFree = 8; // free bits of the current byte, 1..8
};
