/*
 * Saves a one-tile picture as PNG at three depths, then tries to replace it under a file size
 * limit and compares the bytes on disk before and after.
 */
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "raster/top50/Top50TileImage.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;

// A disk that fills up while a PNG is written: the save fails and the PNG that was
// there stays as it was, with no temporary file left beside it.
TEST(Top50TileImage, FailedWriteKeepsTheOldFile)
{
    lvtest::TempDir dir;
    const std::filesystem::path png = dir / "tile.png";
    for (std::uint32_t bits : {8u, 16u, 24u}) {
        SCOPED_TRACE(bits);
        const Top50Header header = top50test::SmallHeader(1, 1, bits);
        Bytes tile(header.RawTileSize());
        for (std::size_t i = 0; i < tile.size(); ++i)
            tile[i] = static_cast<std::uint8_t>(i * 131 + bits);
        ASSERT_TRUE(Top50TileImage::SavePng(header, tile.data(), tile.size(), png.wstring()));
        const std::string good = lvtest::ReadFileBytes(png);
        ASSERT_GT(good.size(), 64u);

        // Every byte changes, so a PNG that was replaced after all could not pass for the old one.
        for (std::uint8_t& b : tile)
            b = static_cast<std::uint8_t>(b ^ 0xA5);
        for (rlim_t limit : {rlim_t{0}, rlim_t{40}}) {
            SCOPED_TRACE(limit);
            // Starts as true so that only a false returned by SavePng passes.
            bool saved = true;
            {
                // The limit ends with this block, before the checks read files and the next save
                // runs.
                lvtest::FileSizeLimit full(limit);
                saved = Top50TileImage::SavePng(header, tile.data(), tile.size(), png.wstring());
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(lvtest::ReadFileBytes(png), good);
            int entries = 0;
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
                ++entries;
            // The one entry is tile.png itself.
            EXPECT_EQ(entries, 1);
        }
        // The same save succeeds without the limit, which shows that the limit caused the
        // failures.
        ASSERT_TRUE(Top50TileImage::SavePng(header, tile.data(), tile.size(), png.wstring()));
        EXPECT_NE(lvtest::ReadFileBytes(png), good);
        std::filesystem::remove(png);
    }
}
