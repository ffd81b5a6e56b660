// The map creator: tiles that hold the image's pixels in the raster file's layout with
// background margins, the header it writes, its refusals before anything is written, and
// an older map pair that survives a stop or a failure.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "raster/georef/GeoRefPolynomial.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapCreator.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "tests/platform/FileFaultsTestUtil.h"
#include "tests/raster/MapCreatorTestUtil.h"

using top50test::FolderNames;

namespace {

// An image in memory: pixel (x, y) from the top-left holds a value made from x and y (an
// index of the palette below 4 and 8 bits, blue, green, red at 24). Lines may be missing,
// and it may hand out parts.
class TestImage : public MapCreator::Image {
public:
    TestImage(int width, int height, int bits, int colours = 16)
        : m_width(width), m_height(height), m_bits(bits), m_colours(colours)
    {
        m_stride = (static_cast<std::size_t>(width) * std::max(bits, 1) + 31) / 32 * 4;
        m_pixels.assign(m_stride * static_cast<std::size_t>(height), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                Set(x, y, Value(x, y));
        }
        for (int i = 0; i < 256; ++i)
            m_palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2),
                            static_cast<std::uint8_t>(255 - i), 0};
    }

    // The value of a pixel: a palette index below the colour count, or a 24-bit colour.
    std::uint32_t Value(int x, int y) const
    {
        if (m_bits == 24)
            return static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF) | ((x & 0xFF) << 8) |
                   ((y & 0xFF) << 16);
        return static_cast<std::uint32_t>((x + 3 * y) % std::max(m_colours, 1));
    }

    void Set(int x, int y, std::uint32_t v)
    {
        std::uint8_t* line = m_pixels.data() + static_cast<std::size_t>(m_height - 1 - y) * m_stride;
        if (m_bits == 24) {
            line[3 * x] = static_cast<std::uint8_t>(v);
            line[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            line[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
        } else if (m_bits == 8) {
            line[x] = static_cast<std::uint8_t>(v);
        } else if (m_bits == 4) {
            std::uint8_t& b = line[x / 2];
            b = x % 2 ? static_cast<std::uint8_t>((b & 0xF0) | v)
                      : static_cast<std::uint8_t>((b & 0x0F) | (v << 4));
        }
    }

    int GetHeight() const override { return m_height; }
    int GetWidth() const override { return m_width; }
    void GetTitle(char* buffer, std::size_t size) const override
    {
        std::strncpy(buffer, "Test image", size);
        if (size)
            buffer[size - 1] = 0;
    }
    int GetBitsPerPixel() const override { return m_bits; }
    int GetColors() const override { return m_colours; }
    void GetPalette(PaletteEntry* entries, int count) const override
    {
        std::copy_n(m_palette.begin(), std::min(count, 256), entries);
    }
    const std::uint8_t* GetScanLine(int line) override
    {
        ++m_linesRead;
        if (line < 0 || line >= m_height || line == m_missingLine)
            return nullptr;
        return m_pixels.data() + static_cast<std::size_t>(line) * m_stride;
    }
    std::uint32_t GetScale() const override { return 25000; }
    bool HasParts() const override { return m_parts; }
    std::unique_ptr<Image> GetPart(int left, int top, int right, int bottom) override
    {
        auto part = std::make_unique<TestImage>(right - left, bottom - top, m_bits, m_colours);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                part->Set(x - left, y - top, Value(x, y));
        }
        ++m_partsMade;
        return part;
    }

    std::array<PaletteEntry, 256> m_palette{};
    int m_missingLine = -1; // counted from the bottom
    bool m_parts = false;
    int m_linesRead = 0;
    int m_partsMade = 0;

private:
    int m_width, m_height, m_bits, m_colours;
    std::size_t m_stride = 0;
    std::vector<std::uint8_t> m_pixels;
};

// A georeference over any image: three points, 1000 pixels a degree.
const GeoRefPolynomial& Georef()
{
    static const std::vector<GeoRefPoint> points = {{50, 10, 0, 0}, {49, 10, 0, 1000}, {50, 11, 1000, 0}};
    static int error = 0;
    static const GeoRefPolynomial geo(points.data(), 3, 1, error);
    return geo;
}

