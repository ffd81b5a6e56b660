/*
 * Checks that BitWriter packs values of 1 to 32 bits from the most significant bit down and that
 * BitReader recovers them. A writer given no buffer only counts bytes, so the round trip runs the
 * same writes twice, first to size the buffer and then to fill it. Init comes before any write or
 * read.
 */
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/BitWriter.h"
#include "model/binary/BitReader.h"

namespace {

// 101 followed by 1101010111100 gives 10111010 10111100, or 0xBA 0xBC. Aligning there adds
// nothing, while a single further bit already counts as a third byte.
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

// 32 + 3 bits round up to 5 bytes, whatever the capacity.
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
        // Shifting a 32-bit value by 32 is undefined, hence the separate mask.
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
    // Only the last byte's padding may remain.
    EXPECT_LT(r.BitsLeft(), 8u);
}

} // namespace
