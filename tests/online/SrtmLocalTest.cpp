/*
 * Checks how elevations are read from a folder of square height tiles: which files count as tiles,
 * how a value is interpolated, what a missing sample does and how many tiles stay mapped. Each
 * test writes its tiles into a temporary folder first, then builds an Srtm3Local or Srtm1Local on
 * that folder and asks it for positions. The heights come from small functions of row and column,
 * so the expected elevation can be calculated instead of looked up.
 */
#include "online/SrtmLocal.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/NativePath.h"
#include "support/TestSupport.h"

namespace {

// Sample (row from the north, column from the west) → height.
using Heights = std::function<int16_t(unsigned row, unsigned column)>;

// Writes n × n samples row by row from the north, each row from the west, two bytes per sample
// with the high byte first.
void WriteTile(const std::filesystem::path& path, unsigned n, const Heights& heights)
{
    std::string bytes(std::size_t{n} * n * 2, '\0');
    for (unsigned row = 0; row < n; ++row) {
        for (unsigned column = 0; column < n; ++column) {
            // Going through uint16_t keeps the bit pattern of negative heights: -20 becomes 0xFFEC
            // and is stored as FF EC.
            const auto value = static_cast<uint16_t>(heights(row, column));
            const std::size_t at = (std::size_t{row} * n + column) * 2;
            bytes[at] = static_cast<char>(value >> 8);
            bytes[at + 1] = static_cast<char>(value & 0xFF);
        }
    }
    lvtest::WriteFileBytes(path, bytes);
}

Heights Flat(int16_t value)
{
    return [value](unsigned, unsigned) { return value; };
}

// Height 10·row + column: every cell has its own corners.
int16_t Ramp(unsigned row, unsigned column)
{
    // The remainder keeps large tiles within int16_t: the last sample of a one-second tile, row
    // 3600 and column 3600, would be 39600. Three-second tiles end at 13200 and never wrap, so the
    // ramp is linear all over them.
    return static_cast<int16_t>((10 * row + column) % 30000);
}

std::wstring Folder(const lvtest::TempDir& dir)
{
    return WidePath(dir.Path());
}

TEST(SrtmLocalTest, TileNamesAndSizesDecideIndex)
{
    // South and west give negative degrees, and letters count in either case. The number of digits
    // is fixed, so "N47E11.hgt" is refused.
    struct Row {
        const char* name;
        bool tile;
        int latitude, longitude;
    } rows[] = {
        {"N47E011.hgt", true, 47, 11},  {"s05w072.HGT", true, -5, -72}, {"S90E000.hgt", true, -90, 0},
        {"n00w180.Hgt", true, 0, -180}, {"N47E011.hg", false, 0, 0},    {"N47E011.hgt.zip", false, 0, 0},
        {"X47E011.hgt", false, 0, 0},   {"N4aE011.hgt", false, 0, 0},   {"N47E11.hgt", false, 0, 0},
        {"N47E011_hgt", false, 0, 0},   {"readme.txt", false, 0, 0},    {"N47+011.hgt", false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int latitude = 0, longitude = 0;
        EXPECT_EQ(SrtmLocal::ParseTileName(row.name, latitude, longitude), row.tile);
        if (row.tile) {
            EXPECT_EQ(latitude, row.latitude);
            EXPECT_EQ(longitude, row.longitude);
        }
    }

    lvtest::TempDir dir;
    WriteTile(dir / "N47E011.hgt", Srtm3Local::kSamples, Flat(500));
    WriteTile(dir / "s05w072.HGT", Srtm3Local::kSamples, Flat(-20));
    WriteTile(dir / "N47E011.hgt.zip", Srtm3Local::kSamples, Flat(1));
    lvtest::WriteFileBytes(dir / "readme.txt", "tiles");
    lvtest::WriteFileBytes(dir / "N48E011.hgt", std::string(1000, '\0')); // wrongly sized
    // A folder with a proper tile name must not count as a tile.
    std::filesystem::create_directory(dir / "N49E011.hgt");
    // Separators at the end of the folder name, of either kind and in any number, are dropped: all
    // three spellings report the same folder and find the same tiles.
    for (const std::wstring& folder : {Folder(dir), Folder(dir) + L"/", Folder(dir) + L"\\//"}) {
        Srtm3Local srtm3(folder, 4);
        EXPECT_EQ(srtm3.GetTileCount(), 2u);
        EXPECT_EQ(srtm3.GetFolder(), Folder(dir));
        EXPECT_TRUE(srtm3.IsAvailable());
        double elevation = 0;
        EXPECT_TRUE(srtm3.GetElevation(elevation, 47.5, 11.5));
        EXPECT_EQ(elevation, 500);
        // A tile is named after its south-west corner: s05w072 covers latitudes -5 to -4 and
        // longitudes -72 to -71, so this is its middle.
        EXPECT_TRUE(srtm3.GetElevation(elevation, -4.5, -71.5));
        EXPECT_EQ(elevation, -20);
        // This position belongs to N48E011.hgt, which was left out for its size.
        EXPECT_FALSE(srtm3.GetElevation(elevation, 48.5, 11.5));
    }
    // A three-second tile is no one-second tile.
    Srtm1Local srtm1(Folder(dir), 4);
    EXPECT_EQ(srtm1.GetTileCount(), 0u);
    EXPECT_FALSE(srtm1.IsAvailable());
    Srtm3Local none(L"", 4);
    EXPECT_FALSE(none.IsAvailable());
    // A folder that does not exist gives an unavailable source rather than an exception.
    Srtm3Local missing(Folder(dir) + L"/absent", 4);
    EXPECT_FALSE(missing.IsAvailable());
}

TEST(SrtmLocalTest, InterpolatesBetweenFourSamples)
{
    lvtest::TempDir dir;
    const unsigned n = Srtm3Local::kSamples;
    WriteTile(dir / "N47E011.hgt", n, Ramp);
    WriteTile(dir / "N46E011.hgt", n, Flat(46));
    Srtm3Local srtm(Folder(dir), 4);
    // The ramp is linear in row and column, so interpolating between four samples must give this
    // formula's value between the samples as well as on them.
    auto ramp = [n](double latitude, double longitude) {
        // Rows count from the north; the tile's north edge is 48°.
        const double row = (48 - latitude) * (n - 1);
        const double column = (longitude - 11) * (n - 1);
        return 10 * row + column;
    };
    // Neighbouring tiles share an edge, and the first two rows show which one answers: 47.0 still
    // belongs to tile 47, whose row 1200 gives 12000, and just below it tile 46 gives its flat 46.
    // The fourth row lies at row 599.75 and column 600.75, which makes 6598.25.
    struct Row {
        double latitude, longitude;
        double expected;
    } rows[] = {
        {47.0, 11.0, ramp(47.0, 11.0)}, // the southern row of tile 47
        {46.99999, 11.0, 46},           // the northern row of tile 46
        {47.5, 11.5, ramp(47.5, 11.5)}, // on a sample
        {47.5 + 0.25 / 1200, 11.5 + 0.75 / 1200, ramp(47.5 + 0.25 / 1200, 11.5 + 0.75 / 1200)},
        {47.999, 11.999, ramp(47.999, 11.999)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.latitude << "," << row.longitude);
        double elevation = 0;
        ASSERT_TRUE(srtm.GetElevation(elevation, row.latitude, row.longitude));
        EXPECT_NEAR(elevation, row.expected, 1e-6);
    }
    // Positions that are not on the globe give no tile key at all.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Cut to 16 bits, a degree that is 65536 off would turn into 47 or 11 again and find the tile
    // by mistake.
    const double off[][2] = {
        {nan, 11.5}, {47.5, nan}, {47.5 + 65536, 11.5}, {47.5, 11.5 - 65536}, {-90.5, 0}};
    for (const auto& position : off) {
        double elevation = 0;
        EXPECT_FALSE(srtm.GetElevation(elevation, position[0], position[1]));
    }
}

TEST(SrtmLocalTest, VoidCornerLeavesCellWithoutValue)
{
    lvtest::TempDir dir;
    const unsigned n = Srtm3Local::kSamples;
    // The cell whose south-west sample is row 600, column 600 (from the north): 47.5°, 11.5°.
    for (const auto& corner : {std::pair{600u, 600u}, {600u, 601u}, {599u, 600u}, {599u, 601u}}) {
        // Each turn overwrites the same file with the void at another corner of the cell, and a
        // new object then reads it.
        WriteTile(dir / "N47E011.hgt", n, [corner](unsigned row, unsigned column) {
            return row == corner.first && column == corner.second ? SrtmLocal::kVoid : int16_t{100};
        });
        Srtm3Local srtm(Folder(dir), 4);
        double elevation = -1;
        // The position falls exactly on the south-west sample, yet a void at any corner refuses
        // it, even one that would carry no weight.
        EXPECT_FALSE(srtm.GetElevation(elevation, 47.5, 11.5));
        EXPECT_FALSE(srtm.GetElevation(elevation, 47.5 + 0.5 / 1200, 11.5 + 0.5 / 1200));
        // A failed read leaves the caller's value as it was.
        EXPECT_EQ(elevation, -1);
        // Only the cell at the void is lost: this position lies at row 900, column 300 of the same
        // tile.
        EXPECT_TRUE(srtm.GetElevation(elevation, 47.25, 11.25));
    }
}

TEST(SrtmLocalTest, MappedTilesStayWithinLimit)
{
    lvtest::TempDir dir;
    const unsigned n = Srtm3Local::kSamples;
    // Each tile has its own height, so the value read tells which tile answered.
    for (int i = 0; i < 9; ++i) {
        const std::string name = "N40E00" + std::to_string(i) + ".hgt";
        WriteTile(dir / name, n, Flat(static_cast<int16_t>(100 + i)));
    }
    Srtm3Local srtm(Folder(dir), 4);
    EXPECT_EQ(srtm.GetMappedCount(), 0u); // nothing is mapped before it is read
    double elevation = 0;
    // Five tiles in turn under a limit of four: the one that left use last is still
    // mapped when its turn comes, so each tile is mapped once.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(srtm.GetElevation(elevation, 40.5, i + 0.5));
            EXPECT_EQ(elevation, 100 + i);
            // The count grows from 1 to 4 with the first four tiles and then stays at the limit.
            EXPECT_EQ(srtm.GetMappedCount(), std::min<size_t>(4, round * 5 + i + 1));
        }
    }
    // Five tiles were mapped for fifteen reads: four are in use and the fifth is kept.
    EXPECT_EQ(srtm.GetKeptCount(), 1u);
    EXPECT_EQ(srtm.GetMapsMade(), 5u);
    // Four more: as many kept as in use; the least recently used beyond them is unmapped
    // and mapped again when read.
    for (int i = 5; i < 9; ++i)
        ASSERT_TRUE(srtm.GetElevation(elevation, 40.5, i + 0.5));
    // Nine tiles have been mapped by now, but four in use and four kept make eight, so one was
    // unmapped.
    EXPECT_EQ(srtm.GetMappedCount(), 4u);
    EXPECT_EQ(srtm.GetKeptCount(), 4u);
    EXPECT_EQ(srtm.GetMapsMade(), 9u);
    // Tile 0 was read longest ago and is the one that was unmapped, so reading it makes the tenth
    // map. Another tile drops out in exchange and the kept count stays at 4.
    ASSERT_TRUE(srtm.GetElevation(elevation, 40.5, 0.5));
    EXPECT_EQ(elevation, 100);
    EXPECT_EQ(srtm.GetMapsMade(), 10u);
    EXPECT_EQ(srtm.GetKeptCount(), 4u);

