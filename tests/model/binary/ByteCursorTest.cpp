#include <cstdint>

#include <gtest/gtest.h>

#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"

namespace {

using model::binary::ByteCursor;
using model::binary::ByteOrder;
using model::binary::FitsIn;

TEST(ByteCursorTest, ReadsAtOffsetsInEitherOrder)
{
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0xFF, 0xFF, 0x80};
    const ByteCursor le(bytes, sizeof bytes);
    const ByteCursor be(bytes, sizeof bytes, ByteOrder::Big);
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int32_t i24 = 0;
    ASSERT_TRUE(le.U16(1, u16));
    EXPECT_EQ(u16, 0x0302u);
    ASSERT_TRUE(be.U16(1, u16));
    EXPECT_EQ(u16, 0x0203u);
    ASSERT_TRUE(le.U24(0, u32));
    EXPECT_EQ(u32, 0x030201u);
    ASSERT_TRUE(le.U32(2, u32));
    EXPECT_EQ(u32, 0x80FFFF03u);
    ASSERT_TRUE(be.U32(2, u32));
    EXPECT_EQ(u32, 0x03FFFF80u);
    ASSERT_TRUE(le.I24(3, i24));
    EXPECT_EQ(i24, -0x7F0001);     // 0x80FFFF
    EXPECT_EQ(le.I24Or0(2), -253); // 0xFFFF03
    EXPECT_EQ(le.U8Or0(5), 0x80u);
}

// Reads that reach past the view fail and leave the output alone, whatever the offset and
// length, even where offset + length would wrap around 64 bits.
TEST(ByteCursorTest, RefusesWhatLiesOutside)
{
    const uint8_t bytes[] = {1, 2, 3, 4};
    const ByteCursor c(bytes, sizeof bytes);
    uint32_t v = 7;
    uint16_t w = 7;
    EXPECT_FALSE(c.U32(1, v));
    EXPECT_FALSE(c.U16(UINT64_MAX, w));
    EXPECT_EQ(v, 7u);
    EXPECT_EQ(w, 7u);
    EXPECT_EQ(c.U32Or0(1), 0u);
    EXPECT_EQ(c.U16Or0(3), 0u);
    EXPECT_TRUE(c.Has(4, 0));
    EXPECT_FALSE(c.Has(5, 0));
    EXPECT_FALSE(c.Has(2, UINT64_MAX));
    EXPECT_FALSE(FitsIn(UINT64_MAX, 2, UINT64_MAX));
    EXPECT_TRUE(FitsIn(UINT64_MAX - 2, 2, UINT64_MAX));
    EXPECT_EQ(c.At(2, 2), bytes + 2);
    EXPECT_EQ(c.At(3, 2), nullptr);

    const ByteCursor empty(nullptr, 100); // no buffer: nothing to read
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(empty.At(0, 1), nullptr);
}

// A header's (offset, length) pair is cut to the view, so the section never leaves it.
TEST(ByteCursorTest, SectionCutToTheView)
{
    struct Row {
        uint32_t offset, length;
        uint64_t begin, end;
    };
    const Row rows[] = {
        {8, 4, 8, 12},    // inside
        {8, 100, 8, 16},  // too long: cut at the end
        {100, 4, 16, 16}, // past the end: empty at the end
        {0xFFFFFFFF, 0xFFFFFFFF, 16, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        uint8_t bytes[16] = {};
        model::binary::StoreLe(bytes, row.offset, 4);
        model::binary::StoreLe(bytes + 4, row.length, 4);
        const ByteCursor c(bytes, sizeof bytes);
        uint64_t begin = 0, end = 0;
        c.SectionAt(0, begin, end);
        EXPECT_EQ(begin, row.begin);
        EXPECT_EQ(end, row.end);
        const uint8_t* from = nullptr;
        const uint8_t* to = nullptr;
        c.SectionAt(0, from, to);
        EXPECT_EQ(from, bytes + row.begin);
        EXPECT_EQ(to, bytes + row.end);
    }
    // A field that itself lies outside reads as an empty section at the start.
    const uint8_t two[] = {5, 0};
    uint64_t begin = 9, end = 9;
    ByteCursor(two, sizeof two).SectionAt(0, begin, end);
    EXPECT_EQ(begin, 0u);
    EXPECT_EQ(end, 0u);
}

} // namespace
