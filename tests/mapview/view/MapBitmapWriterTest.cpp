/*
 * Checks the BMP files that MapBitmapWriter::Write makes from a map server, down to single bytes.
 * PixelServer computes its pixels from their coordinates, so a test can work out the expected byte
 * at a position without a stored image. Export writes into the test's temporary folder, reads the
 * file back and passes the bytes to ReadHeader, which picks out the fields the tests compare. The
 * server's begin and end counters show whether pixel access was opened and closed in pairs.
 */
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapview/servers/ForwardingMapServer.h"
#include "mapview/view/MapBitmapWriter.h"
#include "platform/NativePath.h"
#include "platform/gui/Gdi.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace {

// A raster view of computed pixels: palette indices when it has a palette, else colours.
// Only the pixel access is answered.
class PixelServer : public ForwardingMapServer {
public:
    // With 0 colours the palette stays empty and the view counts as one of direct colours. Entry i
    // is blue i, green 3i, red 255 - i, each cut to a byte, so entry 5 is 5, 15, 250.
    PixelServer(const CRect& view, unsigned colours) : m_view(view)
    {
        for (unsigned i = 0; i < colours; ++i)
            m_palette.push_back(RGBQUAD{uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 0});
    }

    bool HasPixelData() override { return !m_view.IsRectEmpty(); }
    void BeginPixelAccess() override { ++m_begun; }
    void EndPixelAccess() override { ++m_ended; }
    bool GetViewPixelRect(CRect* out) override
    {
        *out = m_view;
        return !m_view.IsRectEmpty();
    }
    // Returns the full palette size whatever max is, and for a null out too, so the count can be
    // asked for before the entries.
    unsigned GetPalette(RGBQUAD* out, unsigned max) override
    {
        for (unsigned i = 0; out && i < max && i < m_palette.size(); ++i)
            out[i] = m_palette[i];
        return unsigned(m_palette.size());
    }
    // Needs a palette, because its size is the modulus.
    bool GetPixelIndex(unsigned x, unsigned y, uint8_t* out) override
    {
        *out = uint8_t((x * 7 + y) % m_palette.size());
        return true;
    }
    bool GetPixelColor(unsigned x, unsigned y, uint32_t* out) override
    {
        *out = Colour(x, y);
        return true;
    }
    // Blue is the low byte, then green, then red. The channels stay apart only while x is at most
    // 6 and y at most 5; pixel (2, 1) gives 80, 50, 3.
    static uint32_t Colour(unsigned x, unsigned y) { return (x * 40) | (y * 50) << 8 | (x + y) << 16; }

    int m_begun = 0;
    int m_ended = 0;

private:
    CRect m_view;
    std::vector<RGBQUAD> m_palette;
};

