// The TYP image importer on images made in memory and on files: the text it writes, read
// back into pixels, must give the image again (up to 62 colours), with the most used
// colour first; errors are lines of the text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "garmin/render/tools/GarminTypImageImporter.h"
#include "model/FakeWindowLayer.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/Clipboard.h"
#include "support/FuzzReplay.h"
#include "support/ImageReproducers.h"
#include "support/MissingDecoder.h"
#include "support/TestSupport.h"

namespace {

using Image = GarminTypImageImporter::Image;
using Rows = std::vector<std::vector<uint32_t>>; // top row first, 0xRRGGBB (0xAARRGGBB at 32 bits)

// A 24- or 32-bit image of the rows.
Image MakeImage(const Rows& rows, int bpp = 24)
{
    const int height = static_cast<int>(rows.size());
    // Without rows there is no first row to take the width from, so the width is 0 then.
    const int width = height ? static_cast<int>(rows[0].size()) : 0;
    Image image(FreeImage_Allocate(width, height, bpp));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rows[y][x];
            // The fields are given as blue, green, red and the fourth byte: 0x123456 becomes blue
            // 0x56, green 0x34 and red 0x12.
            RGBQUAD q{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16),
                      static_cast<BYTE>(c >> 24)};
            // FreeImage counts rows from the bottom, the tables here from the top. In an image of
            // three rows, row 0 goes to y = 2.
            FreeImage_SetPixelColor(image.get(), x, height - 1 - y, &q);
        }
    return image;
}

// A palette image of 1, 4 or 8 bits: `palette` colours, pixels as indices.
Image MakePaletteImage(int bpp, const std::vector<uint32_t>& palette,
                       const std::vector<std::vector<int>>& rows)
{
    // Needs at least one row, and rows of equal length, as the first one gives the width.
    const int height = static_cast<int>(rows.size()), width = static_cast<int>(rows[0].size());
    Image image(FreeImage_Allocate(width, height, bpp));
    // The table belongs to the image and is written in place, so `palette` must not hold more
    // colours than the depth allows: 2, 16 or 256.
    RGBQUAD* table = FreeImage_GetPalette(image.get());
    for (size_t i = 0; i < palette.size(); ++i)
        table[i] = {static_cast<BYTE>(palette[i]), static_cast<BYTE>(palette[i] >> 8),
                    static_cast<BYTE>(palette[i] >> 16), 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE index = static_cast<BYTE>(rows[y][x]);
            // FreeImage packs the index into the pixel at 1 and 4 bits, so the same call serves
            // all three depths.
            FreeImage_SetPixelIndex(image.get(), x, height - 1 - y, &index);
        }
    return image;
}

// `count` distinct colours over a width x height image, colour i used by the pixels
// i, i + count …
Rows ManyColours(int width, int height, int count)
{
    Rows rows(height, std::vector<uint32_t>(width));
    // The pixels take the colours in turn. At 16 x 16 with 62 colours, four full turns use 248
    // pixels and the remaining 8 give the first eight colours a fifth use. The image needs at
    // least `count` pixels, or some colours never appear.
    for (int p = 0; p < width * height; ++p) {
        const uint32_t i = static_cast<uint32_t>(p % count);
        // The factors are odd, so within each channel no value repeats for i from 0 to 255 and the
        // colours are distinct up to a count of 256. Colour 1, for example, is 0x25650D.
        rows[p / width][p % width] = (i * 37 % 256) << 16 | (i * 101 % 256) << 8 | (i * 13 % 256);
    }
    return rows;
}

