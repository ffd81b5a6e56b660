// lvtool's Top50 commands: header fields, georeference and conversions, and the PNG a tile
// or a whole map becomes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "raster/top50/Top50Header.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;

namespace {

// Lets a Bitmap free itself when a failed ASSERT leaves the test early.
struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// Runs lvtool; its standard output replaces `output`.
int Lvtool(const std::string& args, std::string* output = nullptr)
{
    if (output)
        output->clear();
    // A shell runs this line, so callers quote their own paths and may put a redirection such as
    // "< file" in args. Error messages are dropped; the tests go by the exit status and standard
    // output.
    return lvtest::RunCommand("'" + lvtest::LvtoolPath() + "' " + args + " 2>/dev/null", output);
}

} // namespace

TEST(Top50Tool, InfoPrintsTheHeaderAndItsIdentity)
{
    std::string out;
    ASSERT_EQ(Lvtool("top50-info '" + lvtest::DataPath("raster/sample.mpr").string() + "'", &out), 0);
    // Each line is searched for on its own, so neither the order nor additional lines matter. The
    // title is in UTF-8, and its literal is split after \x9C because the "be" that follows would
    // otherwise be read as more hex digits.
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
    // The exit status tells failures apart: 1 for a file that cannot be read, 2 for a command line
    // that is incomplete.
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
        for (std::size_t i = 0; i < tile.size(); ++i)
            tile[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const std::string stem = "map" + std::to_string(bits);
        // The second tile is empty and so absent from the map, which is why asking for column 1
        // below must end with status 1.
        top50test::WriteMap(dir / stem, header, {tile, {}});
        const std::string png = (dir / (stem + ".png")).string();
        ASSERT_EQ(Lvtool("top50-tile '" + (dir / (stem + ".mph")).string() + "' 0 0 '" + png + "'"), 0);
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
                    // At 4 bits a byte holds two pixels, so a line of 16 pixels takes 8 bytes and
                    // line y starts at y * 8.
                    const unsigned byte = bits == 8 ? tile[y * 16 + x] : tile[y * 8 + x / 2];
                    // The left pixel of a pair is in the low half of the byte. The first byte is
                    // 11 (0x0B), so pixel 0 has index 11 and pixel 1 has index 0.
                    const unsigned expected = bits == 8 ? byte : (x % 2 ? byte >> 4 : byte & 0x0F);
                    BYTE index = 0;
                    ASSERT_TRUE(FreeImage_GetPixelIndex(bitmap.get(), x, line, &index));
                    EXPECT_EQ(index, expected);
                    // SmallHeader sets only 16 colours, while an 8-bit index can be as high as
                    // 255, so colours are compared for the first 16 only. Index 11 must be grey 11
                    // * 17 = 187.
                    if (expected < 16) {
                        EXPECT_EQ(FreeImage_GetPalette(bitmap.get())[expected].rgbGreen, expected * 17);
                    }
                } else if (bits == 16) {
                    ASSERT_EQ(FreeImage_GetImageType(bitmap.get()), FIT_UINT16);
                    const auto* row =
                        reinterpret_cast<const WORD*>(FreeImage_GetScanLine(bitmap.get(), line));
                    // Samples are stored low byte first: the first two bytes, 11 and 48, make 11 +
                    // 48 * 256 = 12299.
                    EXPECT_EQ(row[x], tile[2 * (y * 16 + x)] | tile[2 * (y * 16 + x) + 1] << 8);
                } else {
                    RGBQUAD c{};
                    ASSERT_TRUE(FreeImage_GetPixelColor(bitmap.get(), x, line, &c));
                    // A 24-bit tile holds three planes one after the other, each of 16 * 8 = 128
                    // bytes: red, green, blue. Pixel (1, 0) is therefore made of bytes 1, 129 and
                    // 257.
                    EXPECT_EQ(c.rgbRed, tile[y * 16 + x]);
                    EXPECT_EQ(c.rgbGreen, tile[128 + y * 16 + x]);
                    EXPECT_EQ(c.rgbBlue, tile[256 + y * 16 + x]);
                }
            }
        }
    }
    // Too few arguments and a column that is not a number both count as wrong usage, status 2.
    EXPECT_EQ(Lvtool("top50-tile x.mph 0"), 2);
    EXPECT_EQ(Lvtool("top50-tile x.mph a 0 out.png"), 2);
}

