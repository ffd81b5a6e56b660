/*
 * Writes bit fields with BitWriter and checks the bytes, the counts and what BitReader gets back.
 * Both sides must use the same widths and align after the same fields, since nothing in the stream
 * marks either.
 */
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "model/binary/BitReader.h"
#include "raster/detail/BitWriter.h"

using raster::detail::BitWriter;

TEST(BitIo, WriterAndReaderAgreeOnEveryWidth)
{
    std::mt19937 random(5);
    std::vector<std::pair<std::uint32_t, unsigned>> fields;
    for (int i = 0; i < 2000; ++i) {
        // Widths run from 0 to 32. The full width is drawn separately because shifting a 32-bit
        // one by 32 is undefined.
        const unsigned n = random() % 33;
        const std::uint32_t v = n == 32 ? static_cast<std::uint32_t>(random()) : random() & ((1u << n) - 1);
        fields.emplace_back(v, n);
    }
    // Filled with ones, so a zero bit the writer fails to store shows up. At most 2000 fields of 4
    // bytes and 286 alignments need 8286 bytes, which fits.
    std::vector<std::uint8_t> buffer(10000, 0xFF);
    BitWriter w;
    w.Init(buffer.data(), buffer.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        w.WriteBits(fields[i].first, fields[i].second);
        if (i % 7 == 0)
            w.AlignToByte();
    }
    BitReader r;
    r.Init(buffer.data(), w.BytesUsed());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::uint32_t v = 0;
        ASSERT_TRUE(r.ReadBits(v, fields[i].second)) << i;
        ASSERT_EQ(v, fields[i].first) << i;
        if (i % 7 == 0)
            r.SkipToByteBoundary();
    }
    // The last field is not followed by an alignment, so at most the padding of the final byte is
    // left.
    EXPECT_LT(r.BitsLeft(), 8u);
}

TEST(BitIo, MostSignificantBitFirst)
{
    std::uint8_t buffer[3];
    BitWriter w;
    w.Init(buffer, sizeof buffer);
    w.WriteBits(0x5, 3);  // 101
    w.WriteBits(0x1, 2);  // 01
    EXPECT_EQ(w.BytesUsed(), 1u);
    w.AlignToByte();
    w.AlignToByte();  // nothing more at a boundary
    // The first five bits 10101 are padded to 10101000, which is 0xA8. The 12 bits then fill 0xAB
    // and the upper half of 0xC0.
    w.WriteBits(0xABC, 12);
    EXPECT_EQ(w.BytesUsed(), 3u);
    EXPECT_EQ(buffer[0], 0xA8);
    EXPECT_EQ(buffer[1], 0xAB);
    EXPECT_EQ(buffer[2], 0xC0);
}

TEST(BitIo, WriterPastItsCapacityKeepsCounting)
{
    std::uint8_t buffer[2] = {0x11, 0x22};
    BitWriter w;
    w.Init(buffer, 1);
    w.WriteBits(0xFFFF, 16);
    w.WriteBits(1, 1);
    // 17 bits round up to 3 bytes, though only one byte could be stored.
    EXPECT_EQ(w.BytesUsed(), 3u);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0x22);  // untouched
    // With no buffer at all the writer only measures: 9 bits need 2 bytes.
    BitWriter measure;
    measure.Init(nullptr, 0);
    measure.WriteBits(0, 9);
    EXPECT_EQ(measure.BytesUsed(), 2u);
}

