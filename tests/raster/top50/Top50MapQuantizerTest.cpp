// NeuQuant and the map quantizer: palettes learnt from every region of an image, maps
// reduced to 4 and 8 bits (also onto themselves), refusals, absent tiles, stops, and the
// unnamed temporary copy.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "raster/georef/GeoRefPolynomial.h"
#include "raster/top50/NeuralNetQuantizer.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapQuantizer.h"
#include "support/TestSupport.h"
#include "tests/platform/FileFaultsTestUtil.h"
#include "tests/raster/MapCreatorTestUtil.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;

using top50test::FolderNames;

namespace {

// Pixels from a function; every position asked is remembered.
class FunctionImage : public NeuralNetQuantizer::IImage {
public:
    FunctionImage(int width, int height) : m_width(width), m_height(height) {}
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    bool GetPixel(std::uint64_t position, std::uint8_t& blue, std::uint8_t& green, std::uint8_t& red) override
    {
        asked.insert(position);
        ++calls;
        if (stopAfter >= 0 && calls > stopAfter)
            return false;
        Colour(position, blue, green, red);
        return true;
    }
    // Sixteen flat colours scattered over the image.
    static void Colour(std::uint64_t position, std::uint8_t& blue, std::uint8_t& green, std::uint8_t& red)
    {
        const int band = static_cast<int>(((position * 2654435761u) >> 12) % 16);
        blue = static_cast<std::uint8_t>(band * 16);
        green = static_cast<std::uint8_t>(255 - band * 13);
        red = static_cast<std::uint8_t>((band * 97) & 0xFF);
    }
    std::set<std::uint64_t> asked;
    long long calls = 0;
    long long stopAfter = -1;

private:
    int m_width, m_height;
};

// A 24-bit map of tilesX x tilesY tiles of 16 x 8 pixels in the four colours of its
// quarters; `absent` tiles are left out.
std::filesystem::path Write24BitMap(const std::filesystem::path& stem, std::uint32_t tilesX,
                                    std::uint32_t tilesY, const std::set<std::size_t>& absent = {})
{
    Top50Header h = top50test::SmallHeader(tilesX, tilesY, 24);
    std::vector<Bytes> tiles;
    const std::size_t plane = 16 * 8;
    for (std::uint32_t t = 0; t < tilesX * tilesY; ++t) {
        Bytes tile(3 * plane);
        const std::uint32_t column = t % tilesX, row = t / tilesX;
        for (std::size_t i = 0; i < plane; ++i) {
            const bool east = column * 2 >= tilesX, south = row * 2 >= tilesY;
            tile[i] = east ? 200 : 20;                                   // red
            tile[plane + i] = south ? 180 : 40;                          // green
            tile[2 * plane + i] = static_cast<std::uint8_t>(60 + i % 4); // blue
        }
        tiles.push_back(absent.count(t) ? Bytes{} : tile);
    }
    return top50test::WriteMap(stem, h, tiles);
}

} // namespace

