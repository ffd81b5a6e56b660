// The TYP reader on hand-made images: header checks, bitmaps of every depth with their
// transparency, labels by language, label styles, area and line patterns, the draw order,
// and definitions cut short.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminTypFile.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/GarminTypBlocks.h"
#include "garmin/render/TypBuilder.h"

namespace {

using lvtest::Bgr;
using lvtest::BuildTyp;
using lvtest::Bytes;
using lvtest::TypContents;
using lvtest::TypLabel;
using lvtest::operator+;
using model::binary::ByteCursor;

// Passed as the level in lookups that should not depend on one.
constexpr uint8_t kAny = GarminTyp::kNoLevel;

// Packs a point's index word: the subtype takes the low five bits, so (0x2F, 1) becomes 0x05E1.
// The lookup code for the same point is 0x2F01, with the subtype in a whole byte.
uint16_t PointWord(uint32_t type, uint32_t subtype)
{
    return static_cast<uint16_t>(type << 5 | subtype);
}

// The colour index of icon pixel (x, y) from the top, or -1 when transparent.
int IconPixel(const PackedDib& dib, int x, int y)
{
    // The DIB holds two 8-bit pictures of equal size, one above the other, which is why biHeight
    // is twice the icon's height. Returns -2 for an unreadable header, to tell that from a
    // transparent pixel.
    BITMAPINFOHEADER h;
    if (!ReadDibHeader(dib, h))
        return -2;
    const int height = h.biHeight / 2;
    // DIB rows are padded to 4 bytes: 5 pixels take (40 + 31) & ~31 = 64 bits, or 8 bytes.
    const int stride = ((8 * h.biWidth + 31) & ~31) / 8;
    const uint8_t* bits = dib.data() + 40 + 4 * h.biClrUsed;
    // Rows are stored bottom up and the mask comes first. In a 4 x 2 icon with stride 4, pixel (2,
    // 0) has its mask at byte 1 * 4 + 2 = 6 and its colour at 3 * 4 + 2 = 14.
    const uint8_t mask = bits[(height - 1 - y) * stride + x];
    const uint8_t image = bits[(height + height - 1 - y) * stride + x];
    // White is the last palette entry; the cap keeps the index within the 8 bits of a pixel.
    const int white = std::min<int>(h.biClrUsed - 1, 255);
    return mask == white ? -1 : image;
}

TEST(GarminTypFileTest, HeaderChecks)
{
    GarminTypFile file;
    Bytes empty = BuildTyp({});
    ASSERT_EQ(empty.size(), 92u);
    // One byte less than the header is refused, and the file then holds no data.
    EXPECT_FALSE(file.Attach(empty.data(), 91));
    EXPECT_EQ(file.GetData(), nullptr);
    ASSERT_TRUE(file.Attach(empty.data(), 92));
    EXPECT_EQ(file.GetCodePage(), 1252);

    GarminTyp typ;
    typ.SetTypFilter(L"PLN: 1");
    ASSERT_TRUE(typ.Load(file));
    EXPECT_FALSE(typ.DefaultsEnabled());
    EXPECT_EQ(typ.FindLineStyle(0x01, kAny)->name, L"Major highway");
    EXPECT_EQ(typ.FindLineStyle(0x02, kAny)->levelMask, 0); // the filter stays and is applied
    EXPECT_EQ(typ.FindLineStyle(0x30, kAny), nullptr);      // no defaults while a TYP is in use
    EXPECT_EQ(typ.FindPointStyle(0x11001, kAny), nullptr);

    // Without the signature every section, the draw order included, must fit.
    TypContents unsigned_;
    unsigned_.signature = false;
    unsigned_.polygons = {{0x01 << 5, Bytes{0x06} + Bgr(0x112233)}};
    Bytes image = BuildTyp(unsigned_);
    ASSERT_TRUE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    GarminTyp loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(loaded.FindPolygonStyle(0x01, kAny)->GetFillBrush()->GetColor(), RGB(0x11, 0x22, 0x33));
    // The low byte of the little-endian draw-order length. Attach refuses the image and also drops
    // the one it held, so the size falls to 0.
    image[0x57] = 0xFF; // draw-order length past the end
    EXPECT_FALSE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(file.GetSize(), 0u);

    // Offsets that wrap in 32 bits are refused.
    Bytes hostile = BuildTyp({});
    for (int i = 0; i < 4; ++i) {
        // Offset 0xFFFFFFFF plus length 2 is 0x100000001. Cut to 32 bits that is 1, which would
        // seem to lie inside the 92 bytes.
        hostile[0x17 + i] = 0xFF;           // point data offset
        hostile[0x1B + i] = i == 0 ? 2 : 0; // length 2
    }
    EXPECT_FALSE(file.Attach(hostile.data(), static_cast<uint32_t>(hostile.size())));
    // A Load that fails keeps the styles of the last one that succeeded.
    EXPECT_FALSE(loaded.Load(file));
    EXPECT_EQ(loaded.FindPolygonStyle(0x01, kAny)->GetFillBrush()->GetColor(), RGB(0x11, 0x22, 0x33));
}

TEST(GarminTypReaderTest, BitmapDepthFollowsColoursAndMode)
{
    struct Row {
        uint8_t colours, mode;
        int bpp;
    };
    // Mode 0x10 adds a transparent index to the colours. The depth is the smallest of 1, 2, 4 and
    // 8 bits whose number of values is greater than that count, not equal to it: three colours
    // plus transparency make 4 and need 4 bits, since 2 bits have just 4 values. In the same way
    // 16 needs 8 bits.
    const Row rows[] = {{3, 0x10, 4}, {3, 0x00, 2}, {1, 0x10, 2}, {1, 0x00, 1}, {15, 0x10, 8}, {16, 0, 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.colours) << " mode " << int(row.mode));
        const int w = 5, h = 2;
        Bytes block{row.colours, row.mode};
        for (int i = 0; i < row.colours; ++i)
            block = block + Bgr(0x100000u * static_cast<uint32_t>(i + 1));
        // Each row starts on a new byte: 5 pixels of 2 bits are 10 bits and take 2 bytes.
        const int rowBytes = (row.bpp * w + 7) / 8;
        block.resize(block.size() + static_cast<size_t>(rowBytes * h), 0); // every pixel index 0
        block.push_back(0xEE);                                             // after the block
        TypDefImage image;
        PackedDib dib;
        uint64_t pos = 0;
        ASSERT_TRUE(DecodeTypBitmap(ByteCursor(block.data(), block.size()), pos, w, h, dib, &image));
        EXPECT_EQ(image.bitsPerPixel, row.bpp);
        // The cursor must stop in front of the 0xEE, because the next part of a definition is read
        // from there.
        EXPECT_EQ(pos, block.size() - 1);
        ASSERT_FALSE(dib.empty());
        EXPECT_EQ(IconPixel(dib, 4, 1), 0);
        // One byte short: the block runs past the end.
        pos = 0;
        // Two bytes less: the 0xEE and the last byte of the pixels.
        EXPECT_FALSE(DecodeTypBitmap(ByteCursor(block.data(), block.size() - 2), pos, w, h, dib, nullptr));
    }
}