// The pixel (x, y) of a decoded tile in the raster file's layout.
std::uint32_t TilePixel(const Top50Header& h, const std::vector<std::uint8_t>& tile, int x, int y)
{
    const std::size_t w = h.tileWidth, plane = w * h.tileHeight;
    switch (h.bitsPerPixel) {
    case 4: {
        const std::uint8_t b = tile[y * (w / 2) + x / 2];
        return x % 2 ? b >> 4 : b & 0x0F;
    }
    case 8:
        return tile[y * w + x];
    default: {
        const std::size_t i = y * w + x;
        return tile[2 * plane + i] | (tile[plane + i] << 8) | (std::uint32_t{tile[i]} << 16);
    }
    }
}

// Every pixel of the map against the image; margins against the background.
void ExpectMapHoldsImage(const std::filesystem::path& mph, const TestImage& image, std::uint32_t background)
{
    Top50Map map;
    ASSERT_TRUE(map.Open(mph.wstring()));
    const Top50Header& h = map.Header();
    std::vector<std::uint8_t> tile(h.tileBytes);
    for (std::uint32_t row = 0; row < h.tilesY; ++row) {
        for (std::uint32_t column = 0; column < h.tilesX; ++column) {
            ASSERT_EQ(map.ReadTile(tile.data(), h.tileBytes, column, row), h.RawTileSize());
            for (std::uint32_t y = 0; y < h.tileHeight; ++y) {
                for (std::uint32_t x = 0; x < h.tileWidth; ++x) {
                    const int ix = static_cast<int>(column * 256 + x), iy = static_cast<int>(row * 256 + y);
                    const bool inside = ix < image.GetWidth() && iy < image.GetHeight();
                    const std::uint32_t expected = inside ? image.Value(ix, iy) : background;
                    const std::uint32_t got = TilePixel(h, tile, static_cast<int>(x), static_cast<int>(y));
                    if (got != expected) {
                        ADD_FAILURE() << "pixel " << ix << "," << iy << ": " << got << " not " << expected;
                        return;
                    }
                }
            }
        }
    }
}

} // namespace

TEST(Top50MapCreator, TilesHoldTheImageWithBackgroundMargins)
{
    lvtest::TempDir dir;
    struct Case {
        int width, height, bits;
        bool parts;
        std::uint32_t tileWidth, tileHeight, tilesX, tilesY;
    } cases[] = {
        {300, 200, 24, false, 256, 200, 2, 1}, {300, 200, 24, true, 256, 200, 2, 1},
        {300, 200, 8, false, 256, 200, 2, 1},  {300, 200, 8, true, 256, 200, 2, 1},
        {301, 513, 4, false, 256, 256, 2, 3},  {301, 513, 4, true, 256, 256, 2, 3},
        {77, 31, 4, false, 78, 31, 1, 1},      {1, 1, 24, false, 1, 1, 1, 1},
        {512, 256, 8, false, 256, 256, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bits
                                        << (c.parts ? " by parts" : " by lines"));
        TestImage image(c.width, c.height, c.bits);
        image.m_parts = c.parts;
        // The brightest entry pads the margins: white at index 5.
        image.m_palette[5] = {255, 255, 255, 0};
        const auto mph = dir / "map.mph";
        Top50MapCreator creator;
        unsigned calls = 0;
        ASSERT_TRUE(creator.Create(
            mph.wstring(), image, Georef(), false,
            [](unsigned done, unsigned total, void* user) {
                auto* n = static_cast<unsigned*>(user);
                EXPECT_EQ(done, *n);
                EXPECT_GT(total, done);
                ++*n;
                return true;
            },
            &calls))
            << creator.GetError();
        EXPECT_EQ(creator.GetError(), 0);
        const Top50Header& h = creator.Header();
        EXPECT_EQ(h.tileWidth, c.tileWidth);
        EXPECT_EQ(h.tileHeight, c.tileHeight);
        EXPECT_EQ(h.tilesX, c.tilesX);
        EXPECT_EQ(h.tilesY, c.tilesY);
        EXPECT_EQ(calls, c.tilesX * c.tilesY);
        EXPECT_EQ(image.m_partsMade, c.parts ? static_cast<int>(calls) : 0);
        EXPECT_EQ(h.Title(), "Test image");
        EXPECT_EQ(h.scale, 25000u);
        EXPECT_EQ(h.georef, 1u);
        EXPECT_EQ(h.compression, Top50Header::LZW2);
        ExpectMapHoldsImage(mph, image, c.bits == 24 ? 0xFFFFFF : 5);
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"map.mph", "map.mpr"}));
    }
}

