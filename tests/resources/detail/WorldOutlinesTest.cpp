/*
 * Walks two binary outline maps record by record, checking sizes before each read. A record is a
 * 22-byte header, with a point count and four bounds, followed by 8 bytes per point. The position
 * advances by the record's own length, so a wrong count derails all that follows.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

#include "resources/BinaryMaps.h"

namespace {

// Big-endian: the bytes 01 02 03 04 give 0x01020304. The cast keeps bytes above 0x7F from being
// sign-extended.
uint32_t U32(std::string_view data, size_t pos)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(data[pos + i]);
    return v;
}

float Float(std::string_view data, size_t pos)
{
    return std::bit_cast<float>(U32(data, pos));
}

} // namespace

// The generated data in the layout the reader expects: whole polylines of at most 100
// points, each header's bounds those of its points, latitude before longitude.
TEST(WorldOutlines, WellFormed)
{
    for (int id : {kWorldCoastlines, kWorldBorders}) {
        SCOPED_TRACE(id);
        std::string_view data;
        ASSERT_TRUE(FindBinaryMap(id, data));
        size_t pos = 0;
        float top = -90, bottom = 90;
        int lines = 0;
        while (pos < data.size()) {
            // Also keeps the later subtraction of 22 from wrapping around, as the sizes are
            // unsigned.
            ASSERT_GE(data.size() - pos, 22u);
            const unsigned count =
                static_cast<unsigned char>(data[pos]) << 8 | static_cast<unsigned char>(data[pos + 1]);
            ASSERT_GE(count, 2u);
            ASSERT_LE(count, 100u);
            ASSERT_GE(data.size() - pos - 22, count * 8u);
            float maxLat = -90, minLat = 90, maxLon = -180, minLon = 180;
            for (unsigned i = 0; i < count; ++i) {
                const float lat = Float(data, pos + 22 + 8 * i);
                const float lon = Float(data, pos + 26 + 8 * i);
                ASSERT_TRUE(std::fabs(lat) <= 90 && std::fabs(lon) <= 180) << lat << " " << lon;
                maxLat = std::max(maxLat, lat);
                minLat = std::min(minLat, lat);
                maxLon = std::max(maxLon, lon);
                minLon = std::min(minLon, lon);
            }
            // Exact equality is intended: the bounds must be bit-for-bit values taken from the
            // points.
            EXPECT_EQ(Float(data, pos + 2), maxLat);
            EXPECT_EQ(Float(data, pos + 6), minLat);
            EXPECT_EQ(Float(data, pos + 10), maxLon);
            EXPECT_EQ(Float(data, pos + 14), minLon);
            top = std::max(top, maxLat);
            bottom = std::min(bottom, minLat);
            // Three points make 22 + 24 = 46 bytes.
            pos += 22 + 8 * count;
            ++lines;
        }
        EXPECT_GT(lines, 100);
        if (id == kWorldCoastlines) { // from Greenland's north coast to Antarctica
            EXPECT_NEAR(top, 83.6, 0.5);
            EXPECT_LT(bottom, -78);
        }
    }
    std::string_view none;
    EXPECT_FALSE(FindBinaryMap(162, none));
}
