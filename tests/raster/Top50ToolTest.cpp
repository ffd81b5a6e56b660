// lvtool's top50-info and top50-tile, and the PNG a tile becomes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "raster/Top50Header.h"
#include "support/TestSupport.h"
#include "tests/raster/Top50TestUtil.h"

using top50test::Bytes;

namespace {

// unique_ptr calls this only for a non-null bitmap, so a failed load unloads nothing.
struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// Runs the tool through the shell and returns its exit status: 0 for success, 1 for a file or tile
// it cannot deliver, 2 for wrong usage. Error text is discarded, so output holds standard output
// alone. The arguments are pasted in as they are, so callers put quotes round paths.
int Lvtool(const std::string& args, std::string* output = nullptr)
{
    return lvtest::RunCommand("'" + lvtest::LvtoolPath() + "' " + args + " 2>/dev/null", output);
}

} // namespace

TEST(Top50Tool, InfoPrintsTheHeaderAndItsIdentity)
{
    std::string out;
    ASSERT_EQ(Lvtool("top50-info '" + lvtest::DataPath("raster/sample.mpr").string() + "'", &out), 0);
    // Each entry ends with its newline, so a longer value cannot match by its beginning. The title
    // is split into two literals because b and e are hex digits and would otherwise be read as
    // part of the escape \x9C.
    for (const char* line :
         {"identity\t40409D4B\n",
          "title\tSample \xC3\x9C"
          "bersicht\n",
          "tiles\t2\t2\n", "tile_size\t32\t16\n", "projection\t2\n", "metres_per_pixel\t2\t2\n",
          "ref_point\t16\t8\t2\t2\t500000\t5300000\n", "colour\t2\t200\t30\t30\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "in:\n" << out;
    }
    std::string text;
    ASSERT_EQ(Lvtool("top50-info '" + lvtest::DataPath("raster/text-header.mph").string() + "'", &text), 0);
    EXPECT_NE(text.find("px_per_mm\t11.81\n"), std::string::npos) << text;
    EXPECT_EQ(Lvtool("top50-info /nonexistent/x.mph"), 1);
    EXPECT_EQ(Lvtool("top50-info"), 2);
}

TEST(Top50Tool, TileBecomesAPngOfItsPixels)
{
    lvtest::TempDir dir;
    for (std::uint32_t bits : {4u, 8u, 16u, 24u}) {
        SCOPED_TRACE(bits);
        const Top50Header header = top50test::SmallHeader(2, 1, bits);
        Bytes tile(header.RawTileSize());
        // Starts 11, 48, 85. As 37 is odd, any 256 bytes in a row all differ, so a pixel taken
        // from a neighbouring place shows up.
        for (std::size_t i = 0; i < tile.size(); ++i)
            tile[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const std::string stem = "map" + std::to_string(bits);
        // The second tile is stored empty, which gives the failing request below something to ask
        // for.
        top50test::WriteMap(dir / stem, header, {tile, {}});
        const std::string png = (dir / (stem + ".png")).string();
        ASSERT_EQ(Lvtool("top50-tile '" + (dir / (stem + ".mph")).string() + "' 0 0 '" + png + "'"), 0);
        // Column 1 is the empty tile, so the tool must fail. It names the same PNG, so the load
        // that follows also shows that the failure left the first image in place.
        EXPECT_EQ(Lvtool("top50-tile '" + (dir / (stem + ".mph")).string() + "' 1 0 '" + png + "'"), 1);

        Bitmap bitmap(FreeImage_Load(FIF_PNG, png.c_str(), PNG_DEFAULT));
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(FreeImage_GetWidth(bitmap.get()), 16u);
        ASSERT_EQ(FreeImage_GetHeight(bitmap.get()), 8u);
        for (unsigned y = 0; y < 8; ++y) {
            for (unsigned x = 0; x < 16; ++x) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                const unsigned line = 7 - y; // bitmaps count lines from the bottom
                if (bits == 4 || bits == 8) {
                    // At 4 bits a row of 16 pixels takes 8 bytes, and the low half of a byte is
                    // the left pixel: the first byte, 0x0B, gives 11 and then 0.
                    const unsigned byte = bits == 8 ? tile[y * 16 + x] : tile[y * 8 + x / 2];
                    const unsigned expected = bits == 8 ? byte : (x % 2 ? byte >> 4 : byte & 0x0F);
                    BYTE index = 0;
                    ASSERT_TRUE(FreeImage_GetPixelIndex(bitmap.get(), x, line, &index));
                    EXPECT_EQ(index, expected);
                    // The first 16 palette entries are steps of 17, so index 15 has green 255.
                    // Higher indexes are left unchecked.
                    if (expected < 16) {
                        EXPECT_EQ(FreeImage_GetPalette(bitmap.get())[expected].rgbGreen, expected * 17);
                    }
                } else if (bits == 16) {
                    ASSERT_EQ(FreeImage_GetImageType(bitmap.get()), FIT_UINT16);
                    const auto* row =
                        reinterpret_cast<const WORD*>(FreeImage_GetScanLine(bitmap.get(), line));
                    // Samples are little-endian: the first pixel is 11 + 48 * 256 = 12299.
                    EXPECT_EQ(row[x], tile[2 * (y * 16 + x)] | tile[2 * (y * 16 + x) + 1] << 8);
                } else {
                    RGBQUAD c{};
                    ASSERT_TRUE(FreeImage_GetPixelColor(bitmap.get(), x, line, &c));
                    // At 24 bits the tile holds three planes of 16 x 8 = 128 bytes, red, then
                    // green, then blue. Pixel 0 therefore takes bytes 0, 128 and 256.
                    EXPECT_EQ(c.rgbRed, tile[y * 16 + x]);
                    EXPECT_EQ(c.rgbGreen, tile[128 + y * 16 + x]);
                    EXPECT_EQ(c.rgbBlue, tile[256 + y * 16 + x]);
                }
            }
        }
    }
    // Too few arguments, or a column that is not a number, count as wrong usage and give 2, not
    // the 1 of a failed read.
    EXPECT_EQ(Lvtool("top50-tile x.mph 0"), 2);
    EXPECT_EQ(Lvtool("top50-tile x.mph a 0 out.png"), 2);
}