TEST(Top50MapCreator, BackgroundIsTheFirstBrightestEntryAndMissingLinesStayBackground)
{
    lvtest::TempDir dir;
    TestImage image(40, 30, 8, 12);
    image.m_palette[3] = {200, 200, 200, 0};  // 0.3 red + 0.59 green + 0.11 blue = 200
    image.m_palette[7] = {200, 200, 200, 0};  // as bright: the first wins
    image.m_palette[20] = {255, 255, 255, 0}; // beyond the colours used
    image.m_missingLine = 10;                 // row 19 from the top
    Top50MapCreator creator;
    ASSERT_TRUE(creator.Create((dir / "m").wstring(), image, Georef(), false));
    EXPECT_EQ(Top50MapCreator::BrightestEntry(creator.Header()), 3);
    Top50Map map;
    ASSERT_TRUE(map.Open((dir / "m.mph").wstring()));
    std::vector<std::uint8_t> tile(map.Header().tileBytes);
    ASSERT_EQ(map.ReadTile(tile.data(), map.Header().tileBytes, 0, 0), 40u * 30u);
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(tile[19 * 40 + x], 3) << x;
        EXPECT_EQ(tile[18 * 40 + x], image.Value(x, 18)) << x;
    }
}

TEST(Top50MapCreator, RefusesBeforeWritingAnything)
{
    lvtest::TempDir dir;
    const std::vector<GeoRefPoint> none;
    int error = 0;
    const GeoRefPolynomial invalid(none.data(), 0, 1, error);
    TestImage good(20, 20, 8), empty(0, 20, 8), flat(20, 0, 8), deep(20, 20, 16), two(20, 20, 2),
        manyColours(20, 20, 8, 257), negativeColours(20, 20, 8, -1);
    struct Case {
        const char* name;
        std::wstring path;
        TestImage* image;
        const IGeoRef* geo;
        int error;
    } cases[] = {
        {"empty path", L"", &good, &Georef(), 1},
        {"no width", (dir / "a").wstring(), &empty, &Georef(), 2},
        {"no height", (dir / "a").wstring(), &flat, &Georef(), 2},
        {"invalid georeference", (dir / "a").wstring(), &good, &invalid, 3},
        {"16 bits", (dir / "a").wstring(), &deep, &Georef(), 4},
        {"2 bits", (dir / "a").wstring(), &two, &Georef(), 4},
        {"257 colours", (dir / "a").wstring(), &manyColours, &Georef(), 5},
        {"negative colours", (dir / "a").wstring(), &negativeColours, &Georef(), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Top50MapCreator creator;
        EXPECT_FALSE(creator.Create(c.path, *c.image, *c.geo, false));
        EXPECT_EQ(creator.GetError(), c.error);
        EXPECT_TRUE(FolderNames(dir.Path()).empty());
    }
    EXPECT_STREQ(MapCreator::ErrorText(4), L"Unsupported image color depth.");
    EXPECT_STREQ(MapCreator::ErrorText(8), L"Process stopped by user request.");
    EXPECT_STREQ(MapCreator::ErrorText(0), L"No error.");
    EXPECT_STREQ(MapCreator::ErrorText(99), L"Internal error (invalid parameter).");

    // A folder that does not exist: the header cannot be written.
    Top50MapCreator creator;
    EXPECT_FALSE(creator.Create((dir / "no" / "map").wstring(), good, Georef(), false));
    EXPECT_EQ(creator.GetError(), 6);
    EXPECT_FALSE(creator.Create((dir / "no" / "map").wstring(), good, Georef(), true));
    EXPECT_EQ(creator.GetError(), 6);
    EXPECT_STREQ(creator.GetErrorText(), L"Error on write map header file (.mph).");
}

namespace {

// An older map of 100 x 100 pixels as "map" in the folder: its header's and raster's bytes.
std::pair<std::string, std::string> WriteOlderPair(const std::filesystem::path& dir, Top50MapCreator& creator)
{
    TestImage older(100, 100, 8);
    EXPECT_TRUE(creator.Create((dir / "map.mph").wstring(), older, Georef(), false));
    return {lvtest::ReadFileBytes(dir / "map.mph"), lvtest::ReadFileBytes(dir / "map.mpr")};
}

// The map pair in the folder as it was: both files byte for byte, and nothing beside them.
void ExpectPair(const std::filesystem::path& dir, const std::string& mph, const std::string& mpr)
{
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "map.mph"), mph);
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "map.mpr"), mpr);
    EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"map.mph", "map.mpr"}));
}

} // namespace