// Splits the text at line feeds and keeps empty lines, since the blank lines between the blocks
// are part of the format.
std::vector<std::string> Lines(const std::wstring& text)
{
    std::vector<std::string> lines;
    std::string all = WideToUtf8(text), line;
    for (char c : all) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a line feed counts too; after a final line feed nothing is added.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// What the XPM and MapTk blocks say, read back.
struct Parsed {
    // The four numbers of the Xpm line. They stay 0 when the text has no XPM block, as after an
    // error, so a comparison with the expected size or colours fails.
    int width = 0, height = 0, colours = 0, chars = 0;
    // Pairs in the order of the lines rather than a map, because that order is checked as well.
    std::vector<std::pair<char, uint32_t>> xpmColours, mapTkColours;
    std::vector<std::string> xpmRows, mapTkRows;
    std::string ruler;
    // Replaces each symbol by its colour and so rebuilds the image from the text, top row first.
    Rows Pixels() const
    {
        std::map<char, uint32_t> lookup(xpmColours.begin(), xpmColours.end());
        Rows rows;
        for (const std::string& r : xpmRows) {
            rows.emplace_back();
            // An unknown symbol gives a value with its top byte set, which six hex digits cannot
            // produce, so it can't pass for a real colour.
            for (char c : r)
                rows.back().push_back(lookup.count(c) ? lookup[c] : 0xDEADBEEF);
        }
        return rows;
    }
};

// Reads both blocks line by line in their fixed order. Headings are checked here with EXPECT, so a
// wrong one is reported while parsing goes on; text that is too short ends the parsing with what
// has been read so far.
Parsed Parse(const std::wstring& text)
{
    Parsed p;
    const std::vector<std::string> lines = Lines(text);
    size_t i = 0;
    while (i < lines.size() && lines[i] != "-- XPM (mkgmap) --")
        ++i;
    // The heading and the six lines after it are read by index below, so they must all exist. Text
    // without an XPM block leaves here, with the index at the end.
    if (i + 7 >= lines.size())
        return p;
    EXPECT_EQ(lines[i - 1], "");
    EXPECT_EQ(lines[i + 1], "[_point/_line/_polygon]");
    EXPECT_EQ(lines[i + 2], "Type=0x????");
    EXPECT_EQ(lines[i + 3], "String1=0x04,English description");
    EXPECT_EQ(lines[i + 4], "String2=0x02,German description");
    EXPECT_EQ(lines[i + 5], "ExtendedLabels=N");
    std::sscanf(lines[i + 6].c_str(), "Xpm=\"%d %d %d %d\"", &p.width, &p.height, &p.colours, &p.chars);
    i += 7;
    // Limited by the announced number and by the lines there are, so a wrong number in the header
    // cannot lead past the end.
    for (int c = 0; c < p.colours && i < lines.size(); ++c, ++i) {
        char symbol = 0;
        unsigned rgb = 0;
        // Both the symbol and the colour must be read; %6x stops before the closing quote.
        EXPECT_EQ(std::sscanf(lines[i].c_str(), "\"%c c #%6x\"", &symbol, &rgb), 2) << lines[i];
        p.xpmColours.emplace_back(symbol, rgb);
    }
    // Cuts off the quotes at both ends, which makes the rows comparable with those of the MapTk
    // block.
    for (int r = 0; r < p.height && i < lines.size(); ++r, ++i)
        p.xpmRows.push_back(lines[i].substr(1, lines[i].size() - 2));
    // Eight lines are taken one after the other below without further checks, and at least one
    // more must follow them.
    if (i + 8 >= lines.size())
        return p;
    p.ruler = lines[i++];
    EXPECT_EQ(lines[i++], "[end]");
    EXPECT_EQ(lines[i++], "");
    EXPECT_EQ(lines[i++], "-- MapTk --");
    EXPECT_EQ(lines[i++], "[POI/Polyline/Polygon]");
    EXPECT_EQ(lines[i++], "Type=0x????");
    EXPECT_EQ(lines[i++], "String=4,English description");
    EXPECT_EQ(lines[i++], "String=4,German description");
    // This block has no count in a header, so the colours end at the first line that starts
    // differently, and so do the pixel rows after them.
    for (; i < lines.size() && lines[i].rfind("Color=", 0) == 0; ++i) {
        char symbol = 0;
        unsigned rgb = 0;
        EXPECT_EQ(std::sscanf(lines[i].c_str(), "Color=%c,0x%6x", &symbol, &rgb), 2) << lines[i];
        p.mapTkColours.emplace_back(symbol, rgb);
    }
    for (; i < lines.size() && lines[i].rfind("Line=", 0) == 0; ++i)
        p.mapTkRows.push_back(lines[i].substr(5));
    // Exactly one line may be left, the closing [END].
    EXPECT_EQ(i + 1, lines.size());
    if (i < lines.size()) {
        EXPECT_EQ(lines[i], "[END]");
    }
    return p;
}

// Checks what every converted image shows: the two blocks agree, symbols in alphabet order,
// the ruler, and colour 0 used most.
void CheckBlocks(const Parsed& p)
{
    EXPECT_EQ(p.chars, 1);
    EXPECT_EQ(p.xpmColours, p.mapTkColours);
    EXPECT_EQ(p.xpmRows, p.mapTkRows);
    // The loops below index the colours up to this count, so a mismatch has to stop the check
    // here.
    ASSERT_EQ(static_cast<int>(p.xpmColours.size()), p.colours);
    for (int i = 0; i < p.colours; ++i)
        EXPECT_EQ(static_cast<wchar_t>(p.xpmColours[i].first), GarminTypImageImporter::kSymbols[i]);
    // The ruler is a comment line that numbers the columns by their last digit: after 9 it starts
    // again at 0.
    std::string ruler = ";";
    for (int x = 0; x < p.width; ++x)
        ruler += static_cast<char>('0' + x % 10);
    EXPECT_EQ(p.ruler, ruler);
    std::map<char, int> uses;
    for (const std::string& row : p.xpmRows)
        for (char c : row)
            ++uses[c];
    // Neighbours may be used equally often, but a later symbol must not be used more than the one
    // before it.
    for (int i = 1; i < p.colours; ++i)
        EXPECT_GE(uses[p.xpmColours[i - 1].first], uses[p.xpmColours[i].first]) << "symbol " << i;
}

// Runs one conversion with a new importer. The image is handed over, so callers move it in; the
// text is returned as a copy because the importer ends with this function.
std::wstring Convert(Image image, bool expectOk = true)
{
    GarminTypImageImporter importer;
    EXPECT_EQ(importer.ConvertImage(image), expectOk);
    return importer.GetText();
}

TEST(GarminTypImageImporterTest, OneColourWholeText)
{
    // One colour takes the first symbol, so the two rows read 000. This is the one place where the
    // complete text is written out; the other tests read it back with Parse.
    const std::wstring text =
        Convert(MakeImage({{0x123456, 0x123456, 0x123456}, {0x123456, 0x123456, 0x123456}}));
    EXPECT_EQ(text, L"Image size: 3x2\n"
                    L"\n-- XPM (mkgmap) --\n[_point/_line/_polygon]\nType=0x????\n"
                    L"String1=0x04,English description\nString2=0x02,German description\nExtendedLabels=N\n"
                    L"Xpm=\"3 2 1 1\"\n\"0 c #123456\"\n\"000\"\n\"000\"\n;012\n[end]\n"
                    L"\n-- MapTk --\n[POI/Polyline/Polygon]\nType=0x????\n"
                    L"String=4,English description\nString=4,German description\n"
                    L"Color=0,0x123456\nLine=000\nLine=000\n[END]\n");
}

// Images of up to 62 colours come back pixel for pixel, rows from the top.
TEST(GarminTypImageImporterTest, PixelsComeBack)
{
    // Red fills 33 of the 36 pixels, green two and blue one, so they get the symbols 0, 1 and 2.
    // The odd pixels sit in opposite corners, which would reveal a flip in either direction.
    Rows twelve(3, std::vector<uint32_t>(12, 0xFF0000));
    twelve[0][0] = 0x0000FF; // top left
    twelve[2][11] = 0x00FF00;
    twelve[2][10] = 0x00FF00;
    struct Case {
        const char* name;
        Rows rows;
        int colours;
    } cases[] = {
        {"12 wide", twelve, 3},
        {"62 colours", ManyColours(16, 16, 62), 62},
        {"32 x 32", ManyColours(32, 32, 40), 40},
        {"one column", ManyColours(1, 32, 5), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring text = Convert(MakeImage(c.rows));
        // Without an Info line no colours were reduced, and 62 distinct colours is the highest
        // count for which that holds.
        EXPECT_EQ(text.find(L"Info:"), std::wstring::npos);
        const Parsed p = Parse(text);
        EXPECT_EQ(p.colours, c.colours);
        EXPECT_EQ(p.width, static_cast<int>(c.rows[0].size()));
        EXPECT_EQ(p.height, static_cast<int>(c.rows.size()));
        CheckBlocks(p);
        EXPECT_EQ(p.Pixels(), c.rows);
    }
    const Parsed p = Parse(Convert(MakeImage(twelve)));
    EXPECT_EQ(p.ruler, ";012345678901");
    // Blue is the top left pixel and has the symbol 2.
    EXPECT_EQ(p.xpmRows[0], "200000000000") << "the top row first";
    EXPECT_EQ(p.xpmRows[2], "000000000011");
}

TEST(GarminTypImageImporterTest, SizeLimits)
{
    // Each case is one pixel over the limit of 32 in one direction, so width and height are tested
    // apart.
    struct Case {
        int width, height;
        const wchar_t* text;
    } cases[] = {
        {33, 10, L"Image size: 33x10\nError: Image size is to large (WxH:33x10, allowed:32x32).\n"},
        {10, 33, L"Image size: 10x33\nError: Image size is to large (WxH:10x33, allowed:32x32).\n"},
    };
    for (const Case& c : cases) {
        Image image = MakeImage(ManyColours(c.width, c.height, 2));
        // An image above the limit is not counted at all and gives 0. The count comes first
        // because the image is moved away in the next call.
        EXPECT_EQ(GarminTypImageImporter::CountColors(image.get()), 0);
        EXPECT_EQ(Convert(std::move(image), false), c.text);
    }
    // A null image is reported as 0x0 and empty, not as a failed allocation or a crash.
    EXPECT_EQ(Convert(nullptr, false), L"Image size: 0x0\nError: Image is empty.\n");
}

TEST(GarminTypImageImporterTest, TooManyColoursAreReduced)
{
    // One colour more than the 62 symbols, so the smallest excess already triggers the reduction.
    const Rows rows = ManyColours(16, 16, 63);
    EXPECT_EQ(GarminTypImageImporter::CountColors(MakeImage(rows).get()), 63);
    const std::wstring text = Convert(MakeImage(rows));
    EXPECT_NE(text.find(L"Image size: 16x16\nInfo: Too many colors (63), reducing color depth.\n\n-- XPM"),
              std::wstring::npos)
        << WideToUtf8(text);
    const Parsed p = Parse(text);
    EXPECT_LE(p.colours, 62);
    // The lower bound catches a reduction that throws away far more colours than needed.
    EXPECT_GE(p.colours, 50);
    CheckBlocks(p);
    // Wu's quantizer keeps the pixels near their colours.
    const Rows back = p.Pixels();
    // The loops below index both images alike, so the number of rows must agree first.
    ASSERT_EQ(back.size(), rows.size());
    double squares = 0;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            for (int shift : {0, 8, 16}) {
                const double d = double(rows[y][x] >> shift & 0xFF) - double(back[y][x] >> shift & 0xFF);
                squares += d * d;
            }
    // The root of the mean square over three channels of 256 pixels. On average a channel may be
    // off by less than 16 of its 255 steps.
    EXPECT_LT(std::sqrt(squares / (3.0 * 256)), 16.0);
}

// FreeImage leaves the fourth byte of a 24-bit pixel as it was: counted without clearing
// it, a 24-bit image would show colours it does not have; at 32 bits it is part of the colour.
TEST(GarminTypImageImporterTest, FourthByte)
{
    // Three opaque red pixels and one with 0x80 in the fourth byte: two colours at 32 bits, one at
    // 24 bits.
    const Rows opaque = {{0xFFFF0000, 0xFFFF0000}, {0xFFFF0000, 0x80FF0000}};
    EXPECT_EQ(GarminTypImageImporter::CountColors(MakeImage(opaque, 32).get()), 2);
    EXPECT_EQ(GarminTypImageImporter::CountColors(MakeImage(opaque, 24).get()), 1);
    const Parsed p = Parse(Convert(MakeImage(opaque, 32)));
    EXPECT_EQ(p.colours, 2);
    EXPECT_EQ(p.xpmRows, (std::vector<std::string>{"00", "01"}));
    // The text has six digits per colour and no room for the fourth byte, so the two symbols carry
    // the same red.
    EXPECT_EQ(p.xpmColours[0].second, p.xpmColours[1].second);
}

TEST(GarminTypImageImporterTest, PaletteImages)
{
    // 1 bit: only one of the two colours used.
    Image one = MakePaletteImage(1, {0x000000, 0xFFFFFF}, {{1, 1, 1}, {1, 1, 1}});
    // Counted are the colours that pixels use, not the entries of the palette.
    EXPECT_EQ(GarminTypImageImporter::CountColors(one.get()), 1);
    Parsed p = Parse(Convert(std::move(one)));
    EXPECT_EQ(p.colours, 1);
    // The used colour is entry 1 of the palette but gets the first symbol, as black is dropped.
    EXPECT_EQ(p.xpmColours[0].second, 0xFFFFFFu);

    // 4 bits: the palette sorted by use, ties by index.
    const std::vector<uint32_t> palette = {0x111111, 0x222222, 0x333333, 0x444444, 0x555555};
    // Index 4 is used three times, 0 and 2 twice, 3 once and 1 not at all. That gives the order 4,
    // 0, 2, 3 for the symbols 0 to 3, so the second row 2, 0, 0, 3 reads 2113.
    const std::vector<std::vector<int>> rows = {{4, 4, 4, 2}, {2, 0, 0, 3}};
    Image four = MakePaletteImage(4, palette, rows);
    EXPECT_EQ(GarminTypImageImporter::CountColors(four.get()), 4);
    // Returns the number of colours in use; 0x222222 is not among them.
    EXPECT_EQ(GarminTypImageImporter::BuildSortedPalette(four), 4);
    p = Parse(Convert(MakePaletteImage(4, palette, rows)));
    CheckBlocks(p);
    EXPECT_EQ(p.xpmColours, (std::vector<std::pair<char, uint32_t>>{
                                {'0', 0x555555}, {'1', 0x111111}, {'2', 0x333333}, {'3', 0x444444}}));
    EXPECT_EQ(p.xpmRows, (std::vector<std::string>{"0002", "2113"}));

    // 8 bits with more than 62 colours in use: reduced like a deep image.
    std::vector<uint32_t> grey(256);
    std::vector<std::vector<int>> ramp(8, std::vector<int>(10));
    // Index and grey value are the same in this palette, so each index has a colour of its own.
    for (int i = 0; i < 256; ++i)
        grey[i] = 0x010101u * static_cast<uint32_t>(i);
    // Steps of 3 keep the 80 indices distinct and end at 237, within the palette.
    for (int i = 0; i < 80; ++i)
        ramp[i / 10][i % 10] = i * 3;
    const std::wstring text = Convert(MakePaletteImage(8, grey, ramp));
    EXPECT_NE(text.find(L"Info: Too many colors (80)"), std::wstring::npos);
    EXPECT_LE(Parse(text).colours, 62);
}

TEST(GarminTypImageImporterTest, Paste)
{
    MemoryClipboard clipboard;
    GarminTypImageImporter importer;
    importer.OnPaste(&clipboard, nullptr);
    EXPECT_EQ(importer.GetText(), L"Error: Clipboard does not contain a valid bitmap format.");
    // The clipboard is shared, so it must be closed again after a failed paste as well.
    EXPECT_FALSE(clipboard.IsOpen());

    ClipboardImage picture;
    picture.width = 2;
    picture.height = 1;
    // Pixels are 0xAARRGGBB from the left; the opaque alpha does not appear in the text.
    picture.pixels = {0xFF00FF00, 0xFF0000FF};
    ASSERT_TRUE(SetClipboardImage(clipboard, nullptr, picture));
    importer.OnPaste(&clipboard, nullptr);
    // A reference to the importer's own text, which the next paste replaces, so it is used only up
    // to that point.
    const std::wstring& text = importer.GetText();
    EXPECT_EQ(text.rfind(L"Paste image from clipboard.\nImage size: 2x1\n", 0), 0u) << WideToUtf8(text);
    EXPECT_EQ(Parse(text).Pixels(), (Rows{{0x00FF00, 0x0000FF}}));

    ASSERT_TRUE(clipboard.Open(nullptr)); // held by another
    importer.OnPaste(&clipboard, nullptr);
    EXPECT_EQ(importer.GetText(), L"Error: Unable to open clipboard.");
    // Closed again so that the next call tests the missing clipboard and not the one still held.
    // Both end in the same message.
    clipboard.Close();
    importer.OnPaste(nullptr, nullptr);
    EXPECT_EQ(importer.GetText(), L"Error: Unable to open clipboard.");

    // Pixels that do not fill the size make no bitmap.
    picture.pixels.pop_back();
    // The size is still 2 x 1, but one pixel is left.
    EXPECT_EQ(GarminTypImageImporter::ImageFromClipboard(picture), nullptr);
}

// A clipboard whose image cannot become a bitmap.
class BrokenImageClipboard : public MemoryClipboard {
public:
    // Announces a bitmap, so the paste goes on to fetch the image instead of stopping at the
    // format.
    bool IsFormatAvailable(unsigned format) const override { return format == CF_BITMAP; }
    bool GetImage(ClipboardImage& image) const override
    {
        image.width = 4;
        image.height = 4;
        // Three pixels where 4 x 4 needs 16. GetImage still reports success, so the failure has to
        // be noticed when the bitmap is built, and it has a message of its own.
        image.pixels.assign(3, 0);
        return true;
    }
};

TEST(GarminTypImageImporterTest, PasteOfABrokenImage)
{
    BrokenImageClipboard clipboard;
    GarminTypImageImporter importer;
    importer.OnPaste(&clipboard, nullptr);
    EXPECT_EQ(importer.GetText(), L"Error: Unable to import image from clipboard.");
}

TEST(GarminTypImageImporterTest, Files)
{
    lvtest::TempDir dir;
    // The blank in the name must come through in the path that the message quotes.
    const std::string bmp = (dir / "four bit.bmp").string();
    ASSERT_TRUE(FreeImage_Save(FIF_BMP, MakePaletteImage(4, {0xFF0000, 0x00FF00}, {{0, 1}, {1, 1}}).get(),
                               bmp.c_str(), 0));
    // PNG data under a text file's name.
    const std::string wrongName = (dir / "image.txt").string();
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, MakeImage({{0x010203}}).get(), wrongName.c_str(), 0));
    lvtest::WriteFileBytes(dir / "garbage.png", "not an image");

    GarminTypImageImporter importer;
    importer.ImportFile(Utf8ToWide(bmp));
    EXPECT_EQ(
        importer.GetText().rfind(L"Import image from \"" + Utf8ToWide(bmp) + L"\".\nImage size: 2x2\n", 0),
        0u);
    EXPECT_EQ(Parse(importer.GetText()).Pixels(), (Rows{{0xFF0000, 0x00FF00}, {0x00FF00, 0x00FF00}}));
    importer.ImportFile(Utf8ToWide(wrongName));
    EXPECT_EQ(Parse(importer.GetText()).Pixels(), (Rows{{0x010203}})) << "the content tells the format";
    // A file that is no image and a file that is not there give the same message.
    for (const std::string name : {"garbage.png", "missing.png"}) {
        const std::wstring path = Utf8ToWide((dir / name).string());
        importer.ImportFile(path);
        EXPECT_EQ(importer.GetText(), L"Error: Unable to load image from \"" + path + L"\".");
    }

    // Through the file dialog: the path chosen, then a cancel.
    auto layer = std::make_shared<lvtest::FakeWindowLayer>();
    lvtest::WindowLayerScope scope(layer);
    // One answer is queued for two calls: the first gets the path, and the second finds none left
    // and counts as cancelled.
    layer->answers.push_back({FileDialogEnd::Ok, Utf8ToWide(bmp), 1});
    importer.OnFromFile(nullptr);
    EXPECT_EQ(importer.GetText().rfind(L"Import image from", 0), 0u);
    // One call opens one dialog; the entry checked below is its request.
    ASSERT_EQ(layer->requests.size(), 1u);
    EXPECT_EQ(layer->requests[0].title, L"Load Image");
    EXPECT_EQ(layer->requests[0].filter, L"All Files (*.*)|*.*||");
    EXPECT_TRUE(layer->requests[0].open);
    EXPECT_TRUE(layer->requests[0].flags & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(layer->requests[0].flags & OFN_HIDEREADONLY);
    importer.OnFromFile(nullptr);
    EXPECT_EQ(importer.GetText(), L"Error: No image file selected.");
}

// Damaged icons that made FreeImage's ICO reader write past its buffer or allocate 1.4 GB,
// and a PNG announcing more than an icon's 1024 x 1024: refused before decoding.
TEST(GarminTypImageImporterTest, HostileImagesAreRefused)
{
    lvtest::TempDir dir;
    // 1025 pixels wide, one more than the limit for an image file. Only one row high, so it is the
    // width that gets it refused.
    const std::filesystem::path wide = dir / "wide.png";
    ASSERT_TRUE(
        FreeImage_Save(FIF_PNG, MakeImage(Rows{std::vector<uint32_t>(1025, 0)}).get(), wide.c_str(), 0));
    // Files that crashed FreeImage's readers or hid gigabytes in a thumbnail: the decoder
    // process takes the blow, this one goes on.
    lvtest::WriteFileBytes(dir / "rle.tga", lvtest::RleTargaWithoutData());
    lvtest::WriteFileBytes(dir / "rle.psd", lvtest::DamagedRlePsd());
    lvtest::WriteFileBytes(dir / "thumbnail.psd", lvtest::PsdWithThumbnail(16384));
    lvtest::WriteFileBytes(dir / "subifd.tif", lvtest::TiffWithSubIfd(60000));
    for (const std::filesystem::path& file :
         {lvtest::DataPath("images/bitcount-ff20.ico"), lvtest::DataPath("images/huge.ico"), wide,
          dir / "rle.tga", dir / "rle.psd", dir / "thumbnail.psd", dir / "subifd.tif"}) {
        const std::wstring path = Utf8ToWide(file.string());
        // A new gauge for each file, so one file's memory is not counted against the next.
        lvtest::MemoryGauge gauge;
        GarminTypImageImporter importer;
        EXPECT_FALSE(importer.ImportFile(path));
        EXPECT_EQ(importer.GetText(), L"Error: Unable to load image from \"" + path + L"\".");
        // 100 MiB. The limit shows that a large announced size does not lead to an allocation of
        // that size in this process.
        EXPECT_LT(gauge.Growth(), uint64_t{100} << 20) << file;
    }
    // A JPEG's thumbnail is dropped before any reader sees it: the image itself is read, and
    // refused for its own size.
    const std::filesystem::path jpeg = dir / "thumbnail.jpg";
    lvtest::WriteFileBytes(jpeg, lvtest::JpegWithExifThumbnail(16384));
    lvtest::MemoryGauge gauge;
    GarminTypImageImporter importer;
    EXPECT_FALSE(importer.ImportFile(Utf8ToWide(jpeg.string())));
    // The size line shows that the image was decoded. The refusal comes afterwards, because 256 x
    // 256 is above the 32 x 32 of a TYP image.
    EXPECT_NE(importer.GetText().find(L"Image size: 256x256\n"), std::wstring::npos) << importer.GetText();
    EXPECT_LT(gauge.Growth(), uint64_t{100} << 20);
}

TEST(GarminTypImageImporterTest, Help)
{
    GarminTypImageImporter importer;
    importer.OnHelp(L"Garmin Typ Image Importer");
    EXPECT_EQ(importer.GetText(),
              L"The Garmin Typ Image Importer allows the import of an image from file or clipboard\n"
              L"into a format used in MapTk project files.\n\n"
              L"MapTk is a 3rd party product containing tools to deal with Garmin maps.\n"
              L"Among other things MapTk contains a Garmin typ file creator.\n");
}

} // namespace