TEST(Top50Tool, ImageIsTheTilesSideBySide)
{
    lvtest::TempDir dir;
    for (std::uint32_t bits : {4u, 8u, 16u, 24u}) {
        SCOPED_TRACE(bits);
        const Top50Header header = top50test::SmallHeader(3, 2, bits);
        std::vector<Bytes> tiles;
        for (std::size_t t = 0; t < 6; ++t) {
            // Tile 4, at column 1 of row 1, is left empty to put a gap in the picture.
            Bytes tile(t == 4 ? 0 : header.RawTileSize());
            // Both the step and the start depend on t, so a tile put in the wrong place shows:
            // byte 1 is 3 in tile 0 but 5 in tile 1.
            for (std::size_t i = 0; i < tile.size(); ++i)
                tile[i] = static_cast<std::uint8_t>(i * (t + 3) + t);
            tiles.push_back(tile);
        }
        const std::string stem = (dir / ("map" + std::to_string(bits))).string();
        top50test::WriteMap(stem, header, tiles);
        ASSERT_EQ(Lvtool("top50-image '" + stem + ".mph' '" + stem + ".png'"), 0);
        Bitmap image(FreeImage_Load(FIF_PNG, (stem + ".png").c_str(), PNG_DEFAULT));
        ASSERT_TRUE(image);
        ASSERT_EQ(FreeImage_GetWidth(image.get()), 48u);
        ASSERT_EQ(FreeImage_GetHeight(image.get()), 16u);
        const unsigned pixelBytes = FreeImage_GetBPP(image.get()) / 8;
        for (unsigned t = 0; t < 6; ++t) {
            SCOPED_TRACE(t);
            const unsigned column = t % 3, row = t / 3;
            const std::string png = stem + "-" + std::to_string(t) + ".png";
            // Stays null for the absent tile, and the comparison below then expects zeros. For the
            // others, the PNG from top50-tile is the reference, so one comparison of raw line
            // bytes serves all depths.
            Bitmap tile;
            if (t != 4) {
                ASSERT_EQ(Lvtool("top50-tile '" + stem + ".mph' " + std::to_string(column) + " " +
                                 std::to_string(row) + " '" + png + "'"),
                          0);
                tile.reset(FreeImage_Load(FIF_PNG, png.c_str(), PNG_DEFAULT));
                ASSERT_TRUE(tile);
                ASSERT_EQ(FreeImage_GetBPP(tile.get()) / 8, pixelBytes);
            }
            for (unsigned y = 0; y < 8; ++y) {
                const BYTE* line = FreeImage_GetScanLine(image.get(), static_cast<int>(15 - (row * 8 + y)));
                // Cuts this tile's share out of the wide line: column 1 runs from pixel 16 up to,
                // but not including, pixel 32.
                const Bytes got(line + column * 16 * pixelBytes, line + (column + 1) * 16 * pixelBytes);
                const Bytes expected =
                    tile ? Bytes(FreeImage_GetScanLine(tile.get(), static_cast<int>(7 - y)),
                                 FreeImage_GetScanLine(tile.get(), static_cast<int>(7 - y)) + 16 * pixelBytes)
                         : Bytes(16 * pixelBytes, 0); // an absent tile stays 0
                EXPECT_EQ(got, expected) << "line " << y;
            }
        }
    }
    EXPECT_EQ(Lvtool("top50-image /nonexistent/x.mph out.png"), 1);
    EXPECT_EQ(Lvtool("top50-image x.mph"), 2);
}