TEST(Top50MapCreator, StopOrFailureLeavesTheOlderPairIntact)
{
    lvtest::TempDir dir;
    Top50MapCreator creator;
    const auto [mph, mpr] = WriteOlderPair(dir.Path(), creator);

    TestImage newer(600, 300, 24);
    EXPECT_FALSE(creator.Create((dir / "map.mpr").wstring(), newer, Georef(), false,
                                [](unsigned done, unsigned, void*) { return done < 1; }, nullptr));
    EXPECT_EQ(creator.GetError(), 8);
    EXPECT_STREQ(creator.GetErrorText(), L"Process stopped by user request.");
    ExpectPair(dir.Path(), mph, mpr);

    // Header only: the .mph is replaced, the .mpr stays as it was.
    ASSERT_TRUE(creator.Create((dir / "map").wstring(), newer, Georef(), true));
    EXPECT_NE(lvtest::ReadFileBytes(dir / "map.mph"), mph);
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "map.mpr"), mpr);
    Top50Header header;
    ASSERT_TRUE(header.ParseFile((dir / "map.mph").wstring()));
    EXPECT_EQ(header.bitsPerPixel, 24u);
    EXPECT_EQ(header.tilesX, 3u);
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"map.mph", "map.mpr"}));
}

// The disk fails at a step of either file of the new pair: the older pair stays byte for
// byte, nothing else is left in the folder, and the error names the file that failed.
TEST(Top50MapCreator, FailingDiskLeavesTheOlderPairByteForByte)
{
    lvtest::TempDir dir;
    Top50MapCreator creator;
    const auto [mph, mpr] = WriteOlderPair(dir.Path(), creator);

    const struct {
        const char* name;
        lvtest::FileCall call;
        const char* part;
        int nth;
        int error;
    } rows[] = {
        {"the header's rename", lvtest::FileCall::Rename, "map.mph", 1, 6},
        {"the header's name", lvtest::FileCall::Link, "map.mph.", 1, 6},
        {"the header's flush", lvtest::FileCall::Sync, "", 1, 6},
        {"the raster's flush", lvtest::FileCall::Sync, "", 2, 7},
        {"the raster's rename", lvtest::FileCall::Rename, "map.mpr", 1, 7},
    };
    TestImage newer(600, 300, 24);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            const lvtest::FileFault fault(row.call, row.part, row.nth);
            EXPECT_FALSE(creator.Create((dir / "map").wstring(), newer, Georef(), false));
            EXPECT_TRUE(fault.Hit());
        }
        EXPECT_EQ(creator.GetError(), row.error);
        ExpectPair(dir.Path(), mph, mpr);
    }
    {
        // A disk that fills up while the tiles are written.
        lvtest::FileSizeLimit full(4096);
        EXPECT_FALSE(creator.Create((dir / "map").wstring(), newer, Georef(), false));
    }
    EXPECT_EQ(creator.GetError(), 7);
    ExpectPair(dir.Path(), mph, mpr);
}

TEST(Top50MapCreator, UniformTilesAreStoredCompressedAndNoisyOnesRaw)
{
    lvtest::TempDir dir;
    TestImage plain(256, 256, 8, 1); // every pixel index 0
    Top50MapCreator creator;
    ASSERT_TRUE(creator.Create((dir / "plain").wstring(), plain, Georef(), false));
    Top50Map map;
    ASSERT_TRUE(map.Open((dir / "plain.mph").wstring()));
    EXPECT_EQ(map.Index()[0].length, 424u); // LZW over 65536 equal bytes
    map.Close();

    TestImage noise(64, 64, 8, 256);
    std::uint32_t state = 12345;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            state = state * 1103515245 + 12345;
            noise.Set(x, y, (state >> 16) & 0xFF);
        }
    }
    ASSERT_TRUE(creator.Create((dir / "noise").wstring(), noise, Georef(), false));
    ASSERT_TRUE(map.Open((dir / "noise.mph").wstring()));
    EXPECT_EQ(map.Index()[0].length, 64u * 64u);
}