uint32_t U32(const std::string& b, size_t at)
{
    // Little-endian. The cast to uint8_t comes first because a signed char holding 0xFA would be
    // sign-extended and set the higher bytes too.
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t U16(const std::string& b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

struct Header {
    uint32_t fileSize, offset, width, height, colours;
    uint16_t bits;
};

// Offsets are those of a 14-byte file header followed by a 40-byte info header, 54 bytes in all.
// Fields that must be the same in every export are checked here: signature, info header size, one
// plane, no compression.
Header ReadHeader(const std::string& b)
{
    EXPECT_GE(b.size(), 54u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U16(b, 26), 1u);
    EXPECT_EQ(U32(b, 30), 0u); // BI_RGB
    return {U32(b, 2), U32(b, 10), U32(b, 18), U32(b, 22), U32(b, 46), U16(b, 28)};
}

// Exports the server's view into the folder and reads the file back with its header.
std::string Export(PixelServer& server, const lvtest::TempDir& dir, Header& header)
{
    // The name is fixed, so a second export into the same folder replaces the first.
    const auto path = dir / "export.bmp";
    EXPECT_TRUE(MapBitmapWriter::Write(server, WidePath(path)));
    std::string bytes = lvtest::ReadFileBytes(path);
    header = ReadHeader(bytes);
    return bytes;
}

} // namespace

TEST(MapBitmapWriter, FourBitsForSixteenColours)
{
    lvtest::TempDir dir;
    // 101 pixels wide from x = 5, 3 rows from y = 7.
    PixelServer server(CRect(5, 7, 106, 10), 16);
    Header h;
    const std::string b = Export(server, dir, h);
    EXPECT_EQ(h.bits, 4);
    EXPECT_EQ(h.width, 101u);
    EXPECT_EQ(h.height, 3u);
    EXPECT_EQ(h.colours, 16u);
    // 16 palette entries of 4 bytes make 64. A row of 101 pixels at 4 bits fills 51 bytes and is
    // padded to a multiple of 4, hence 52.
    EXPECT_EQ(h.offset, 54u + 64u);
    EXPECT_EQ(h.fileSize, 54u + 64u + 3u * 52u);
    ASSERT_EQ(b.size(), h.fileSize);
    // Palette entries blue, green, red, 0.
    EXPECT_EQ(b.substr(54 + 4 * 5, 4), std::string("\x05\x0F\xFA\x00", 4));
    // The first row is the bottom one (y = 9); even columns in the high nibble.
    const size_t row = h.offset;
    // Columns count from the view's left edge: x = 5 gives 44 % 16 = 12 and x = 6 gives 51 % 16 =
    // 3, so the byte is 0xC3.
    EXPECT_EQ(uint8_t(b[row]), ((5 * 7 + 9) % 16) << 4 | (6 * 7 + 9) % 16);
    EXPECT_EQ(uint8_t(b[row + 50]), ((105 * 7 + 9) % 16) << 4); // the last pixel, then padding
    EXPECT_EQ(b[row + 51], 0);
    EXPECT_EQ(uint8_t(b[row + 2 * 52]), ((5 * 7 + 7) % 16) << 4 | (6 * 7 + 7) % 16); // y = 7
    EXPECT_EQ(server.m_begun, 1);
    EXPECT_EQ(server.m_ended, 1);
}

TEST(MapBitmapWriter, BitsByPaletteSize)
{
    struct Case {
        unsigned colours;
        uint16_t bits;
        uint32_t rowBytes; // for 5 pixels
        uint32_t coloursUsed;
    };
    // 17 is the first count that 4 bits cannot index, and no palette means 24 bits. Five pixels
    // take 3, 5 or 15 bytes at the three depths, padded to 4, 8 and 16.
    const Case cases[] = {{2, 4, 4, 2}, {17, 8, 8, 17}, {256, 8, 8, 256}, {0, 24, 16, 0}};
    lvtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        PixelServer server(CRect(0, 0, 5, 2), c.colours);
        Header h;
        const std::string b = Export(server, dir, h);
        EXPECT_EQ(h.bits, c.bits);
        EXPECT_EQ(h.colours, c.coloursUsed);
        EXPECT_EQ(h.offset, 54 + 4 * c.colours);
        EXPECT_EQ(b.size(), h.offset + 2 * c.rowBytes);
        if (c.bits == 8) {
            // Fourth pixel of the bottom row, y = 1: 22 % 17 = 5, or 22 with 256 colours.
            EXPECT_EQ(uint8_t(b[h.offset + 3]), (3 * 7 + 1) % c.colours);
        }
    }
}

TEST(MapBitmapWriter, TwentyFourBitRowsArePadded)
{
    lvtest::TempDir dir;
    PixelServer server(CRect(0, 0, 3, 2), 0);
    Header h;
    const std::string b = Export(server, dir, h);
    EXPECT_EQ(h.bits, 24);
    EXPECT_EQ(h.colours, 0u);
    ASSERT_EQ(b.size(), 54u + 2 * 12);
    // Bottom row (y = 1): blue, green, red of each pixel, then 3 bytes of padding.
    std::string expected;
    for (unsigned x = 0; x < 3; ++x) {
        const uint32_t c = PixelServer::Colour(x, 1);
        expected += {char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF)};
    }
    expected += std::string(3, '\0');
    EXPECT_EQ(b.substr(54, 12), expected);
}

TEST(MapBitmapWriter, WithoutRasterOnlyTheHeaders)
{
    lvtest::TempDir dir;
    // An empty view makes HasPixelData and GetViewPixelRect return false, yet Export still expects
    // the write to succeed.
    PixelServer server(CRect(), 0);
    Header h;
    const std::string b = Export(server, dir, h);
    ASSERT_EQ(b.size(), 54u);
    EXPECT_EQ(h.width, 0u);
    EXPECT_EQ(h.height, 0u);
    EXPECT_EQ(h.bits, 24);
}

TEST(MapBitmapWriter, FailedWriteKeepsTheOldFile)
{
    lvtest::TempDir dir;
    const auto path = dir / "map.bmp";
    lvtest::WriteFileBytes(path, "the export before");
    // A row takes 600 bytes and the whole file would take 120054, so a limit of 4096 is crossed in
    // the seventh row.
    PixelServer server(CRect(0, 0, 200, 200), 0);
    {
        // The disk fills up after a few rows.
        lvtest::FileSizeLimit limit(4096);
        EXPECT_FALSE(MapBitmapWriter::Write(server, WidePath(path)));
    }
    EXPECT_EQ(lvtest::ReadFileBytes(path), "the export before");
    // A single entry means that no partial or temporary file is left beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    // Pixel access has to be closed on the failure path as well.
    EXPECT_EQ(server.m_begun, server.m_ended);

    // A file that cannot be made: the server is not asked for anything.
    PixelServer untouched(CRect(0, 0, 2, 2), 0);
    EXPECT_FALSE(MapBitmapWriter::Write(untouched, WidePath(dir / "no such folder" / "map.bmp")));
    EXPECT_EQ(untouched.m_begun, 0);
}
