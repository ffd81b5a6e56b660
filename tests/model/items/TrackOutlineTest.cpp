#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/items/TrackOutline.h"
#include "model/items/TrkSegList.h"
#include "resources/BinaryMaps.h"

namespace {

void PutU32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(v >> shift);
}

void PutFloat(std::string& out, float v)
{
    PutU32(out, std::bit_cast<uint32_t>(v));
}

// A polyline header announcing `count` points (bounds not used by the reader), then the
// points given as (lat, lon).
void Polyline(std::string& out, unsigned count, const std::vector<std::pair<float, float>>& points)
{
    out += static_cast<char>(count >> 8);
    out += static_cast<char>(count);
    for (int i = 0; i < 4; ++i)
        PutFloat(out, 0);
    PutU32(out, 0xDEADBEEF);
    for (auto [lat, lon] : points) {
        PutFloat(out, lat);
        PutFloat(out, lon);
    }
}

std::vector<std::vector<std::pair<double, double>>> Parts(const Outline& outline)
{
    std::vector<std::vector<std::pair<double, double>>> parts(static_cast<size_t>(outline.GetPartCount()));
    for (int part = 0; part < outline.GetPartCount(); ++part) {
        for (int i = 0; i < outline.GetPartPointCount(part); ++i) {
            double lon = 0, lat = 0;
            EXPECT_TRUE(outline.GetPartPoint(part, i, lon, lat));
            parts[static_cast<size_t>(part)].emplace_back(lat, lon);
        }
    }
    return parts;
}

} // namespace

TEST(TrackOutline, ReadsPolylinesUpToTheEndOfTheData)
{
    std::string data;
    Polyline(data, 2, {{47.5f, 8.25f}, {-33.75f, 18.5f}});
    Polyline(data, 3, {{10, 20}, {95, 0}, {11, 21}}); // a point off the globe is left out
    // The last header announces 256 points (read whole, not as its low byte) of which 2
    // and a half are there.
    Polyline(data, 256, {{-60, -170}, {-61.5f, 179.5f}});
    data += std::string(5, '\x01');

    TrackOutline outline;
    outline.m_segments.Add(std::make_unique<TrkSeg>()); // replaced
    ReadBinaryMap(data, outline);
    const std::vector<std::vector<std::pair<double, double>>> expected = {
        {{47.5, 8.25}, {-33.75, 18.5}}, {{10, 20}, {11, 21}}, {{-60, -170}, {-61.5, 179.5}}};
    EXPECT_EQ(Parts(outline), expected);

    // A tail too short for a header adds nothing.
    data = std::string();
    Polyline(data, 1, {{5, 6}});
    data += std::string(21, '\0');
    ReadBinaryMap(data, outline);
    EXPECT_EQ(outline.GetPartCount(), 1);

    double lon = 0, lat = 0;
    EXPECT_EQ(outline.GetPartPointCount(1), 0);
    EXPECT_EQ(outline.GetPartPointCount(-1), 0);
    EXPECT_FALSE(outline.GetPartPoint(0, 1, lon, lat));
    EXPECT_FALSE(outline.GetPartPoint(3, 0, lon, lat));
}

TEST(TrackOutline, LoadsTheBuiltInWorldOutlines)
{
    for (int id : {kWorldCoastlines, kWorldBorders}) {
        SCOPED_TRACE(id);
        TrackOutline outline;
        ASSERT_TRUE(LoadBinaryMap(id, outline));
        EXPECT_GT(outline.GetPartCount(), 100);
        EXPECT_GT(outline.CountPoints(), 2500u);
    }
    TrackOutline outline;
    outline.m_segments.Add(std::make_unique<TrkSeg>());
    EXPECT_FALSE(LoadBinaryMap(137, outline));
    EXPECT_EQ(outline.GetPartCount(), 1);
}

TEST(TrkSegList, DeletesEverySegment)
{
    TrkSegList list{new TrkSeg(), new TrkSeg()};
    DeleteTrkSegList(list); // leaks show under the address sanitizer
    EXPECT_TRUE(list.empty());
}