TEST(NeuralNetQuantizer, LearnsFromEveryRegionAndMapsToTheNearestEntry)
{
    // 40 x 40 pixels: too few to sample, every pixel is learnt from once.
    FunctionImage small(40, 40);
    NeuralNetQuantizer net(16);
    ASSERT_TRUE(net.Learn(small, 0, nullptr, 30));
    EXPECT_EQ(small.calls, 1600);
    EXPECT_EQ(small.asked.size(), 1600u);

    // Sixteen colours into sixteen entries: each maps to an entry of its own close to it
    // (1600 samples are too few for that; NeuQuant needs a few thousand).
    FunctionImage medium(100, 100);
    ASSERT_TRUE(net.Learn(medium, 0, nullptr, 1));
    std::array<std::array<std::uint8_t, 4>, 16> palette{};
    for (auto& e : palette)
        e[3] = 77;
    EXPECT_EQ(net.GetPalette(palette.data(), 0), 16);
    EXPECT_EQ(net.GetPalette(palette.data(), 99), 16);
    EXPECT_EQ(palette[5][3], 77); // the fourth byte is left alone
    std::set<int> used;
    for (int band = 0; band < 16; ++band) {
        std::uint8_t b = 0, g = 0, r = 0;
        std::uint64_t position = 0;
        do {
            FunctionImage::Colour(position++, b, g, r);
        } while (b != band * 16);
        const int index = net.Map(b, g, r);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 16);
        used.insert(index);
        const auto& e = palette[static_cast<std::size_t>(index)];
        EXPECT_LE(std::abs(e[0] - b) + std::abs(e[1] - g) + std::abs(e[2] - r), 24) << band;
    }
    EXPECT_EQ(used.size(), 16u);

    // A large image is sampled with a prime step that reaches every region.
    FunctionImage large(1000, 1000);
    NeuralNetQuantizer sampled(256);
    ASSERT_TRUE(sampled.Learn(large, 0, nullptr, 30));
    EXPECT_EQ(large.calls, 1000000 / 30);
    std::set<std::uint64_t> regions;
    for (std::uint64_t p : large.asked)
        regions.insert(p / 10000);
    EXPECT_EQ(regions.size(), 100u);

    // Reserved colours take the last entries; a stop ends the learning.
    const std::uint8_t reserved[2][3] = {{1, 2, 3}, {250, 251, 252}};
    FunctionImage stopped(100, 100);
    NeuralNetQuantizer withReserved(32);
    ASSERT_TRUE(withReserved.Learn(stopped, 2, reserved, 1));
    std::array<std::array<std::uint8_t, 4>, 32> all{};
    withReserved.GetPalette(all.data(), 32);
    EXPECT_EQ(all[30][0], 1);
    EXPECT_EQ(all[31][2], 252);
    EXPECT_EQ(withReserved.Map(250, 251, 252), 31);
    stopped.stopAfter = 5;
    EXPECT_FALSE(withReserved.Learn(stopped, 0, nullptr, 1));
    NeuralNetQuantizer fresh(8);
    EXPECT_EQ(fresh.GetSize(), 16);
    EXPECT_EQ(fresh.Map(1, 2, 3), -1);
}