// The fuzz target's entry replayed on small images of the formats FreeImage reads and the
// damaged icons: an error or a conversion, never both, and no crash.
TEST(GarminTypImageImporterTest, FuzzReplay)
{
    lvtest::TempDir dir;
    // The inputs of all formats go through this one name; the content decides how a file is read.
    const std::filesystem::path file = dir / "image.png";
    std::vector<std::string> seeds;
    for (FREE_IMAGE_FORMAT format : {FIF_PNG, FIF_BMP, FIF_ICO, FIF_GIF, FIF_TIFF}) {
        const std::filesystem::path seed = dir / "seed";
        // Icons are saved square.
        Image image = format == FIF_ICO
                          ? MakeImage(Rows(16, std::vector<uint32_t>(16, 0x12345678)), 32)
                          : MakeImage({{0xFF0000, 0x00FF00, 0x0000FF}, {0x000000, 0xFFFFFF, 0x808080}});
        // GIF holds palette images only, so the picture is quantized for it. For the other formats
        // this stays null and the image is saved as it is.
        Image standard(format == FIF_GIF ? FreeImage_ColorQuantize(image.get(), FIQ_WUQUANT) : nullptr);
        ASSERT_TRUE(FreeImage_Save(format, standard ? standard.get() : image.get(), seed.c_str(), 0))
            << format;
        seeds.push_back(lvtest::ReadFileBytes(seed));
    }
    // The damaged icons are seeds too, so their mutants stay close to input that is known to be
    // difficult.
    seeds.push_back(lvtest::ReadFileBytes(lvtest::DataPath("images/bitcount-ff20.ico")));
    seeds.push_back(lvtest::ReadFileBytes(lvtest::DataPath("images/huge.ico")));
    lvtest::FuzzOptions options;
    options.mutantsPerSeed = 100;
    // Four in five mutations go to the first 64 bytes, where the formats keep their signature and
    // sizes.
    options.mutations.focusBytes = 64;
    options.mutations.focusPercent = 80;
    // The file is written anew for each input and read by a new importer, so no result depends on
    // an earlier one.
    const auto entry = [&file](const uint8_t* data, size_t size) {
        lvtest::WriteFileBytes(file, std::string(reinterpret_cast<const char*>(data), size));
        GarminTypImageImporter importer;
        const bool converted = importer.ImportFile(file.wstring());
        const bool failed = importer.GetText().find(L"Error: ") != std::wstring::npos;
        // 0 stands for a good result: either converted without an error line, or refused with one.
        // Both together, or neither, gives 1.
        return converted != failed ? 0 : 1;
    };
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, entry, options));
}

// Without a decoder the message says so after the usual one.
TEST(GarminTypImageImporterTest, MissingDecoderIsNamed)
{
    lvtest::TempDir dir;
    // A valid image of an allowed size, so the failure can only come from the missing decoder.
    lvtest::WriteFileBytes(dir / "icon.png", lvtest::images::Gradient(8, 8, 24, FIF_PNG));
    // Has to stay alive during the import; it is the object that takes the decoder away.
    const lvtest::MissingDecoder missing;
    GarminTypImageImporter importer;
    const std::wstring path = (dir / "icon.png").wstring();
    EXPECT_FALSE(importer.ImportFile(path));
    // The usual message gains a line feed and a second line; without that, a missing decoder would
    // look like a damaged file.
    EXPECT_EQ(importer.GetText(),
              L"Error: Unable to load image from \"" + path + L"\".\n" + ImageGuard::DecoderMissingText());
    // The text also has to name the place where the decoder was looked for.
    EXPECT_NE(importer.GetText().find(lvtest::MissingDecoder::Place().wstring()), std::wstring::npos);
}
