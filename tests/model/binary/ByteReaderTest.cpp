#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "model/binary/ByteReader.h"

namespace {

using model::binary::ByteOrder;
using model::binary::ByteReader;

TEST(ByteReaderTest, ReadsForwardInEitherOrder)
{
    const uint8_t bytes[] = {0x01, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F};
    ByteReader le(bytes, bytes + sizeof bytes);
    uint16_t u16 = 0;
    int32_t i32 = 0;
    double f64 = 0;
    ASSERT_TRUE(le.U16(u16));
    EXPECT_EQ(u16, 0x0201u);
    ASSERT_TRUE(le.I32(i32));
    EXPECT_EQ(i32, -2);
    ASSERT_TRUE(le.F64(f64));
    EXPECT_EQ(f64, 1.5);
    EXPECT_EQ(le.Remaining(), 0u);
    EXPECT_TRUE(le.Ok());

    ByteReader be(bytes, bytes + sizeof bytes, ByteOrder::Big);
    int16_t i16 = 0;
    EXPECT_EQ(be.U24(), 0x0102FEu);
    ASSERT_TRUE(be.I16(i16));
    EXPECT_EQ(i16, -1);
    EXPECT_EQ(be.U32(), 0xFF000000u);
    EXPECT_EQ(be.Position(), bytes + 9);

    const char text[] = "ab\x01";
    ByteReader chars(text, text + 3);
    std::string out;
    ASSERT_TRUE(chars.Bytes(2, out));
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(chars.U8(), 1u);
}

// A read that does not fit consumes nothing and marks the reader failed for good, in
// both styles; later reads that fit still read, so a decoder can check once per record.
TEST(ByteReaderTest, ShortReadConsumesNothingAndStaysFailed)
{
    const uint8_t bytes[] = {0x11, 0x22, 0x33};
    ByteReader r(bytes, bytes + sizeof bytes);
    uint32_t u32 = 7;
    EXPECT_FALSE(r.U32(u32));
    EXPECT_EQ(u32, 7u); // left alone
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Remaining(), 3u);
    EXPECT_EQ(r.U24(), 0x332211u);
    EXPECT_EQ(r.U16(), 0u); // the value style yields 0
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_FALSE(r.Ok());

    ByteReader s(bytes, bytes + sizeof bytes);
    std::string out = "kept";
    const uint64_t huge = std::numeric_limits<uint64_t>::max();
    EXPECT_FALSE(s.Skip(huge)); // no wrap of position + n
    EXPECT_FALSE(s.Bytes(huge, out));
    EXPECT_FALSE(s.Bytes(4, out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(s.Remaining(), 3u);
    EXPECT_TRUE(s.Skip(3));
    EXPECT_FALSE(s.Ok());

    ByteReader backwards(bytes + 2, bytes); // an end before the start is an empty range
    EXPECT_EQ(backwards.Remaining(), 0u);
    EXPECT_EQ(backwards.U8(), 0u);
}

} // namespace