TEST(Top50MapQuantizer, ReducesTo4And8Bits)
{
    lvtest::TempDir dir;
    const auto source = Write24BitMap(dir / "rgb", 4, 4);
    const std::string before = lvtest::ReadFileBytes(source);
    struct Case {
        int bits;
        std::uint32_t targetBits;
        int colours;
    } cases[] = {{4, 4, 16}, {5, 8, 32}, {8, 8, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const auto target = dir / ("reduced" + std::to_string(c.bits) + ".mph");
        Top50MapQuantizer quantizer;
        std::vector<unsigned> done;
        ASSERT_TRUE(quantizer.Run(
            source.wstring(), target.wstring(), c.bits, dir.Path().wstring(),
            [](unsigned d, unsigned total, void* user) {
                EXPECT_EQ(total, 16u);
                EXPECT_LE(d, total);
                static_cast<std::vector<unsigned>*>(user)->push_back(d);
                return true;
            },
            &done))
            << quantizer.GetError();
        EXPECT_EQ(quantizer.GetError(), 0);
        ASSERT_FALSE(done.empty());
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
        EXPECT_GE(done.back(), 15u);
        Top50Map map;
        ASSERT_TRUE(map.Open(target.wstring()));
        const Top50Header& h = map.Header();
        EXPECT_EQ(h.bitsPerPixel, c.targetBits);
        EXPECT_EQ(h.colours, c.colours);
        EXPECT_EQ(h.Title(), top50test::SmallHeader(4, 4, 24).Title());
        EXPECT_EQ(h.projection, Top50Header::CYL_UTM); // the georeference is kept
        // Each quarter of the map comes out in a palette colour near its own.
        std::vector<std::uint8_t> tile(h.tileBytes);
        for (std::uint32_t t = 0; t < 16; ++t) {
            ASSERT_EQ(map.ReadTile(tile.data(), h.tileBytes, t % 4, t / 4), h.RawTileSize());
            const int index = c.targetBits == 4 ? tile[0] & 0x0F : tile[0];
            const auto& e = h.palette[static_cast<std::size_t>(index)];
            const int red = t % 4 >= 2 ? 200 : 20, green = t / 4 >= 2 ? 180 : 40;
            EXPECT_LE(std::abs(e[2] - red) + std::abs(e[1] - green) + std::abs(e[0] - 60), 12) << t;
        }
        // The temporary copy had no name: nothing is left in its folder.
        std::vector<std::string> names = FolderNames(dir.Path());
        for (const std::string& n : names)
            EXPECT_TRUE(n.ends_with(".mph") || n.ends_with(".mpr")) << n;
    }
    EXPECT_EQ(lvtest::ReadFileBytes(source), before);

    // An 8-bit map reduced further to 4 bits.
    Top50MapQuantizer quantizer;
    ASSERT_TRUE(quantizer.Run((dir / "reduced8.mph").wstring(), (dir / "again.mph").wstring(), 4, L"",
                              nullptr, nullptr));
    EXPECT_EQ(quantizer.TargetHeader().bitsPerPixel, 4u);
}

TEST(Top50MapQuantizer, ReducesAMapOntoItselfWithAbsentTilesAsBackground)
{
    lvtest::TempDir dir;
    const auto path = Write24BitMap(dir / "self", 2, 2, {1});
    Top50MapQuantizer quantizer;
    ASSERT_TRUE(quantizer.Run(path.wstring(), path.wstring(), 8, L"", nullptr, nullptr))
        << quantizer.GetError();
    Top50Map map;
    ASSERT_TRUE(map.Open(path.wstring()));
    const Top50Header& h = map.Header();
    ASSERT_EQ(h.bitsPerPixel, 8u);
    std::vector<std::uint8_t> tile(h.tileBytes);
    ASSERT_EQ(map.ReadTile(tile.data(), h.tileBytes, 1, 0), h.RawTileSize());
    // The absent tile is white mapped through the new palette: its nearest entry.
    const auto& e = h.palette[tile[0]];
    EXPECT_TRUE(std::all_of(tile.begin(), tile.end(), [&](std::uint8_t v) { return v == tile[0]; }));
    EXPECT_GE(e[0] + e[1] + e[2], 3 * 180);
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"self.mph", "self.mpr"}));
}

// Reduced in place, as after a download: a header that cannot be renamed leaves the
// 24-bit pair as it was, never a 24-bit header over 8-bit tiles.
TEST(Top50MapQuantizer, FailedHeaderInPlaceLeavesTheOldPair)
{
    lvtest::TempDir dir;
    const auto path = Write24BitMap(dir / "self", 2, 2);
    const std::string mph = lvtest::ReadFileBytes(path), mpr = lvtest::ReadFileBytes(dir / "self.mpr");
    Top50MapQuantizer quantizer;
    {
        const lvtest::FileFault fault(lvtest::FileCall::Rename, "self.mph");
        EXPECT_FALSE(quantizer.Run(path.wstring(), path.wstring(), 8, L"", nullptr, nullptr));
        EXPECT_TRUE(fault.Hit());
    }
    EXPECT_EQ(quantizer.GetError(), 6);
    EXPECT_EQ(lvtest::ReadFileBytes(path), mph);
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "self.mpr"), mpr);
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"self.mph", "self.mpr"}));
}

