// A map whose header asks for a depth no tile can have is refused when it is opened,
// before anything the size of a tile is allocated.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raster/top50/Top50Header.h"
#include "raster/top50/Top50Map.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;

namespace {

// A line "Key:   N kB" of /proc/self/status, in bytes; -1 when it is missing.
long StatusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1)) * 1024;
    }
    return -1;
}

} // namespace

TEST(Top50Map, ImpossibleDepthIsRefusedAtLoad)
{
    // A 3 KB map whose depth of 16,776,968 bits per pixel makes a tile of 16 x 32 pixels
    // 1 GB: refused when it is opened, not after a tile buffer of that size was filled.
    lvtest::TempDir dir;
    Top50Header header = top50test::SmallHeader(1, 1, 8);
    header.tileWidth = 16;
    header.tileHeight = 32;
    header.bitsPerPixel = 16776968;
    header.ComputeDerived();
    EXPECT_GT(header.tileBytes, 1000000000u);
    const Bytes mph = header.WriteBinary();
    lvtest::WriteFileBytes(dir / "deep.mph", std::string(mph.begin(), mph.end()));
    Bytes mpr = Top50TileIndex::Encode({{8, 1000}});
    mpr.resize(1008, 0x55);
    lvtest::WriteFileBytes(dir / "deep.mpr", std::string(mpr.begin(), mpr.end()));
    EXPECT_LT(mph.size() + mpr.size(), 4000u);

    Top50Header parsed;
    EXPECT_FALSE(parsed.Parse(mph.data(), mph.data() + mph.size()));
    for (std::uint32_t depth : {1u, 4u, 8u, 16u, 24u, 32u}) {
        Top50Header ok = header;
        ok.bitsPerPixel = depth;
        EXPECT_TRUE(ok.Validate()) << depth;
    }
    for (std::uint32_t depth : {0u, 2u, 12u, 48u, 64u, 16776968u}) {
        Top50Header bad = header;
        bad.bitsPerPixel = depth;
        EXPECT_FALSE(bad.Validate()) << depth;
    }

    // Opening the map, and the tile buffer lvtool's top50-tile makes for an open one, stay
    // far below the size of one such tile. The peak is set back to the present size first
    // (writing 5 to clear_refs), so the growth counts, not what earlier tests used.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusBytes("VmRSS");
    {
        Top50Map map;
        EXPECT_FALSE(map.Open((dir / "deep.mph").wstring()));
        std::vector<std::uint8_t> tile(map.IsOpen() ? map.Header().tileBytes : 0);
        if (!tile.empty())
            map.ReadTile(tile.data(), static_cast<std::uint32_t>(tile.size()), 0, 0);
    }
    EXPECT_LT(StatusBytes("VmHWM") - before, 100L << 20);

    const std::string command = "'" + lvtest::LvtoolPath() + "' top50-tile '" + (dir / "deep.mph").string() +
                                "' 0 0 '" + (dir / "t.png").string() + "' 2>/dev/null";
    EXPECT_EQ(lvtest::RunCommand(command), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "t.png"));
}
