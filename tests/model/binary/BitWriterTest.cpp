#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/binary/BitReader.h"
#include "model/binary/BitWriter.h"

namespace {

TEST(BitWriterTest, PacksMostSignificantFirst)
{
    uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    BitWriter w;
    w.Init(buffer, 4);
    EXPECT_EQ(buffer[3], 0u); // cleared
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

    std::uint8_t three[3];
    w.Init(three, sizeof three);
    w.WriteBits(0x5, 3); // 101
    w.WriteBits(0x1, 2); // 01
    EXPECT_EQ(w.BytesUsed(), 1u);
    w.AlignToByte();
    w.AlignToByte(); // nothing more at a boundary
    w.WriteBits(0xABC, 12);
    EXPECT_EQ(w.BytesUsed(), 3u);
    EXPECT_EQ(three[0], 0xA8);
    EXPECT_EQ(three[1], 0xAB);
    EXPECT_EQ(three[2], 0xC0);
}

// Without a buffer, or past its capacity, the writer advances as if it wrote, so a first
// pass sizes the output; nothing past the capacity is touched.
TEST(BitWriterTest, CountsWithoutBufferAndStopsAtCapacity)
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

    std::uint8_t buffer[2] = {0x11, 0x22};
    BitWriter w;
    w.Init(buffer, 1);
    w.WriteBits(0xFFFF, 16);
    w.WriteBits(1, 1);
    EXPECT_EQ(w.BytesUsed(), 3u);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0x22); // untouched
    BitWriter measure;
    measure.Init(nullptr, 0);
    measure.WriteBits(0, 9);
    EXPECT_EQ(measure.BytesUsed(), 2u);
}

// What the writer packs, the MSB reader gets back, for random field widths (0 to 32),
// with byte alignment now and then on both sides; the sizing pass agrees with the write.
TEST(BitWriterTest, ReaderGetsBackEveryWidth)
{
    for (bool align : {false, true}) {
        SCOPED_TRACE(align ? "aligned every 7th field" : "packed");
        std::mt19937 random(align ? 5 : 14);
        std::vector<std::pair<uint32_t, uint32_t>> fields;
        for (int i = 0; i < 2000; ++i) {
            const uint32_t n = random() % 33;
            const uint32_t value = n == 32 ? static_cast<uint32_t>(random()) : random() & ((1u << n) - 1);
            fields.emplace_back(value, n);
        }
        auto write = [&](BitWriter& w) {
            for (size_t i = 0; i < fields.size(); ++i) {
                w.WriteBits(fields[i].first, fields[i].second);
                if (align && i % 7 == 0)
                    w.AlignToByte();
            }
        };
        BitWriter sizer;
        sizer.Init(nullptr, 0);
        write(sizer);
        std::vector<uint8_t> buffer(sizer.BytesUsed() + 4, 0xFF);
        BitWriter w;
        w.Init(buffer.data(), buffer.size());
        write(w);
        EXPECT_EQ(w.BytesUsed(), sizer.BytesUsed());

        BitReader r;
        r.Init(buffer.data(), w.BytesUsed());
        for (size_t i = 0; i < fields.size(); ++i) {
            uint32_t v = 0;
            ASSERT_TRUE(r.ReadBits(v, fields[i].second)) << i;
            ASSERT_EQ(v, fields[i].first) << i << ": " << fields[i].second << " bits";
            if (align && i % 7 == 0)
                r.SkipToByteBoundary();
        }
        EXPECT_LT(r.BitsLeft(), 8u);
    }
}

} // namespace