TEST(Top50MapQuantizer, RefusesWhatItCannotReduce)
{
    lvtest::TempDir dir;
    const auto rgb = Write24BitMap(dir / "rgb", 2, 1);
    Top50MapQuantizer eight;
    ASSERT_TRUE(eight.Run(rgb.wstring(), (dir / "eight").wstring(), 8, L"", nullptr, nullptr));
    const auto four = top50test::WriteMap(dir / "four", top50test::SmallHeader(1, 1, 4), {Bytes(64, 0x21)});
    Top50Header grid = top50test::SmallHeader(1, 1, 16);
    grid.content = Top50Header::DHM;
    grid.dhmX = grid.dhmY = 25;
    const auto dhm = top50test::WriteMap(dir / "dhm", grid, {Bytes(256, 0)});
    struct Case {
        const char* name;
        std::wstring source, target;
        int bits, error;
    } cases[] = {
        {"empty source", L"", (dir / "x").wstring(), 8, 1},
        {"empty target", rgb.wstring(), L"", 8, 1},
        {"3 bits", rgb.wstring(), (dir / "x").wstring(), 3, 4},
        {"9 bits", rgb.wstring(), (dir / "x").wstring(), 9, 4},
        {"no such map", (dir / "none.mph").wstring(), (dir / "x").wstring(), 8, 2},
        {"8 bits to 8 bits", (dir / "eight.mph").wstring(), (dir / "x").wstring(), 8, 4},
        {"a 4-bit map", four.wstring(), (dir / "x").wstring(), 4, 4},
        {"an elevation grid", dhm.wstring(), (dir / "x").wstring(), 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Top50MapQuantizer quantizer;
        EXPECT_FALSE(quantizer.Run(c.source, c.target, c.bits, L"", nullptr, nullptr));
        EXPECT_EQ(quantizer.GetError(), c.error);
        EXPECT_FALSE(std::filesystem::exists(dir / "x.mph"));
    }
    EXPECT_STREQ(Top50MapQuantizer::ErrorText(4), L"Unsupported color depth.");
    EXPECT_STREQ(Top50MapQuantizer::ErrorText(5), L"Unsupported map type.");
    EXPECT_STREQ(Top50MapQuantizer::ErrorText(0), L"No error");

    // A temporary folder that does not exist.
    Top50MapQuantizer quantizer;
    EXPECT_FALSE(
        quantizer.Run(rgb.wstring(), (dir / "x").wstring(), 8, (dir / "none").wstring(), nullptr, nullptr));
    EXPECT_EQ(quantizer.GetError(), 10);
}

TEST(Top50MapQuantizer, StopInAnyPassLeavesTheTargetUntouched)
{
    lvtest::TempDir dir;
    const auto source = Write24BitMap(dir / "rgb", 4, 4);
    const auto target = Write24BitMap(dir / "target", 1, 1);
    const std::string mph = lvtest::ReadFileBytes(target), mpr = lvtest::ReadFileBytes(dir / "target.mpr");
    // The copy reports 16 times, the learning a few times more, the writing 16 times.
    for (int stopAt : {1, 10, 17, 20, 40}) {
        SCOPED_TRACE(stopAt);
        struct Count {
            int calls = 0, stopAt = 0;
        } count{0, stopAt};
        Top50MapQuantizer quantizer;
        EXPECT_FALSE(quantizer.Run(
            source.wstring(), target.wstring(), 4, L"",
            [](unsigned, unsigned, void* user) {
                auto* c = static_cast<Count*>(user);
                return ++c->calls < c->stopAt;
            },
            &count));
        EXPECT_EQ(quantizer.GetError(), 13);
        EXPECT_STREQ(quantizer.GetErrorText(), L"Process stopped by user request.");
        EXPECT_EQ(lvtest::ReadFileBytes(target), mph);
        EXPECT_EQ(lvtest::ReadFileBytes(dir / "target.mpr"), mpr);
    }
    EXPECT_EQ(FolderNames(dir.Path()),
              (std::vector<std::string>{"rgb.mph", "rgb.mpr", "target.mph", "target.mpr"}));
}
