// Elevations from Top50 grids through their tile caches.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "raster/top50/Top50dgm.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;

namespace {

// Elevation grids: 2 x 2 tiles of 16 x 8 samples, pixel x = 4 · longitude and
// y = 4 · latitude, so that positions fall exactly on nodes and lines.
Top50Header GridHeader(const char* title)
{
    Top50Header h = top50test::SmallHeader(2, 2, 16);
    h.SetTitle(title);
    h.content = Top50Header::DHM;
    h.projection = Top50Header::POLYNOMIAL;
    h.polyRows = 4;
    h.polyTerms = 3;
    h.polynomial[0] = {0, 0, 0.25};
    h.polynomial[1] = {0, 0.25, 0};
    h.polynomial[2] = {0, 4, 0};
    h.polynomial[3] = {0, 0, 4};
    return h;
}

// Writes a grid whose sample at (x, y) is value(x, y); returns the .mph path.
std::filesystem::path WriteGrid(const std::filesystem::path& stem, const Top50Header& h,
                                const std::function<std::uint16_t(unsigned, unsigned)>& value)
{
    std::vector<Bytes> tiles;
    for (unsigned row = 0; row < h.tilesY; ++row) {
        for (unsigned column = 0; column < h.tilesX; ++column) {
            Bytes tile;
            for (unsigned y = 0; y < h.tileHeight; ++y) {
                for (unsigned x = 0; x < h.tileWidth; ++x) {
                    const std::uint16_t v = value(column * h.tileWidth + x, row * h.tileHeight + y);
                    tile.push_back(static_cast<std::uint8_t>(v));
                    tile.push_back(static_cast<std::uint8_t>(v >> 8));
                }
            }
            tiles.push_back(tile);
        }
    }
    return top50test::WriteMap(stem, h, tiles);
}

std::uint16_t Slope(unsigned x, unsigned y)
{
    return static_cast<std::uint16_t>(100 + x + 40 * y);
}

} // namespace

TEST(Top50dgm, InterpolatesOnNodesLinesAndCells)
{
    lvtest::TempDir dir;
    Top50dgm dgm;
    ASSERT_TRUE(dgm.Add(top50test::OpenMap(WriteGrid(dir / "a", GridHeader("A"), Slope)), 4));
    struct Case {
        double lat, lon, elevation; // pixel (4 · lon, 4 · lat)
    };
    const Case cases[] = {
        {0, 0, 100},                              // a node
        {3.75, 7.75, 100 + 31 + 40 * 15},         // the last node: no neighbour needed
        {1.125, 7.75, 100 + 31 + 40 * 4.5},       // on a vertical line at the edge
        {3.75, 1.125, 100 + 4.5 + 40 * 15},       // on a horizontal line at the edge
        {0.5625, 0.8125, 100 + 3.25 + 40 * 2.25}, // inside a cell
        {1.99, 3.99, 100 + 15.96 + 40 * 7.96},    // across tile borders
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
        double elevation = -1;
        ASSERT_TRUE(dgm.GetElevation(elevation, c.lat, c.lon));
        EXPECT_NEAR(elevation, c.elevation, 1e-9);
    }
    double elevation = -1;
    EXPECT_FALSE(dgm.GetElevation(elevation, 4.0, 1)); // below the last row
    EXPECT_FALSE(dgm.GetElevation(elevation, -0.01, 1));
    EXPECT_EQ(elevation, -1);

    std::uint32_t sample = 0;
    Top50Cache& grid = const_cast<Top50Cache&>(dgm.Grid(0));
    EXPECT_TRUE(dgm.GetSample(sample, grid, 17, 9));
    EXPECT_EQ(sample, Slope(17, 9));
    EXPECT_FALSE(dgm.GetSample(sample, grid, 32, 0));
    EXPECT_FALSE(dgm.GetSample(sample, grid, -1, 0));
}

