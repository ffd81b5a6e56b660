// The style set's drawing operations on a memory device context: dots and icons where
// they belong, polygon centroids and the cover of a huge polygon, lines split where a
// position does not convert, and patterns that continue from segment to segment.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminRgnCursor.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/GarminTypBlocks.h"
#include "garmin/render/PlaneMapServer.h"
#include "platform/qt/BitmapDC.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
const double kNoPosition = std::numeric_limits<double>::quiet_NaN();

// (x, y) as the plane server converts them: longitude x, latitude y.
GarminLatLon At(double x, double y)
{
    return {y, x};
}

// A 16 x 16 icon, opaque and red: the mask half black, the image half red.
PackedDib RedIcon()
{
    const int w = 16, h = 32;
    PackedDib dib(40 + 8 + w * h);
    BITMAPINFOHEADER header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biClrUsed = 2;
    header.biSizeImage = w * h;
    std::memcpy(dib.data(), &header, 40);
    const uint8_t palette[8] = {0, 0, 0, 0, 0, 0, 255, 0}; // black, red
    std::memcpy(dib.data() + 40, palette, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib[48 + y * w + x] = y < h / 2 ? 0 : 1;
    return dib;
}

TEST(GarminTypDrawTest, DotsAndIcons)
{
    CBitmapDC dc(200, 100, nullptr, kWhite);
    GarminTyp typ(&dc);
    EXPECT_FALSE(typ.DrawPointDot(&dc, CPoint(100, 50), CSize(0, 0), false));
    EXPECT_TRUE(typ.DrawPointDot(&dc, CPoint(100, 50), CSize(3, 3), false)); // an icon style: no dot
    EXPECT_EQ(dc.GetPixel(100, 50), kWhite);
    // On grey, the white rim counts: 7 pixels across.
    CBitmapDC grey(200, 100, nullptr, RGB(128, 128, 128));
    ASSERT_TRUE(typ.DrawPointDot(&grey, CPoint(100, 50), CSize(3, 0), false));
    EXPECT_EQ(grey.GetPixel(100, 50), kBlack);
    int left = 200, right = -1;
    for (int x = 0; x < 200; ++x)
        if (grey.GetPixel(x, 50) != RGB(128, 128, 128)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_EQ(left, 97);
    EXPECT_EQ(right, 103);

    auto style = std::make_unique<GarminPointStyle>();
    style->icon = RedIcon();
    ASSERT_TRUE(typ.SetPointStyle(0x2F05, std::move(style)));
    CBitmapDC icon(200, 100, nullptr, kWhite);
    ASSERT_TRUE(typ.DrawPointIcon(0x2F05, &icon, 100, 50));
    EXPECT_EQ(icon.GetPixel(92, 42), kRed);
    EXPECT_EQ(icon.GetPixel(107, 57), kRed);
    EXPECT_EQ(icon.GetPixel(91, 42), kWhite);
    EXPECT_EQ(icon.GetPixel(108, 57), kWhite);
    EXPECT_EQ(icon.GetPixel(92, 58), kWhite);
    EXPECT_FALSE(typ.DrawPointIcon(0x0100, &icon, 100, 50)); // a dot style has no icon
}

TEST(GarminTypDrawTest, PolygonCentroidAndCover)
{
    CBitmapDC dc(100, 100, nullptr, kWhite);
    GarminTyp typ(&dc);
    auto red = std::make_unique<GarminPolygonStyle>();
    red->fillBrush = std::make_unique<CBrush>(kRed);
    ASSERT_TRUE(typ.SetPolygonStyle(0x50, std::move(red)));
    rendertest::PlaneMapServer server;

    struct Row {
        const char* what;
        std::vector<GarminLatLon> positions;
        CPoint anchor;
    } rows[] = {
        {"doubled area 400", {At(0, 0), At(20, 0), At(0, 20)}, {6, 6}},
        {"doubled area 90", {At(0, 0), At(9, 0), At(0, 10)}, {-1, -1}},
        {"one point", {At(5, 5)}, {-1, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPoint anchor(99, 99);
        EXPECT_TRUE(typ.DrawPolygon(0x50, &dc, &server, row.positions.data(),
                                    static_cast<uint32_t>(row.positions.size()), nullptr, &anchor));
        EXPECT_EQ(anchor, row.anchor);
    }

    // 40,000 pixels out on every side: the view is filled whole.
    const std::vector<GarminLatLon> around = {At(-40000, -40000), At(40000, -40000), At(40000, 40000),
                                              At(-40000, 40000)};
    CBitmapDC cover(100, 100, nullptr, kWhite);
    ASSERT_TRUE(typ.DrawPolygon(0x50, &cover, &server, around.data(), 4, nullptr, nullptr));
    for (CPoint p : {CPoint(0, 0), CPoint(99, 0), CPoint(0, 99), CPoint(99, 99), CPoint(50, 50)})
        EXPECT_EQ(cover.GetPixel(p.x, p.y), kRed) << p.x << "," << p.y;
    // Reaching as far without enclosing the view: drawn as the polygon it is.
    const std::vector<GarminLatLon> sliver = {At(0, 10), At(40000, 10), At(40000, 20), At(0, 20)};
    CBitmapDC part(100, 100, nullptr, kWhite);
    ASSERT_TRUE(typ.DrawPolygon(0x50, &part, &server, sliver.data(), 4, nullptr, nullptr));
    EXPECT_EQ(part.GetPixel(50, 15), kRed);
    EXPECT_EQ(part.GetPixel(50, 50), kWhite);
    EXPECT_FALSE(typ.DrawPolygon(0x50, &part, &server, sliver.data(), 0, nullptr, nullptr));
}

TEST(GarminTypDrawTest, LineRunsAndTheirLabel)
{
    CBitmapDC dc(100, 100, nullptr, kWhite);
    GarminTyp typ(&dc);
    auto black = std::make_unique<GarminLineStyle>();
    black->firstPen = CreateSolidPen(3, kBlack, false);
    ASSERT_TRUE(typ.SetLineStyle(0x10005, std::move(black)));
    rendertest::PlaneMapServer server;
    const std::vector<GarminLatLon> line = {At(10, 10), At(30, 10), At(kNoPosition, 0), At(10, 50),
                                            At(90, 50)};
    CPoint anchor, direction;
    ASSERT_TRUE(typ.DrawLine(0x10005, &dc, &server, line.data(), 5, nullptr, &anchor, &direction));
    // Two runs: nothing joins (30, 10) to (10, 50).
    EXPECT_EQ(dc.GetPixel(20, 10), kBlack);
    EXPECT_EQ(dc.GetPixel(50, 50), kBlack);
    EXPECT_EQ(dc.GetPixel(20, 30), kWhite);
    // The first run with a long enough segment gives the label.
    EXPECT_EQ(anchor, CPoint(20, 10));
    EXPECT_EQ(direction, CPoint(30, 10));

    // Segments with both ends inside win over longer ones with one end outside.
    const CRect client(0, 0, 100, 100);
    const CPoint points[] = {{-500, 20}, {50, 20}, {60, 30}, {70, 30}};
    ASSERT_TRUE(GarminTyp::FindLineLabelSegment(client, points, 4, anchor, direction));
    EXPECT_EQ(anchor, CPoint(55, 25));
    const CPoint tooShort[] = {{10, 10}, {15, 15}};
    EXPECT_FALSE(GarminTyp::FindLineLabelSegment(client, tooShort, 2, anchor, direction));
    EXPECT_FALSE(GarminTyp::FindLineLabelSegment(client, tooShort, 1, anchor, direction));

    // Drawn from right to left, a label still reads left to right; vertical, upwards.
    CPoint a(100, 50), b(40, 50);
    GarminTyp::SegmentLabelAnchor(a, b);
    EXPECT_EQ(a, CPoint(70, 50));
    EXPECT_EQ(b, CPoint(100, 50));
    a = CPoint(10, 10);
    b = CPoint(10, 30);
    GarminTyp::SegmentLabelAnchor(a, b);
    EXPECT_EQ(a, CPoint(10, 20));
    EXPECT_EQ(b, CPoint(10, 10));
}

// Ink in columns 0..9 of a 32-pixel pattern: a first segment of 20 pixels leaves the
// phase at 20, so the second segment's ink starts 12 pixels in.
TEST(GarminTypDrawTest, PatternPhaseCarriesOn)
{
    CBitmapDC dc(100, 100, nullptr, kWhite);
    GarminTyp typ(&dc);
    uint8_t bytes[12] = {};
    for (int row = 0; row < 3; ++row) {
        bytes[row * 4] = 0xFF;
        bytes[row * 4 + 1] = 0x03;
    }
    auto dashes = std::make_unique<GarminLineStyle>();
    dashes->pattern = MakeTypLinePattern(kRed, kWhite, 3, bytes);
    dashes->transparentPattern = true;
    ASSERT_TRUE(typ.SetLineStyle(0x20, std::move(dashes)));
    rendertest::PlaneMapServer server;
    const std::vector<GarminLatLon> line = {At(10, 20), At(30, 20), At(30, 50)};
    ASSERT_TRUE(typ.DrawLine(0x20, &dc, &server, line.data(), 3, nullptr, nullptr, nullptr));
    EXPECT_EQ(dc.GetPixel(12, 20), kRed);
    EXPECT_EQ(dc.GetPixel(22, 20), kWhite);
    EXPECT_EQ(dc.GetPixel(30, 25), kWhite);
    EXPECT_EQ(dc.GetPixel(30, 35), kRed);
    EXPECT_EQ(dc.GetPixel(30, 45), kWhite);

    // A segment reaching far beyond the view costs no more than the view, at the same phase.
    CBitmapDC far(100, 100, nullptr, kWhite);
    const std::vector<GarminLatLon> longLine = {At(-3200000, 60), At(90, 60)};
    ASSERT_TRUE(typ.DrawLine(0x20, &far, &server, longLine.data(), 2, nullptr, nullptr, nullptr));
    EXPECT_EQ(far.GetPixel(5, 60), kRed);    // (3200005 % 32) = 5
    EXPECT_EQ(far.GetPixel(15, 60), kWhite); // 15 % 32 is past the ink
}

} // namespace
