// The tile cache of a Top50 map.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "raster/top50/Top50Cache.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;

namespace {

// A map that counts how often each tile is read.
class CountingMap : public Top50Map {
public:
    std::uint32_t ReadTile(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t column,
                           std::uint32_t row) override
    {
        // Counted before the base class reads, so a read that fails counts as well.
        ++reads[{column, row}];
        return Top50Map::ReadTile(buffer, bufferSize, column, row);
    }
    int Reads(std::uint32_t column, std::uint32_t row) { return reads[{column, row}]; }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> reads;
};

// 8-bit tiles whose every byte is the tile's number; tile 3 absent.
std::unique_ptr<CountingMap> NumberedMap(const lvtest::TempDir& dir)
{
    const Top50Header header = top50test::SmallHeader(3, 2, 8);
    std::vector<Bytes> tiles;
    // The number is column + 3 * row, so tile 3 is column 0 of row 1. Empty bytes mark it as
    // absent.
    for (std::uint8_t i = 0; i < 6; ++i)
        tiles.push_back(i == 3 ? Bytes() : Bytes(header.RawTileSize(), i));
    const auto mph = top50test::WriteMap(dir / "numbered", header, tiles);
    auto map = std::make_unique<CountingMap>();
    // ASSERT_TRUE cannot be used here: it returns without a value, and this function returns a
    // map.
    EXPECT_TRUE(map->Open(mph.wstring()));
    return map;
}

} // namespace

TEST(Top50Cache, KeepsTheMostRecentTiles)
{
    lvtest::TempDir dir;
    auto owned = NumberedMap(dir);
    // Stays valid after the move below, since the cache then owns the same object; the test needs
    // it to see the counts.
    CountingMap* map = owned.get();
    Top50Cache cache(std::move(owned), 2); // below the least: 4
    EXPECT_EQ(cache.Capacity(), 4u);
    // Five tiles for four places: the fifth pushes out the first, (0, 0).
    const std::pair<std::uint32_t, std::uint32_t> five[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}};
    for (const auto& [column, row] : five) {
        const auto tile = cache.GetTile(column, row);
        if (column == 0 && row == 1) {
            EXPECT_TRUE(tile.empty());
            continue;
        }
        ASSERT_EQ(tile.size(), map->Header().tileBytes);
        EXPECT_EQ(tile[5], column + 3 * row);
    }
    // The absent tile takes up a place like the others, or (0, 0) would still be here and not be
    // read twice.
    EXPECT_EQ(cache.Size(), 4u);
    // The absent tile failed and is not read again while it stays.
    EXPECT_TRUE(cache.GetTile(0, 1).empty());
    EXPECT_EQ(map->Reads(0, 1), 1);
    // The last four answer from the cache; the first was dropped and is read again.
    for (const auto& [column, row] : {std::pair{1u, 0u}, std::pair{2u, 0u}, std::pair{1u, 1u}})
        EXPECT_EQ(cache.GetTile(column, row)[0], column + 3 * row);
    EXPECT_EQ(cache.GetTile(0, 0)[0], 0);
    EXPECT_EQ(map->Reads(0, 0), 2);
    EXPECT_EQ(map->Reads(1, 0), 1);
    EXPECT_EQ(map->Reads(2, 0), 1);
    EXPECT_EQ(map->Reads(1, 1), 1);
    // Outside the grid: none.
    EXPECT_TRUE(cache.GetTile(3, 0).empty());

    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.GetTile(1, 0)[0], 1);
    // Clear drops the tiles but keeps the map, so the tile is read a second time.
    EXPECT_EQ(map->Reads(1, 0), 2);
}

TEST(Top50Cache, AttachAndDetach)
{
    lvtest::TempDir dir;
    Top50Cache cache(nullptr, 8);
    EXPECT_EQ(cache.GetMap(), nullptr);
    EXPECT_TRUE(cache.GetTile(0, 0).empty());
    std::unique_ptr<Top50Map> closed = std::make_unique<Top50Map>();
    // std::move is only a cast, so the pointer survives a refusal as long as Attach takes it by
    // reference and moves from it on success alone. A parameter taken by value would leave it null
    // here.
    EXPECT_FALSE(cache.Attach(std::move(closed)));
    EXPECT_NE(closed, nullptr); // refused: still the caller's

    std::unique_ptr<Top50Map> map = NumberedMap(dir);
    Top50Map* raw = map.get();
    ASSERT_TRUE(cache.Attach(std::move(map)));
    EXPECT_EQ(cache.GetMap(), raw);
    std::unique_ptr<Top50Map> second = top50test::OpenMap(dir / "numbered.mph");
    // Refused although the map is open: the cache already has one, which must be detached first.
    EXPECT_FALSE(cache.Attach(std::move(second)));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(cache.GetTile(2, 1)[0], 5);
    EXPECT_EQ(cache.Size(), 1u);

    std::unique_ptr<Top50Map> back = cache.Detach();
    EXPECT_EQ(back.get(), raw);
    EXPECT_EQ(cache.Size(), 0u);
    // This tile was in the cache just before; Detach drops the tiles with the map, so none
    // outlives it.
    EXPECT_TRUE(cache.GetTile(2, 1).empty());
}