TEST(Top50Tool, InfoShowsTheGeoreferenceAndSavesTheHeader)
{
    lvtest::TempDir dir;
    std::string out;
    const std::string sample = lvtest::DataPath("raster/sample.mph").string();
    ASSERT_EQ(Lvtool("top50-info '" + sample + "' --save '" + (dir / "copy.mph").string() + "'", &out), 0);
    // The origin is pixel (0, 0), worked back from the reference point: pixel (16, 8) lies at
    // 500000, 5300000 with 2 m a pixel, so easting is 500000 - 32 = 499968 and northing 5300000 +
    // 16 = 5300016.
    for (const char* line : {"proj\t+proj=utm +zone=32 +ellps=WGS84\n", "datum_shift\t0\n",
                             "origin\t499968\t5300016\n", "pixel_metres\t2\t2\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "in:\n" << out;
    std::string copy;
    ASSERT_EQ(Lvtool("top50-info '" + (dir / "copy.mph").string() + "'", &copy), 0);
    // Comparing the whole output checks every printed field of the saved copy at once.
    EXPECT_EQ(copy, out);

    // A header that parses but does not load shows its fields only, and is not saved.
    lvtest::WriteFileBytes(dir / "bare.mph", "[Pixel]\nKlen_XY=16 8\nKacheln_XY=1 1\nBitsProPixel=8\n");
    ASSERT_EQ(Lvtool("top50-info '" + (dir / "bare.mph").string() + "'", &out), 0);
    EXPECT_EQ(out.find("origin\t"), std::string::npos) << out;
    // The same header that could be shown with status 0 ends with 1 once saving is asked for.
    EXPECT_EQ(
        Lvtool("top50-info '" + (dir / "bare.mph").string() + "' --save '" + (dir / "x.mph").string() + "'"),
        1);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.mph"));
    EXPECT_EQ(Lvtool("top50-info a.mph --keep b.mph"), 2);
}

TEST(Top50Tool, ConversionsLineByLine)
{
    lvtest::TempDir dir;
    const std::string sample = lvtest::DataPath("raster/sample.mph").string();
    const std::string in = (dir / "in.txt").string();
    // Pixel (16, 8) is the reference point, easting 500000 on zone 32's meridian.
    lvtest::WriteFileBytes(in, "16 8\n-1 0\n-1 0\nx 1\n64 0\n");
    std::string out;
    ASSERT_EQ(Lvtool("top50-geo '" + sample + "' < '" + in + "'", &out), 0);
    // Longitude comes first, and the central meridian of UTM zone 32 is 32 * 6 - 183 = 9 degrees
    // east.
    EXPECT_EQ(out.substr(0, 2), "9 ") << out;
    // Every input line gets an output line, "-" where there is no answer. The map is 2 tiles of 32
    // pixels wide, so its columns are 0 to 63 and "64 0" is just outside.
    EXPECT_EQ(out.substr(out.find('\n') + 1), "-\n-\n-\n-\n");
    ASSERT_EQ(Lvtool("top50-geo '" + sample + "' --outside < '" + in + "'", &out), 0);
    EXPECT_EQ(out.find("-\n"), out.rfind("-\n")) << out; // only "x 1" fails
    // The way back: the longitude and latitude of the reference point must give its pixel again.
    lvtest::WriteFileBytes(in, "9 47.853341945608846\n");
    ASSERT_EQ(Lvtool("top50-pixel '" + sample + "' < '" + in + "'", &out), 0);
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf", &x, &y), 2) << out;
    // A millionth of a pixel allows for rounding in the projection and in the printed numbers.
    EXPECT_NEAR(x, 16, 1e-6);
    EXPECT_NEAR(y, 8, 1e-6);
    // The input file still exists, so the status of 1 comes from the map path.
    EXPECT_EQ(Lvtool("top50-geo /nonexistent/x.mph < '" + in + "'"), 1);
    EXPECT_EQ(Lvtool("top50-pixel"), 2);

    lvtest::WriteFileBytes(in, "47.85 9\n");
    // A folder without grids is no error: the command ends with 0 and answers the line with "-".
    ASSERT_EQ(Lvtool("top50-elev '" + dir.Path().string() + "' < '" + in + "'", &out), 0);
    EXPECT_EQ(out, "-\n"); // no grids in the folder
    EXPECT_EQ(Lvtool("top50-elev"), 2);
}
