#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "model/binary/BitReader.h"

namespace {

// Each row reads a stream in one order; least significant first it is read both through
// the record's own reads and through the BitReaderLsb name over it.
TEST(BitReaderTest, ReadsBothBitOrders)
{
    struct Read {
        uint32_t n, value;
    };
    struct Row {
        std::vector<uint8_t> bytes;
        bool lsbFirst;
        std::vector<Read> reads;
        uint64_t bitsLeft;
        uint32_t bitsInByte;
    };
    const Row rows[] = {
        {{0xA5}, false, {{3, 5}, {5, 5}}, 0, 8}, // 101 of bits 7..5, then 00101
        {{0xA5}, true, {{3, 5}, {5, 20}}, 0, 8}, // 101 of bits 2..0, then 10100
        {{0xAB, 0xCD}, false, {{12, 0xABC}}, 4, 4},
        {{0xAB, 0xCD}, true, {{12, 0xDAB}}, 4, 4},
        {{0xF1, 0x23, 0x45, 0x67, 0x89}, false, {{4, 0xF}, {32, 0x12345678}}, 4, 4},
        {{0xF1, 0x23, 0x45, 0x67, 0x89}, true, {{4, 0x1}, {32, 0x9674523F}}, 4, 4},
    };
    for (const Row& row : rows) {
        for (bool throughName : {false, true}) {
            if (throughName && !row.lsbFirst)
                continue;
            SCOPED_TRACE(::testing::Message()
                         << row.bytes.size() << " bytes, " << (row.lsbFirst ? "lsb" : "msb")
                         << (throughName ? ", named" : ""));
            BitReaderLsb named;
            named.Init(row.bytes.data(), row.bytes.size());
            BitReader& r = named.Bits();
            auto read = [&](uint32_t& v, uint32_t n) {
                if (throughName)
                    return named.ReadBits(v, n);
                return row.lsbFirst ? r.ReadBitsLsb(v, n) : r.ReadBits(v, n);
            };
            uint32_t v;
            for (const Read& expected : row.reads) {
                ASSERT_TRUE(read(v, expected.n));
                EXPECT_EQ(v, expected.value) << expected.n << " bits";
            }
            EXPECT_EQ(r.BitsLeft(), row.bitsLeft);
            EXPECT_EQ(named.BitsInByte(), row.bitsInByte);
            EXPECT_FALSE(read(v, 33)); // more than a read can hold
        }
    }
}

TEST(BitReaderTest, EndOfStream)
{
    const uint8_t bytes[] = {0xFF, 0x80};
    for (bool lsbFirst : {false, true}) {
        SCOPED_TRACE(lsbFirst ? "lsb" : "msb");
        BitReader r;
        r.Init(bytes, 2);
        uint32_t v = 99;
        auto read = [&](uint32_t n) { return lsbFirst ? r.ReadBitsLsb(v, n) : r.ReadBits(v, n); };
        ASSERT_TRUE(read(3));
        EXPECT_FALSE(read(14)); // one more than remains
        EXPECT_EQ(v, 0u);
        EXPECT_EQ(r.BitsLeft(), 13u);
        ASSERT_TRUE(read(13)); // exactly what remains
        EXPECT_EQ(r.BitsLeft(), 0u);
        EXPECT_EQ(r.BytePos(), 2u);
        EXPECT_EQ(r.BitsInByte(), 8u);
        EXPECT_EQ(r.ReadBitLsb(), 0u);
        EXPECT_EQ(r.PeekBitLsb(), 0u);
        EXPECT_EQ(r.ReadBit(), 0u);
        EXPECT_EQ(r.PeekBit(), 0u);
        EXPECT_EQ(r.BitsLeft(), 0u);
        EXPECT_TRUE(read(0));
    }
}

TEST(BitReaderTest, SingleBitsPeekSkipAndRewind)
{
    const uint8_t bytes[] = {0x81, 0x40};
    BitReaderLsb lsb;
    lsb.Init(bytes, 2);
    BitReader& r = lsb.Bits();
    EXPECT_EQ(r.PeekBit(), 1u);   // bit 7
    EXPECT_EQ(lsb.PeekBit(), 1u); // bit 0
    EXPECT_EQ(r.ReadBit(), 1u);
    EXPECT_EQ(r.ReadBit(), 0u);
    EXPECT_EQ(lsb.ReadBit(), 0u); // LSB order continues at the same position: bit 2

    lsb.SkipToByteBoundary();
    EXPECT_EQ(lsb.BytePos(), 1u);
    EXPECT_EQ(lsb.BitsLeft(), 8u);
    lsb.SkipToByteBoundary(); // at a boundary: nothing
    EXPECT_EQ(lsb.BitsLeft(), 8u);
    EXPECT_EQ(r.ReadBit(), 0u);
    EXPECT_EQ(r.ReadBit(), 1u);

    EXPECT_FALSE(lsb.Rewind(11)); // only 10 bits were consumed
    EXPECT_EQ(lsb.BitsLeft(), 6u);
    ASSERT_TRUE(lsb.Rewind(3));
    EXPECT_EQ(lsb.BytePos(), 0u);
    EXPECT_EQ(lsb.BitsInByte(), 1u);
    EXPECT_EQ(r.ReadBit(), 1u); // bit 0 of 0x81
    ASSERT_TRUE(lsb.Rewind(8)); // all consumed: back to the start
    EXPECT_EQ(lsb.BitsLeft(), 16u);
    EXPECT_EQ(lsb.BytePos(), 0u);
    EXPECT_EQ(lsb.BitsInByte(), 8u);
}

TEST(BitReaderTest, RefusesWithoutConsuming)
{
    const std::uint8_t data[] = {0xB4, 0x80}; // 1011 0100 1000 0000
    BitReader r;
    r.Init(data, sizeof data);
    std::uint32_t v = 0;
    std::uint8_t byte = 0;
    EXPECT_FALSE(r.ReadBits(v, 17));
    EXPECT_EQ(r.BitsLeft(), 16u);
    EXPECT_EQ(r.PeekBit(), 1u);
    EXPECT_EQ(r.ReadBit(), 1u);
    EXPECT_EQ(r.PeekBit(), 0u);
    ASSERT_TRUE(r.ReadByteBits(byte, 3));
    EXPECT_EQ(byte, 0x3); // 011
    EXPECT_FALSE(r.Rewind(5));
    ASSERT_TRUE(r.Rewind(4));
    ASSERT_TRUE(r.ReadBits(v, 9));
    EXPECT_EQ(v, 0x169u); // 1 0110 1001
    r.SkipToByteBoundary();
    EXPECT_EQ(r.BitsLeft(), 0u);
    r.SkipToByteBoundary();
    EXPECT_EQ(r.ReadBit(), 0u);
    EXPECT_EQ(r.BitsLeft(), 0u);
    EXPECT_TRUE(r.ReadBits(v, 0));
}

// A null buffer is empty whatever size comes with it, and a size whose bit count would
// wrap is capped instead, so BitsLeft never understates what a read may touch.
TEST(BitReaderTest, NullBufferAndHugeSize)
{
    BitReader r;
    r.Init(nullptr, 100);
    uint32_t v = 7;
    EXPECT_EQ(r.BitsLeft(), 0u);
    EXPECT_FALSE(r.ReadBits(v, 1));
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(r.ReadBit(), 0u);

    const uint8_t byte[] = {0x80};
    r.Init(byte, UINT64_MAX);
    EXPECT_EQ(r.Size(), BitReader::kMaxSize);
    EXPECT_EQ(r.BitsLeft(), BitReader::kMaxSize * 8);
    EXPECT_EQ(r.ReadBit(), 1u);
    EXPECT_TRUE(r.Rewind(1));
    EXPECT_EQ(r.BitsLeft(), BitReader::kMaxSize * 8);
}

// Reads of every width at every offset, through the middle of a stream (whole 64-bit
// loads) and through its last 7 bytes (gathered byte by byte), against the stream taken
// apart one bit at a time.
TEST(BitReaderTest, LongStreamsMatchBitByBitReading)
{
    std::mt19937 random(64);
    for (size_t size : {1u, 7u, 8u, 9u, 15u, 40u}) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        for (bool lsbFirst : {false, true}) {
            SCOPED_TRACE(::testing::Message() << size << " bytes, " << (lsbFirst ? "lsb" : "msb"));
            auto bit = [&](uint64_t at) {
                const uint32_t shift = lsbFirst ? at % 8 : 7 - at % 8;
                return (bytes[at / 8] >> shift) & 1u;
            };
            for (uint32_t n = 0; n <= 32; ++n) {
                for (uint64_t start = 0; start + n <= 8 * size; ++start) {
                    uint32_t expected = 0;
                    for (uint32_t i = 0; i < n; ++i)
                        expected |= lsbFirst ? bit(start + i) << i : bit(start + i) << (n - 1 - i);
                    BitReader r;
                    r.Init(bytes.data(), bytes.size());
                    uint32_t skipped = 0, v = 0;
                    for (uint64_t left = start; left > 0; left -= std::min<uint64_t>(left, 32))
                        ASSERT_TRUE(
                            r.ReadBitsLsb(skipped, static_cast<uint32_t>(std::min<uint64_t>(left, 32))));
                    ASSERT_TRUE(lsbFirst ? r.ReadBitsLsb(v, n) : r.ReadBits(v, n));
                    ASSERT_EQ(v, expected) << n << " bits at bit " << start;
                    ASSERT_EQ(r.BitsLeft(), 8 * size - start - n);
                    ASSERT_EQ(r.BytePos(), (start + n) / 8);
                }
            }
        }
    }
}

} // namespace
