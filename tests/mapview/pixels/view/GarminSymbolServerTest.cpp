#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>

#include "mapview/view/GarminSymbolServer.h"
#include "mapview/view/detail/PaletteBitmap.h"
#include "model/items/GarminSymbolTable.h"
#include "platform/qt/BitmapDC.h"
#include "resources/Bitmaps.h"
#include "support/TestSupport.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kDark = RGB(30, 40, 50);
constexpr int kSide = 24;

// The strip as the resource holds it.
const mapview::detail::PaletteBitmap& Strip()
{
    static mapview::detail::PaletteBitmap strip;
    if (strip.GetWidth() == 0) {
        std::string_view file;
        EXPECT_TRUE(FindBitmapResource(kWaypointSymbolsBitmap, file));
        EXPECT_TRUE(strip.Decode(file));
    }
    return strip;
}

// Symbols drawn with their centre at these points of a dark picture.
struct Placed {
    int index;
    int x, y;
};
const std::vector<Placed> kPlaced = {{35, 30, 30}, {64, 80, 31}, {2, 130, 30}, {220, 31, 81}, {135, 81, 81}};

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// Symbol `index`'s pixel, magenta outside its square.
COLORREF SymbolPixel(int index, int x, int y)
{
    if (x < 0 || y < 0 || x >= kSide || y >= kSide)
        return kMagenta;
    return Strip().GetPixel(index * kSide + x, y);
}

// Checks a picture (a pixel reader) against the strip: each placed symbol's opaque pixels
// in its colours, its transparent ones the dark ground, each channel within `tolerance`.
// With `awayFromEdges` only pixels whose neighbours have their colour are compared: a
// rasterised page may move an edge by a pixel.
template <typename PixelAt>
void ExpectSymbolsOverDark(const PixelAt& at, const std::vector<Placed>& placed, COLORREF dark,
                           const char* where, int tolerance, bool awayFromEdges)
{
    for (const Placed& p : placed) {
        SCOPED_TRACE(std::string(where) + " symbol " + std::to_string(p.index));
        int opaque = 0, clear = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const COLORREF source = SymbolPixel(p.index, x, y);
                bool uniform = true;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        uniform = uniform && SymbolPixel(p.index, x + dx, y + dy) == source;
                }
                if (awayFromEdges && !uniform)
                    continue;
                const COLORREF drawn = at(p.x - kSide / 2 + x, p.y - kSide / 2 + y);
                const bool transparent = source == kMagenta;
                (transparent ? clear : opaque)++;
                ASSERT_PRED3(Near, drawn, transparent ? dark : source, tolerance) << "at " << x << ", " << y;
            }
        }
        EXPECT_GT(opaque, 0);
        EXPECT_GT(clear, 0);
        // Just outside the symbol's square the picture is dark.
        EXPECT_PRED3(Near, at(p.x - kSide / 2 - 1, p.y), dark, tolerance);
        EXPECT_PRED3(Near, at(p.x + kSide / 2, p.y), dark, tolerance);
    }
}

void DrawPlaced(CDC& dc, GarminSymbolServer& server)
{
    dc.FillSolidRect(CRect(0, 0, 160, 110), kDark);
    for (const Placed& p : kPlaced)
        EXPECT_TRUE(server.Draw(&dc, p.x, p.y, p.index));
}

} // namespace

TEST(GarminSymbolServer, StripHoldsEveryTableSymbolOnce)
{
    const auto& strip = Strip();
    EXPECT_EQ(strip.GetWidth(), 5304);
    EXPECT_EQ(strip.GetHeight(), kSide);
    std::set<std::vector<COLORREF>> seen;
    for (int i = 0; i < GarminSymbolTable::kCount; ++i) {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                pixels.push_back(strip.GetPixel(i * kSide + x, y));
        }
        EXPECT_TRUE(seen.insert(pixels).second) << "symbol " << i << " repeats an earlier one";
    }
    GarminSymbolServer server;
    EXPECT_EQ(server.GetCount(), GarminSymbolTable::kCount);
    CSize size;
    EXPECT_EQ(server.GetSymbolSize(&size), &size);
    EXPECT_EQ(size, CSize(kSide, kSide));
}

TEST(GarminSymbolServer, DrawsCentredAndTransparentOnScreen)
{
    GarminSymbolServer server;
    CBitmapDC dc(160, 110, nullptr, kDark);
    DrawPlaced(dc, server);
    ExpectSymbolsOverDark([&dc](int x, int y) { return dc.GetPixel(x, y); }, kPlaced, kDark, "screen", 0,
                          false);

    // Indices outside the table draw nothing.
    CBitmapDC blank(40, 40, nullptr, kDark);
    for (int index : {GarminSymbolTable::kCount, -1, 100000}) {
        EXPECT_FALSE(server.Draw(&blank, 20, 20, index));
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(blank.GetPixel(x, y), kDark);
        }
    }
    EXPECT_FALSE(server.Draw(nullptr, 20, 20, 0));
}

// On a printer the symbols go on through their masks: the symbol sheet printed to PDF and
// rasterised again shows each symbol's colours and the dark ground through its transparent
// pixels.
TEST(GarminSymbolServer, PrintsOverADarkGround)
{
    LV_REQUIRE_TOOL("pdftoppm");
    lvtest::TempDir dir;
    const std::string pdf = (dir / "sheet.pdf").string(), page = (dir / "page").string();
    ASSERT_EQ(lvtest::RunCommand(lvtest::LvtoolPath() + " symbol-sheet '" + (dir / "sheet.png").string() +
                                 "' --pdf '" + pdf + "'"),
              0);
    ASSERT_EQ(
        lvtest::RunCommand("pdftoppm -r 96 -aa no -aaVector no -singlefile '" + pdf + "' '" + page + "'"), 0);
    QImage image(QString::fromStdString(page + ".ppm"));
    ASSERT_FALSE(image.isNull());
    // The sheet's cells are 44 x 46 pixels, 16 to a row, each symbol centred 16 pixels below
    // the top; margins of half an inch put the sheet 48 pixels in.
    std::vector<Placed> placed;
    for (int index : {35, 64, 2, 220, 135})
        placed.push_back({index, 48 + index % 16 * 44 + 22, 48 + index / 16 * 46 + 16});
    // The page's colours may come back a few steps off.
    ExpectSymbolsOverDark(
        [&image](int x, int y) {
            const QRgb c = image.pixel(x, y);
            return RGB(qRed(c), qGreen(c), qBlue(c));
        },
        placed, RGB(96, 96, 96), "PDF", 8, true);
}