TEST(GarminTypReaderTest, BitmapPixelsAndTransparency)
{
    // 4 x 2, two colours and a transparent index (mode 0x10): 2 bits per pixel.
    // Row 0: 0 1 2 0; row 1: 1 1 0 2 (index 2 is transparent).
    const Bytes block = Bytes{2, 0x10} + Bgr(0xFF0000) + Bgr(0x00FF00) + Bytes{0b00100100, 0b10000101};
    PackedDib dib;
    uint64_t pos = 0;
    ASSERT_TRUE(DecodeTypBitmap(ByteCursor(block.data(), block.size()), pos, 4, 2, dib, nullptr));
    EXPECT_EQ(pos, block.size());
    const int expected[2][4] = {{0, 1, -1, 0}, {1, 1, 0, -1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(IconPixel(dib, x, y), expected[y][x]) << x << "," << y;
    BITMAPINFOHEADER h;
    ASSERT_TRUE(ReadDibHeader(dib, h));
    EXPECT_EQ(h.biHeight, 4);
    // The two colours of the block and two further entries, the last of which is the white that
    // marks transparency.
    EXPECT_EQ(h.biClrUsed, 4u);
    // Mask and image, each two rows of 4 bytes.
    EXPECT_EQ(h.biSizeImage, 2u * 4 * 2);
    EXPECT_EQ(dib[40 + 2], 0xFF); // colour 0 red, stored blue, green, red

    // 28-bit colours: an alpha above 7 makes the colour transparent.
    Bytes alpha{2, 0x20};
    // Each colour is blue, green, red and a 4-bit alpha, with the low half of a byte first. The
    // second colour therefore starts in the high half of byte 3: blue 0x00, green 0xFF, red 0x00,
    // alpha 0xF.
    const uint8_t packed[] = {0x00, 0x00, 0xFF, 0x00, 0xF0, 0x0F, 0xF0}; // red a=0, green a=15
    alpha.insert(alpha.end(), packed, packed + 7);
    alpha.push_back(0b0100); // 2 bits per pixel: pixel 0 index 0, pixel 1 index 1
    pos = 0;
    TypDefImage image;
    ASSERT_TRUE(DecodeTypBitmap(ByteCursor(alpha.data(), alpha.size()), pos, 2, 1, dib, &image));
    EXPECT_EQ(pos, alpha.size());
    EXPECT_EQ(image.colourKind, 0x20);
    EXPECT_EQ(IconPixel(dib, 0, 0), 0);
    EXPECT_EQ(IconPixel(dib, 1, 0), -1);

    // No opaque pixel: no bitmap, the cursor still past it. No colours: no block at all.
    const Bytes clear = Bytes{1, 0x10} + Bgr(0) + Bytes{0xFF};
    pos = 0;
    ASSERT_TRUE(DecodeTypBitmap(ByteCursor(clear.data(), clear.size()), pos, 4, 1, dib, nullptr));
    EXPECT_TRUE(dib.empty());
    EXPECT_EQ(pos, clear.size());
    const Bytes none{0, 0x10};
    pos = 0;
    ASSERT_TRUE(DecodeTypBitmap(ByteCursor(none.data(), none.size()), pos, 4, 1, dib, nullptr));
    // The call succeeds without moving the cursor, not even over the two header bytes, unlike the
    // fully transparent block above.
    EXPECT_EQ(pos, 0u);
}

TEST(GarminTypReaderTest, LabelsByLanguage)
{
    struct Row {
        std::vector<std::pair<uint8_t, std::string>> entries;
        const wchar_t* label;
    };
    // A non-empty text for language 4 wins wherever it stands, then language 0, then the first
    // entry. An empty text is passed over, so {4, ""} gives way to G.
    const Row rows[] = {
        {{{1, "A"}, {0, "B"}}, L"B"},
        {{{4, "C"}, {0, "D"}}, L"C"},
        {{{0, "D"}, {4, "C"}}, L"C"},
        {{{2, "E"}, {3, "F"}}, L"E"},
        {{{0, "B"}, {1, "A"}}, L"B"},
        {{{4, ""}, {2, "G"}}, L"G"},
        {{}, L""},
        {{{0, "Caf\xE9"}}, L"Caf\u00E9"},
    };
    for (const Row& row : rows) {
        const Bytes block = TypLabel(row.entries) + Bytes{0x77};
        // The old text must be replaced even when the block holds no entries.
        std::wstring label = L"old";
        uint64_t pos = 0;
        ASSERT_TRUE(ReadTypLabel(ByteCursor(block.data(), block.size()), pos, 1252, label));
        EXPECT_EQ(label, row.label);
        EXPECT_EQ(pos, block.size() - 1);
    }
    const Bytes cut = TypLabel({{0, "long text"}});
    uint64_t pos = 0;
    std::wstring label;
    EXPECT_FALSE(ReadTypLabel(ByteCursor(cut.data(), cut.size() - 1), pos, 1252, label));
}

TEST(GarminTypReaderTest, LongLabelsHaveTwoLengthBytes)
{
    // 162 bytes of labels, as mkgmap compiles them: the length 0x028A in two bytes.
    const std::string a(102, 'A'), b(56, 'B');
    // An entry is a language byte, the text and a zero: 104 + 58 = 162 bytes. With two length
    // bytes the value is 162 * 4 + 2 = 0x028A, where the low bits 10 mark the two-byte form.
    const Bytes block = TypLabel({{4, a}, {0, b}}) + Bytes{0x77};
    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(block[0], 0x8A);
    EXPECT_EQ(block[1], 0x02);
    std::wstring label;
    uint64_t pos = 0;
    ASSERT_TRUE(ReadTypLabel(ByteCursor(block.data(), block.size()), pos, 1252, label));
    EXPECT_EQ(label, std::wstring(a.begin(), a.end()));
    EXPECT_EQ(pos, block.size() - 1);

    // The low bits 100 mark three length bytes, and 0x1C >> 3 = 3 bytes follow: language 0, Z and
    // the closing zero.
    const Bytes three{0x1C, 0x00, 0x00, 0x00, 'Z', 0x00};
    pos = 0;
    ASSERT_TRUE(ReadTypLabel(ByteCursor(three.data(), three.size()), pos, 1252, label));
    EXPECT_EQ(label, L"Z");
    EXPECT_EQ(pos, three.size());
    // A first byte of zero has no marker bit, so the number of length bytes is unknown and the
    // block is refused.
    const Bytes none{0x00, 0x41};
    pos = 0;
    EXPECT_FALSE(ReadTypLabel(ByteCursor(none.data(), none.size()), pos, 1252, label));
}

TEST(GarminTypReaderTest, LabelStyles)
{
    CFont base, small, normal, large;
    struct Row {
        Bytes block;
        CFont* font;
        COLORREF colour;
        uint64_t length;
    };
    // The low three bits pick the font: 1 none, 2 small, 3 normal, 4 large, while 0 and 7 keep the
    // font passed in. Bit 0x08 announces a colour of three bytes, blue first, and bit 0x10 a
    // second one. The second is passed over but not returned: 0x10 alone uses 4 bytes and leaves
    // the colour at its default.
    const Row rows[] = {
        {Bytes{0x0A, 0x00, 0x00, 0xFF}, &small, RGB(255, 0, 0), 4},
        {Bytes{0x01}, nullptr, kTypDefaultLabelColour, 1},
        {Bytes{0x03}, &normal, kTypDefaultLabelColour, 1},
        {Bytes{0x1C, 1, 2, 3, 4, 5, 6}, &large, RGB(3, 2, 1), 7},
        {Bytes{0x10, 1, 2, 3}, &base, kTypDefaultLabelColour, 4},
        {Bytes{0x07}, &base, kTypDefaultLabelColour, 1},
    };
    for (const Row& row : rows) {
        // Font and colour go in with their defaults, since the reader changes them just when the
        // block says so.
        CFont* font = &base;
        COLORREF colour = kTypDefaultLabelColour;
        uint64_t pos = 0;
        ASSERT_TRUE(ReadTypLabelStyle(ByteCursor(row.block.data(), row.block.size()), pos, colour, font,
                                      &small, &normal, &large));
        EXPECT_EQ(font, row.font);
        EXPECT_EQ(colour, row.colour);
        EXPECT_EQ(pos, row.length);
        pos = 0;
        if (row.length > 1) {
            // Without its last byte a style that carries a colour has to fail, not return half a
            // colour.
            EXPECT_FALSE(ReadTypLabelStyle(ByteCursor(row.block.data(), row.length - 1), pos, colour, font,
                                           &small, &normal, &large));
        }
    }
}

TEST(GarminTypReaderTest, PatternsBecomePensAndSolidBrushes)
{
    // Three rows, columns 4 set and 4 clear over and over: a dashed pen 3 wide.
    Bytes rows;
    // A row is 4 bytes, 32 columns, with the lowest bit on the left: 0x0F sets columns 0 to 3 and
    // clears 4 to 7.
    for (int r = 0; r < 3; ++r)
        rows = rows + Bytes{0x0F, 0x0F, 0x0F, 0x0F};
    const PackedDib line = MakeTypLinePattern(RGB(1, 2, 3), RGB(255, 255, 255), 3, rows.data());
    auto pen = TypPatternToPen(line, true);
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->GetWidth(), 3);
    EXPECT_EQ(pen->GetColor(), RGB(1, 2, 3));
    // The 32 columns make eight runs of four, alternately dash and gap; the pen's width is the
    // number of rows.
    EXPECT_EQ(pen->GetUserStyle(), std::vector<uint32_t>(8, 4));
    EXPECT_EQ(pen->GetFullStyle() & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
    EXPECT_FALSE(TypPatternToPen(line, false)); // a two-colour pattern stays a pattern
    EXPECT_TRUE(TypPatternBit(line, 0, 0));
    EXPECT_FALSE(TypPatternBit(line, 4, 2));
    Bytes uneven = rows;
    // Byte 4 is the start of the second row, which now has five columns set. A pen can only stand
    // for a pattern whose rows are all alike.
    uneven[4] = 0x1F;
    EXPECT_FALSE(TypPatternToPen(MakeTypLinePattern(0, RGB(255, 255, 255), 3, uneven.data()), true));

    Bytes full(128, 0xFF);
    COLORREF solid = 0;
    ASSERT_TRUE(TypPatternSolidColour(MakeTypAreaPattern(RGB(9, 8, 7), RGB(1, 1, 1), full.data()), solid));
    EXPECT_EQ(solid, RGB(9, 8, 7));
    // A single clear bit among the 1024 is enough to make the area no longer solid.
    full[77] = 0xFE;
    EXPECT_FALSE(TypPatternSolidColour(MakeTypAreaPattern(RGB(9, 8, 7), RGB(1, 1, 1), full.data()), solid));
    EXPECT_EQ(ReverseBits(0x01), 0x80);
    // 0x35 is 00110101, which reads 10101100 backwards, or 0xAC.
    EXPECT_EQ(ReverseBits(0x35), 0xAC);
}

TEST(GarminTypReaderTest, DefinitionsAndDrawOrder)
{
    // The byte changes with each row of 4 bytes. 0x55 has its lowest bit set, so the top left
    // pixel has the first colour and its neighbour the second.
    Bytes checker(128);
    for (int i = 0; i < 128; ++i)
        checker[i] = (i / 4) % 2 ? 0xAA : 0x55;
    // Both rows are eight columns set and eight clear, twice over, the uniform kind that a pen can
    // replace.
    Bytes dashes;
    for (int r = 0; r < 2; ++r)
        dashes = dashes + Bytes{0xFF, 0x00, 0xFF, 0x00};
    TypContents c;
    // A point: 2 x 2 icon of one colour plus transparency, label, red small label.
    c.points = {
        {PointWord(0x2F, 1), Bytes{0x0D, 2, 2} + Bytes{1, 0x10} + Bgr(0x0000FF) + Bytes{0b0001, 0b0100} +
                                 TypLabel({{0, "Fuel"}}) + Bytes{0x0A} + Bgr(0xFF0000)},
        // Bitmap without colours, square: a dot of its size.
        {PointWord(0x2F, 2), Bytes{0x01, 4, 4, 0, 0}},
        // Extended point.
        {static_cast<uint16_t>(0x2000 | PointWord(0x01, 3)), Bytes{0x04, 0, 0} + TypLabel({{4, "Ext"}})},
    };
    // In the second byte 0x01 announces labels and 0x04 a label style. Without pattern rows, a
    // type 0 line has the line's colour, the border's colour, the line's width and the total
    // width.
    c.lines = {
        // Type 0 with a border wider than the line.
        {0x02 << 5, Bytes{0x00, 0x05} + Bgr(0x112233) + Bgr(0x445566) + Bytes{3, 5} +
                        TypLabel({{0, "Road"}}) + Bytes{0x01}},
        // Type 6, round caps, no border.
        {0x03 << 5, Bytes{0x06, 0x00} + Bgr(0x00FF00) + Bytes{4}},
        // A transparent pattern of 2 rows with uniform columns: a pen.
        {0x04 << 5, Bytes{static_cast<uint8_t>(2 << 3 | 6), 0x00} + Bgr(0x0000FF) + dashes},
        // A two-colour pattern stays a pattern.
        {0x05 << 5, Bytes{static_cast<uint8_t>(2 << 3 | 0), 0x00} + Bgr(0x0000FF) + Bgr(0xFFFFFF) + dashes},
        // Types 2 and 4 give no style: the built-in one stays.
        {0x06 << 5, Bytes{0x02, 0x00} + Bgr(0) + Bgr(0)},
    };
    // In the first byte 0x10 announces labels and 0x20 a label style; the low four bits are the
    // colour type, which decides how many colours follow and whether there is a pattern.
    c.polygons = {
        {0x01 << 5, Bytes{0x06} + Bgr(0x123456)},
        {0x02 << 5, Bytes{0x08} + Bgr(0xFF0000) + Bgr(0x00FF00) + Bytes(128, 0xFF)},
        {0x03 << 5, Bytes{0x0E} + Bgr(0x0000FF) + checker},
        {0x04 << 5, Bytes{0x08 | 0x10 | 0x20} + Bgr(0xFF0000) + Bgr(0x00FF00) + checker +
                        TypLabel({{0, "Wood"}}) + Bytes{0x04}},
        {0x05 << 5, Bytes{0x05} + Bgr(0)}, // unknown colour type
        {static_cast<uint16_t>(0x2000 | (0x03 << 5) | 0), Bytes{0x06} + Bgr(0x010101)},
        {static_cast<uint16_t>(0x2000 | (0x03 << 5) | 2), Bytes{0x06} + Bgr(0x020202)},
    };
    // The second record starts level 2. The mask 5 there has bits 0 and 2 set and so names the
    // extended types 0x10300 and 0x10302, not the plain type 0x03.
    c.drawOrder = {{0x01, 0}, {0, 0}, {0x02, 0}, {0x03, 5}};
    const Bytes image = BuildTyp(c);
    GarminTypFile file;
    ASSERT_TRUE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    ASSERT_EQ(file.GetDrawOrderCount(), 4u);
    GarminTyp typ;
    ASSERT_TRUE(typ.Load(file));

    const GarminPointStyle* fuel = typ.FindPointStyle(0x2F01, kAny);
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(fuel->name, L"Fuel");
    EXPECT_EQ(fuel->labelColour, RGB(255, 0, 0));
    // The style byte 0x0A asks for the small font and a colour of its own.
    EXPECT_EQ(fuel->font, typ.GetPointFont(10));
    EXPECT_EQ(fuel->GetDotRadius(), 0);
    // Half of the 2 x 2 bitmap.
    EXPECT_EQ(fuel->symbolExtent, CSize(1, 1));
    EXPECT_EQ(IconPixel(fuel->icon, 0, 0), -1);
    EXPECT_EQ(IconPixel(fuel->icon, 1, 0), 0);
    EXPECT_EQ(IconPixel(fuel->icon, 0, 1), 0);
    EXPECT_EQ(typ.FindPointStyle(0x2F02, kAny)->GetDotRadius(), 4);
    EXPECT_EQ(typ.FindPointStyle(0x10103, kAny)->name, L"Ext");

    const GarminLineStyle* road = typ.FindLineStyle(0x02, kAny);
    EXPECT_EQ(road->name, L"Road");
    // The style byte 0x01 means no label font, although the line has a name.
    EXPECT_EQ(road->font, nullptr);
    ASSERT_TRUE(road->firstPen && road->secondPen);
    // The first pen is the border at its full width of 5. The 3 wide line in the second pen covers
    // its middle, so the two must be drawn in this order to leave one pixel of border on either
    // side.
    EXPECT_EQ(road->firstPen->GetWidth(), 5);
    EXPECT_EQ(road->firstPen->GetColor(), RGB(0x44, 0x55, 0x66));
    EXPECT_EQ(road->secondPen->GetWidth(), 3);
    EXPECT_EQ(road->secondPen->GetColor(), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(road->secondPen->GetFullStyle() & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
    const GarminLineStyle* thin = typ.FindLineStyle(0x03, kAny);
    // Without a border the line is in the second pen and the first stays empty, so callers have to
    // check both.
    EXPECT_FALSE(thin->firstPen);
    EXPECT_EQ(thin->secondPen->GetFullStyle() & PS_ENDCAP_MASK, PS_ENDCAP_ROUND);
    const GarminLineStyle* dashed = typ.FindLineStyle(0x04, kAny);
    ASSERT_TRUE(dashed->firstPen);
    EXPECT_EQ(dashed->firstPen->GetUserStyle(), (std::vector<uint32_t>{8, 8, 8, 8}));
    EXPECT_TRUE(dashed->pattern.empty());
    const GarminLineStyle* patterned = typ.FindLineStyle(0x05, kAny);
    EXPECT_FALSE(patterned->pattern.empty());
    EXPECT_FALSE(patterned->transparentPattern);
    EXPECT_EQ(typ.FindLineStyle(0x06, kAny)->name, L"Residential street");

    EXPECT_EQ(typ.FindPolygonStyle(0x01, kAny)->GetFillBrush()->GetColor(), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(typ.FindPolygonStyle(0x02, kAny)->GetFillBrush()->GetStyle(), BS_SOLID); // all set: solid c1
    EXPECT_EQ(typ.FindPolygonStyle(0x02, kAny)->GetFillBrush()->GetColor(), RGB(255, 0, 0));
    const GarminPolygonStyle* transparent = typ.FindPolygonStyle(0x03, kAny);
    // Clear bits must leave the map below visible, which one brush cannot do, so such an area is
    // filled twice, with a mask brush and a fill brush.
    EXPECT_TRUE(transparent->twoPass);
    EXPECT_EQ(transparent->GetFillBrush()->GetStyle(), BS_DIBPATTERN);
    EXPECT_EQ(transparent->GetMaskBrush()->GetPattern()[0], 0xFFFFFFu); // bit set: white in the mask
    EXPECT_EQ(transparent->GetMaskBrush()->GetPattern()[1], 0u);
    const GarminPolygonStyle* wood = typ.FindPolygonStyle(0x04, kAny);
    EXPECT_EQ(wood->name, L"Wood");
    // The style byte 0x04 picks the large font, index 2 of the polygon fonts.
    EXPECT_EQ(wood->font, typ.GetPolygonFont(2));
    EXPECT_FALSE(wood->twoPass);
    EXPECT_EQ(wood->GetFillBrush()->GetPattern()[0], 0xFF0000u);
    EXPECT_EQ(wood->GetFillBrush()->GetPattern()[1], 0x00FF00u);
    EXPECT_EQ(typ.FindPolygonStyle(0x05, kAny)->name, L"Parking lot");

    EXPECT_EQ(typ.FindPolygonStyle(0x01, kAny)->drawOrder, 1);
    EXPECT_EQ(typ.FindPolygonStyle(0x02, kAny)->drawOrder, 2);
    EXPECT_EQ(typ.FindPolygonStyle(0x10300, kAny)->drawOrder, 2);
    EXPECT_EQ(typ.FindPolygonStyle(0x10302, kAny)->drawOrder, 2);
    // Type 0x03 is not in the draw order itself, since the record with its number has a mask and
    // means the extended types.
    EXPECT_EQ(typ.FindPolygonStyle(0x03, kAny)->drawOrder, 0);
    EXPECT_EQ(typ.FindPolygonStyle(0x10301, kAny), nullptr);
    EXPECT_EQ(typ.ComparePolygonOrder(0x10301, 0x02), 1); // unstyled after styled
    // Level 2 against level 1: a positive result puts the first type after the second.
    EXPECT_EQ(typ.ComparePolygonOrder(0x10300, 0x01), 1);
}

TEST(GarminTypReaderTest, DefinitionsCutShortGiveNoStyle)
{
    // Each definition uses every optional part, so that a cut falls once into every one of them.
    // Prefixes from nothing to the full length are tried, and just the full length may give a
    // style.
    const Bytes point = Bytes{0x0D, 2, 2} + Bytes{1, 0x10} + Bgr(0x0000FF) + Bytes{0b0001, 0b0100} +
                        TypLabel({{0, "Fuel"}}) + Bytes{0x0A} + Bgr(0xFF0000);
    // Type 1 with two pattern rows: four colours make two pairs, one for the day and one for the
    // night image, and both pairs share the 8 pattern bytes.
    const Bytes line = Bytes{static_cast<uint8_t>(2 << 3 | 1), 0x05} + Bgr(1) + Bgr(2) + Bgr(3) + Bgr(4) +
                       Bytes(8, 0x0F) + TypLabel({{0, "L"}}) + Bytes{0x08} + Bgr(5);
    const Bytes polygon = Bytes{0x09 | 0x30} + Bgr(1) + Bgr(2) + Bgr(3) + Bgr(4) + Bytes(128, 0x3C) +
                          TypLabel({{0, "P"}}) + Bytes{0x02};
    GarminTyp typ;
    for (size_t cut = 0; cut <= point.size(); ++cut) {
        auto style = typ.ParsePointDef(ByteCursor(point.data(), cut), 1252, nullptr, nullptr, nullptr);
        EXPECT_EQ(style != nullptr, cut == point.size()) << cut;
    }
    for (size_t cut = 0; cut <= line.size(); ++cut) {
        TypDefImage day, night;
        auto style = typ.ParseLineDef(ByteCursor(line.data(), cut), 1252, nullptr, &day, &night);
        EXPECT_EQ(style != nullptr, cut == line.size()) << cut;
        if (style) {
            EXPECT_EQ(day.colourKind, 5);
            EXPECT_EQ(night.label, L"L");
            EXPECT_FALSE(night.bitmap.empty());
        }
    }
    for (size_t cut = 0; cut <= polygon.size(); ++cut) {
        auto style = typ.ParsePolygonDef(ByteCursor(polygon.data(), cut), 1252, nullptr, nullptr, nullptr);
        EXPECT_EQ(style != nullptr, cut == polygon.size()) << cut;
    }
}

TEST(GarminTypReaderTest, IndexRecordsOutsideTheDataEndTheWalk)
{
    TypContents c;
    c.polygons = {{0x01 << 5, Bytes{0x06} + Bgr(0x111111)}, {0x02 << 5, Bytes{0x06} + Bgr(0x222222)}};
    Bytes image = BuildTyp(c);
    // The second index record's offset points past the polygon data.
    const uint32_t index = image[0x47] | image[0x48] << 8;
    // Index records are 4 bytes, a type word and then the offset. The new offset 0x40 = 64 is far
    // beyond the 8 bytes that the two definitions take.
    image[index + 4 + 2] = 0x40;
    GarminTypFile file;
    ASSERT_TRUE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    GarminTyp typ;
    ASSERT_TRUE(typ.Load(file));
    // The record before the bad one keeps its effect, and the type behind the bad one falls back
    // to its built-in style.
    EXPECT_EQ(typ.FindPolygonStyle(0x01, kAny)->GetFillBrush()->GetColor(), RGB(0x11, 0x11, 0x11));
    EXPECT_EQ(typ.FindPolygonStyle(0x02, kAny)->name, L"Small urban area (<200K)");

    // A signed image need not keep its draw order inside: a lying length ends the walk at
    // the image's end rather than counting through billions of records.
    c.drawOrder = {{0x01, 0}, {0, 0}, {0x02, 0}};
    image = BuildTyp(c);
    image[0x57] = image[0x58] = image[0x59] = image[0x5A] = 0xFF;
    ASSERT_TRUE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    // The count is just the claimed length divided by the record size of 5, so callers have to
    // test each record for null, as the next check shows for the one after the last real record.
    EXPECT_EQ(file.GetDrawOrderCount(), 0xFFFFFFFFu / 5);
    EXPECT_EQ(file.GetDrawOrderRecord(3), nullptr);
    ASSERT_TRUE(typ.Load(file));
    EXPECT_EQ(typ.FindPolygonStyle(0x01, kAny)->drawOrder, 1);
    EXPECT_EQ(typ.FindPolygonStyle(0x02, kAny)->drawOrder, 2);

    // Two bytes hold the type word but no offset. Load still succeeds, and since it starts again
    // from the built-in styles, nothing of the TYP loaded before remains.
    c.recordSize = 2; // too small to walk
    image = BuildTyp(c);
    ASSERT_TRUE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    ASSERT_TRUE(typ.Load(file));
    EXPECT_EQ(typ.FindPolygonStyle(0x01, kAny)->name, L"Large urban area (>200K)");
}

} // namespace