TEST(Top50dgm, HolesFallThroughToTheNextGrid)
{
    lvtest::TempDir dir;
    // Grid A has no value in its left half, B everywhere, 0xFFFF at (31, 15).
    auto holes = [](unsigned x, unsigned y) { return x < 16 ? Top50dgm::kNoValue : Slope(x, y); };
    auto full = [](unsigned x, unsigned y) {
        return x == 31 && y == 15 ? std::uint16_t{0xFFFF} : Slope(x, y);
    };
    Top50dgm dgm;
    ASSERT_TRUE(dgm.Add(top50test::OpenMap(WriteGrid(dir / "a", GridHeader("A"), holes)), 4));
    ASSERT_TRUE(dgm.Add(top50test::OpenMap(WriteGrid(dir / "b", GridHeader("B"), full)), 4));
    double elevation = 0;
    ASSERT_TRUE(dgm.GetElevation(elevation, 1, 5)); // pixel (20, 4): A answers
    EXPECT_EQ(dgm.Grid(0).GetMap()->Header().Title(), "A");
    // Pixel (15.5, 4) needs A's sample at x 15, which has none: B answers and moves up.
    ASSERT_TRUE(dgm.GetElevation(elevation, 1, 3.875));
    EXPECT_DOUBLE_EQ(elevation, 100 + 15.5 + 160);
    EXPECT_EQ(dgm.Grid(0).GetMap()->Header().Title(), "B");
    ASSERT_TRUE(dgm.GetElevation(elevation, 3.75, 7.75));
    EXPECT_EQ(elevation, 65535);
    // A no-value sample in the only grid there is gives nothing.
    Top50dgm alone;
    ASSERT_TRUE(alone.Add(top50test::OpenMap(dir / "a.mph"), 4));
    EXPECT_FALSE(alone.GetElevation(elevation, 1, 1));
}

TEST(Top50dgm, LoadFolderTakesEachGridOnce)
{
    lvtest::TempDir dir;
    std::filesystem::create_directories(dir / "sub" / "deeper");
    WriteGrid(dir / "one", GridHeader("Grid"), Slope);
    WriteGrid(dir / "sub" / "deeper" / "two", GridHeader("Grid"), Slope); // same title
    WriteGrid(dir / "sub" / "three", GridHeader("Other"), Slope);
    top50test::WriteMap(dir / "sub" / "map", top50test::SmallHeader(1, 1, 8), {Bytes(128, 1)}); // not a grid
    Top50Header legend = GridHeader("Legend");
    legend.content = Top50Header::LEGEND;
    top50test::WriteMap(dir / "legend", legend, {Bytes(256, 1)});
    lvtest::WriteFileBytes(dir / "broken.mph", "[Pixel]\n");

    Top50dgm dgm;
    EXPECT_EQ(dgm.LoadFolder(dir.Path().wstring(), 0), 2u);
    ASSERT_EQ(dgm.Count(), 2u);
    EXPECT_EQ(dgm.Grid(0).Capacity(), 4u);
    EXPECT_EQ(dgm.LoadFolder(dir.Path().wstring(), 4), 0u); // every one held already
    double elevation = 0;
    EXPECT_TRUE(dgm.GetElevation(elevation, 0, 0));

    // Refused: the same map again, a map that is not a grid, none at all.
    EXPECT_FALSE(dgm.Add(top50test::OpenMap(dir / "sub" / "three.mph"), 4));
    EXPECT_FALSE(dgm.Add(top50test::OpenMap(dir / "sub" / "map.mph"), 4));
    EXPECT_FALSE(dgm.Add(nullptr, 4));
    dgm.Clear();
    EXPECT_EQ(dgm.Count(), 0u);
    EXPECT_FALSE(dgm.GetElevation(elevation, 0, 0));

    // 8-bit "grids" give no samples.
    Top50Header eight = GridHeader("Eight");
    eight.bitsPerPixel = 8;
    eight.ComputeDerived();
    top50test::WriteMap(dir / "eight", eight, {Bytes(128, 1), Bytes(128, 1), Bytes(128, 1), Bytes(128, 1)});
    ASSERT_TRUE(dgm.Add(top50test::OpenMap(dir / "eight.mph"), 4));
    std::uint32_t sample = 0;
    EXPECT_FALSE(dgm.GetSample(sample, const_cast<Top50Cache&>(dgm.Grid(0)), 0, 0));
}
