#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/BitReader.h"
#include "garmin/img/BitWriter.h"

namespace {

TEST(BitStreamTest, ReadsBothBitOrders)
{
    const uint8_t a5[] = {0xA5};
    BitReader msb;
    msb.Init(a5, 1);
    BitReaderLsb lsb;
    lsb.Init(a5, 1);
    uint32_t v;
    ASSERT_TRUE(msb.ReadBits(v, 3));
    EXPECT_EQ(v, 5u);   // 101 of bits 7..5
    ASSERT_TRUE(lsb.ReadBits(v, 3));
    EXPECT_EQ(v, 5u);   // 101 of bits 2..0
    ASSERT_TRUE(msb.ReadBits(v, 5));
    EXPECT_EQ(v, 5u);   // 00101
    ASSERT_TRUE(lsb.ReadBits(v, 5));
    EXPECT_EQ(v, 20u);  // 10100

    const uint8_t abcd[] = {0xAB, 0xCD};
    msb.Init(abcd, 2);
    ASSERT_TRUE(msb.ReadBits(v, 12));
    EXPECT_EQ(v, 0xABCu);
    EXPECT_EQ(msb.BitsInByte(), 4u);
    lsb.Init(abcd, 2);
    ASSERT_TRUE(lsb.ReadBits(v, 12));
    EXPECT_EQ(v, 0xDABu);
    EXPECT_EQ(lsb.BitsInByte(), 4u);
}

TEST(BitStreamTest, ReadsThirtyTwoBitsAcrossFiveBytes)
{
    const uint8_t bytes[] = {0xF1, 0x23, 0x45, 0x67, 0x89};
    BitReader msb;
    msb.Init(bytes, 5);
    uint32_t v;
    ASSERT_TRUE(msb.ReadBits(v, 4));
    ASSERT_TRUE(msb.ReadBits(v, 32));
    EXPECT_EQ(v, 0x12345678u);
    EXPECT_EQ(msb.BitsLeft(), 4u);

    BitReaderLsb lsb;
    lsb.Init(bytes, 5);
    ASSERT_TRUE(lsb.ReadBits(v, 4));
    EXPECT_EQ(v, 0x1u);
    ASSERT_TRUE(lsb.ReadBits(v, 32));
    EXPECT_EQ(v, 0x9674523Fu);
    EXPECT_FALSE(lsb.ReadBits(v, 33));
}

TEST(BitStreamTest, EndOfStream)
{
    const uint8_t bytes[] = {0xFF, 0x80};
    for (bool lsbFirst : {false, true}) {
        SCOPED_TRACE(lsbFirst ? "lsb" : "msb");
        BitReaderLsb r;
        r.Init(bytes, 2);
        uint32_t v = 99;
        auto read = [&](uint32_t n) { return lsbFirst ? r.ReadBits(v, n) : r.BitReader::ReadBits(v, n); };
        ASSERT_TRUE(read(3));
        EXPECT_FALSE(read(14));   // one more than remains
        EXPECT_EQ(v, 0u);
        EXPECT_EQ(r.BitsLeft(), 13u);
        ASSERT_TRUE(read(13));    // exactly what remains
        EXPECT_EQ(r.BitsLeft(), 0u);
        EXPECT_EQ(r.BytePos(), 2u);
        EXPECT_EQ(r.BitsInByte(), 8u);
        EXPECT_EQ(r.ReadBit(), 0u);
        EXPECT_EQ(r.PeekBit(), 0u);
        EXPECT_EQ(r.BitReader::ReadBit(), 0u);
        EXPECT_EQ(r.BitReader::PeekBit(), 0u);
        EXPECT_EQ(r.BitsLeft(), 0u);
        EXPECT_TRUE(read(0));
    }
}

TEST(BitStreamTest, SingleBitsPeekSkipAndRewind)
{
    const uint8_t bytes[] = {0x81, 0x40};
    BitReaderLsb r;
    r.Init(bytes, 2);
    EXPECT_EQ(r.BitReader::PeekBit(), 1u);   // bit 7
    EXPECT_EQ(r.PeekBit(), 1u);              // bit 0
    EXPECT_EQ(r.BitReader::ReadBit(), 1u);
    EXPECT_EQ(r.BitReader::ReadBit(), 0u);
    EXPECT_EQ(r.ReadBit(), 0u);              // LSB order continues at the same position: bit 2

    r.SkipToByteBoundary();
    EXPECT_EQ(r.BytePos(), 1u);
    EXPECT_EQ(r.BitsLeft(), 8u);
    r.SkipToByteBoundary();   // at a boundary: nothing
    EXPECT_EQ(r.BitsLeft(), 8u);
    EXPECT_EQ(r.BitReader::ReadBit(), 0u);
    EXPECT_EQ(r.BitReader::ReadBit(), 1u);

    EXPECT_FALSE(r.Rewind(11));   // only 10 bits were consumed
    EXPECT_EQ(r.BitsLeft(), 6u);
    ASSERT_TRUE(r.Rewind(3));
    EXPECT_EQ(r.BytePos(), 0u);
    EXPECT_EQ(r.BitsInByte(), 1u);
    EXPECT_EQ(r.BitReader::ReadBit(), 1u);   // bit 0 of 0x81
    ASSERT_TRUE(r.Rewind(8));   // all consumed: back to the start
    EXPECT_EQ(r.BitsLeft(), 16u);
    EXPECT_EQ(r.BytePos(), 0u);
    EXPECT_EQ(r.BitsInByte(), 8u);
}

TEST(BitStreamTest, WriterPacksMostSignificantFirst)
{
    uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    BitWriter w;
    w.Init(buffer, 4);
    EXPECT_EQ(buffer[3], 0u);   // cleared
    w.WriteBits(5, 3);
    w.WriteBits(0x1ABC, 13);
    w.AlignToByte();
    EXPECT_EQ(buffer[0], 0xBAu);
    EXPECT_EQ(buffer[1], 0xBCu);
    EXPECT_EQ(w.BytesUsed(), 2u);
    w.WriteBits(1, 1);
    EXPECT_EQ(w.BytesUsed(), 3u);
    w.AlignToByte();
    EXPECT_EQ(buffer[2], 0x80u);
    EXPECT_EQ(w.BytesUsed(), 3u);
}

TEST(BitStreamTest, WriterCountsWithoutBufferAndStopsAtCapacity)
{
    BitWriter counter;
    counter.Init(nullptr, 0);
    uint8_t small[1];
    BitWriter clipped;
    clipped.Init(small, 1);
    for (BitWriter* w : {&counter, &clipped}) {
        EXPECT_TRUE(w->WriteBits(0xFFFFFFFFu, 32));
        EXPECT_TRUE(w->WriteBits(1, 3));
        EXPECT_EQ(w->BytesUsed(), 5u);
    }
    EXPECT_EQ(small[0], 0xFFu);
}

// What the writer packs, the MSB reader gets back, for random field widths.
TEST(BitStreamTest, WriterAndReaderRoundTrip)
{
    std::mt19937 random(14);
    std::vector<std::pair<uint32_t, uint32_t>> fields;
    for (int i = 0; i < 500; ++i) {
        uint32_t n = 1 + random() % 32;
        uint32_t value = static_cast<uint32_t>(random()) & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1);
        fields.emplace_back(value, n);
    }
    BitWriter sizer;
    sizer.Init(nullptr, 0);
    for (auto [value, n] : fields)
        sizer.WriteBits(value, n);
    std::vector<uint8_t> buffer(sizer.BytesUsed());
    BitWriter w;
    w.Init(buffer.data(), static_cast<uint32_t>(buffer.size()));
    for (auto [value, n] : fields)
        w.WriteBits(value, n);
    EXPECT_EQ(w.BytesUsed(), buffer.size());

    BitReader r;
    r.Init(buffer.data(), static_cast<uint32_t>(buffer.size()));
    for (auto [value, n] : fields) {
        uint32_t v;
        ASSERT_TRUE(r.ReadBits(v, n));
        ASSERT_EQ(v, value) << n << " bits";
    }
    EXPECT_LT(r.BitsLeft(), 8u);
}

} // namespace
