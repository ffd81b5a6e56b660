#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/binary/Endian.h"

namespace {

using namespace model::binary;

// One byte pattern read at every width in both orders, and written back the same way.
TEST(EndianTest, LoadStoreAndAppendAtEveryWidth)
{
    const uint8_t bytes[8] = {0x01, 0x82, 0x03, 0x84, 0x05, 0x86, 0x07, 0xF8};
    const char* chars = reinterpret_cast<const char*>(bytes);
    struct Row {
        size_t width;
        uint64_t little, big;
    };
    const Row rows[] = {
        {0, 0, 0},
        {1, 0x01, 0x01},
        {2, 0x8201, 0x0182},
        {3, 0x038201, 0x018203},
        {4, 0x84038201, 0x01820384},
        {8, 0xF807860584038201, 0x01820384058607F8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(LoadLe(bytes, row.width), row.little);
        EXPECT_EQ(LoadBe(bytes, row.width), row.big);
        EXPECT_EQ(LoadLe(chars, row.width), row.little); // high bits of char are not sign bits
        EXPECT_EQ(Load(bytes, row.width, ByteOrder::Big), row.big);

        uint8_t out[9];
        std::fill(std::begin(out), std::end(out), 0xEE);
        StoreLe(out, row.little, row.width);
        const std::vector<uint8_t> expected(bytes, bytes + row.width);
        EXPECT_EQ(std::vector<uint8_t>(out, out + row.width), expected);
        EXPECT_EQ(out[row.width], 0xEE); // nothing past the width
        StoreBe(out, row.big, row.width);
        EXPECT_EQ(std::vector<uint8_t>(out, out + row.width), expected);

        std::string appended = "x";
        const uint64_t above = row.width < 8 ? uint64_t{0xAB} << (8 * row.width) : 0; // not appended
        AppendLe(appended, row.little | above, row.width);
        AppendBe(appended, row.big, row.width);
        EXPECT_EQ(appended, "x" + std::string(chars, row.width) + std::string(chars, row.width));
    }
}

TEST(EndianTest, NamedWidths)
{
    const uint8_t bytes[] = {0xFE, 0xFF, 0xFF, 0x7F, 0x00};
    EXPECT_EQ(LoadU16Le(bytes), 0xFFFEu);
    EXPECT_EQ(LoadU24Le(bytes), 0xFFFFFEu);
    EXPECT_EQ(LoadI24Le(bytes), -2);
    EXPECT_EQ(LoadI24Le(bytes + 2), 0x7FFF);
    EXPECT_EQ(LoadU32Le(bytes), 0x7FFFFFFEu);
    EXPECT_EQ(LoadU16Be(bytes), 0xFEFFu);
    EXPECT_EQ(LoadU32Be(bytes + 1), 0xFFFF7F00u);

    uint8_t f64[8];
    StoreF64Le(f64, -1.5);
    EXPECT_EQ(LoadLe(f64, 8), 0xBFF8000000000000u);
    EXPECT_EQ(LoadF64Le(f64), -1.5);
}

// Widths known only when running: every width loads as LoadLe does, a field wider than four
// bytes gives its first four, and reversed elements turn big-endian into little-endian.
TEST(EndianTest, RunTimeWidths)
{
    const uint8_t bytes[8] = {0x01, 0x82, 0x03, 0x84, 0x05, 0x86, 0x07, 0xF8};
    for (size_t width = 0; width <= 8; ++width) {
        SCOPED_TRACE(width);
        EXPECT_EQ(LoadLeElement(bytes, width), LoadLe(bytes, width));
    }
    EXPECT_EQ(LoadLeUpTo32(bytes, 0), 0u);
    EXPECT_EQ(LoadLeUpTo32(bytes, 3), 0x038201u);
    EXPECT_EQ(LoadLeUpTo32(bytes, 6), 0x84038201u); // bytes past the fourth add nothing

    const char big[] = {0x12, 0x34, 0x56, 0x78, 0x01, 0x02, 0x03, 0x04};
    char little[8] = {};
    ReverseElements(big, 8, 4, little);
    EXPECT_EQ(LoadU32Le(little), 0x12345678u);
    EXPECT_EQ(LoadU32Le(little + 4), 0x01020304u);
    ReverseElements(big, 8, 2, little);
    EXPECT_EQ(LoadU16Le(little + 6), 0x0304u);
}

} // namespace