    // Unlimited: every tile read stays mapped.
    Srtm3Local unlimited(Folder(dir), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(unlimited.GetElevation(elevation, 40.5, i + 0.5));
    EXPECT_EQ(unlimited.GetMappedCount(), 5u);
    EXPECT_EQ(unlimited.GetKeptCount(), 0u);
}

TEST(SrtmLocalTest, DuplicateCellResolvesByName)
{
    lvtest::TempDir dir;
    const unsigned n = Srtm3Local::kSamples;
    // Written before its upper-case twin: if the file written last won, the answer would be 1.
    // Both names can exist only where the file system tells case apart.
    WriteTile(dir / "n47e011.hgt", n, Flat(2));
    WriteTile(dir / "N47E011.hgt", n, Flat(1));
    Srtm3Local srtm(Folder(dir), 4);
    EXPECT_EQ(srtm.GetTileCount(), 1u);
    double elevation = 0;
    ASSERT_TRUE(srtm.GetElevation(elevation, 47.5, 11.5));
    EXPECT_EQ(elevation, 2); // "n…" sorts after "N…"
}

TEST(SrtmLocalTest, OneSecondTilesAndChangedFiles)
{
    lvtest::TempDir dir;
    WriteTile(dir / "S01W001.hgt", Srtm1Local::kSamples, Ramp);
    Srtm1Local srtm(Folder(dir), 4);
    EXPECT_EQ(srtm.GetName(), L"SRTM1 offline data");
    EXPECT_DOUBLE_EQ(srtm.GetResolution(), 1.0 / 3600);
    double elevation = 0;
    ASSERT_TRUE(srtm.GetElevation(elevation, -0.5, -0.5));
    // The middle of the tile is row 1800 and column 1800, so the ramp gives 19800, below the 30000
    // at which it wraps.
    EXPECT_NEAR(elevation, 10 * 1800 + 1800, 1e-9);

    // A tile cut short after the scan is not read.
    WriteTile(dir / "N10E010.hgt", Srtm1Local::kSamples, Flat(7));
    // Made while the file still has its full size, so the tile is in the index when the file
    // shrinks.
    Srtm1Local later(Folder(dir), 4);
    std::filesystem::resize_file(dir / "N10E010.hgt", 1000);
    // The size has to be checked again when the tile is read, because touching a mapping beyond
    // the end of its file raises SIGBUS.
    EXPECT_FALSE(later.GetElevation(elevation, 10.5, 10.5));
    EXPECT_EQ(later.GetMappedCount(), 0u);
}

} // namespace
