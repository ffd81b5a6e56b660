/*
 * Saves a small image, then tries to replace it under file size limits that cut the write short,
 * and compares the file byte for byte after each attempt. At the end the same save without a limit
 * must succeed and load back with equal pixels.
 */
#include "raster/ImageFileExport.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

// A write that fails part-way (a full disk) keeps the old image whole and leaves no
// temporary file behind; FreeImage itself does not notice short writes.
TEST(ImageFileExport, FailedSaveKeepsTheOldImage)
{
    lvtest::TempDir dir;
    TileBitmap old;
    old.width = old.height = 8;
    old.bgr.assign(8 * 8 * 3, 0x40);
    const std::filesystem::path png = dir / "area.png";
    ASSERT_TRUE(SaveImageFile(old, png.wstring()));
    const std::string before = lvtest::ReadFileBytes(png);
    // Noise hardly compresses, so the PNG outgrows even the largest limit; the size check against
    // 2048 near the end confirms it.
    TileBitmap noise;
    noise.width = noise.height = 256;
    noise.bgr.resize(256 * 256 * 3);
    for (size_t i = 0; i < noise.bgr.size(); ++i)
        noise.bgr[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    for (rlim_t limit : {rlim_t{0}, rlim_t{1024}, rlim_t{2048}}) {
        SCOPED_TRACE(limit);
        bool saved = true;
        {
            // The limit ends with this block, before the results are checked.
            lvtest::FileSizeLimit full(limit);
            saved = SaveImageFile(noise, png.wstring());
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(lvtest::ReadFileBytes(png), before);
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            ++entries;
        // The one entry is area.png itself; a leftover temporary file would make it two.
        EXPECT_EQ(entries, 1);
    }
    ASSERT_GT(lvtest::ReadFileBytes(png).size(), 0u);
    ASSERT_TRUE(SaveImageFile(noise, png.wstring()));
    ASSERT_GT(lvtest::ReadFileBytes(png).size(), 2048u);
    TileBitmap back;
    ASSERT_TRUE(LoadImageFile(png.wstring(), back));
    EXPECT_EQ(back.bgr, noise.bgr);
}
