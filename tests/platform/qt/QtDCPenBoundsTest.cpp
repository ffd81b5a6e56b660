// Round pen ends and joints, ellipses and rounded corners work out only the rows of the
// bitmap they touch: the same pixels as the whole shape for ordinary sizes, and for a pen
// or a mapping of 2^31 the memory of the bitmap's rows.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/qt/BitmapDC.h"
#include "platform/qt/QtDCTestUtil.h"

using dctest::kWhite;

namespace {

// FNV-1a over the bitmap's pixels, row by row.
uint64_t PixelHash(const CBitmapDC& dc)
{
    const QImage& image = *dc.GetImage();
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            hash = (hash ^ (row[x] & 0xFFFFFFu)) * 1099511628211ull;
        }
    }
    return hash;
}

// Round-capped polylines of one width, filled ellipses and rounded rectangles of many
// sizes, shifted by `offset`, drawn on a bitmap w x h.
void DrawOrdinaryShapes(CBitmapDC& dc, int width, CPoint offset)
{
    std::mt19937 random(102u + unsigned(width));
    std::uniform_int_distribution<int> coordinate(-20, 180);
    CPen pen(PS_SOLID, width, RGB(200, 0, 0));
    CBrush brush(RGB(0, 0, 220));
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    std::vector<CPoint> points;
    for (int i = 0; i < 12; ++i)
        points.push_back(CPoint(coordinate(random) + offset.x, coordinate(random) + offset.y));
    dc.Polyline(points.data(), int(points.size()));
    for (int i = 0; i < 4; ++i) {
        const int l = coordinate(random) + offset.x, t = coordinate(random) + offset.y;
        const int w = 3 + int(random() % 90), h = 3 + int(random() % 90);
        dc.Ellipse(CRect(l, t, l + w, t + h));
        dc.RoundRect(CRect(t, l, t + h, l + w), CPoint(3 + int(random() % 40), 3 + int(random() % 40)));
    }
}

} // namespace

// The pixels the whole outlines gave before only their shown rows were worked out, pinned
// as hashes; the same shapes half outside a smaller bitmap are that picture's part.
TEST(QtDCPenBounds, OrdinaryPensKeepTheirPixels)
{
    const struct {
        int width;
        uint64_t hash;
    } rows[] = {
        {2, 3343600455889812877ull},  {3, 8342737212744061015ull},   {5, 3263745735310741412ull},
        {8, 16951055193700249235ull}, {13, 13049819824184616547ull}, {40, 9864867894948480407ull},
    };
    constexpr int kSide = 200, kCut = 70;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "width " << row.width);
        CBitmapDC whole(kSide, kSide, nullptr, kWhite);
        DrawOrdinaryShapes(whole, row.width, CPoint(0, 0));
        EXPECT_EQ(PixelHash(whole), row.hash);
        // The shapes moved up and left by kCut on a bitmap of the rest: each row cut off
        // at the top or the left.
        CBitmapDC part(kSide - kCut, kSide - kCut, nullptr, kWhite);
        DrawOrdinaryShapes(part, row.width, CPoint(-kCut, -kCut));
        for (int y = 0; y < kSide - kCut; ++y)
            for (int x = 0; x < kSide - kCut; ++x)
                ASSERT_EQ(part.GetPixel(x, y), whole.GetPixel(x + kCut, y + kCut)) << x << "," << y;
    }
}

// A pen 2^31 - 1 wide on a 200 x 200 bitmap covers it, and a short line of it draws the
// round ends' rows the bitmap shows; the same under a mapping that makes a one-unit pen
// that wide.
TEST(QtDCPenBounds, HugePensCoverTheBitmap)
{
    CBitmapDC dc(200, 200, nullptr, kWhite);
    CPen pen(PS_SOLID, 0x7FFFFFFF, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.MoveTo(CPoint(93, 100));
    dc.LineTo(CPoint(107, 100));
    EXPECT_EQ(dctest::CountNot(dc, RGB(0, 0, 0)), 0);

    CBitmapDC mapped(200, 200, nullptr, kWhite);
    mapped.SetMapMode(MM_ANISOTROPIC);
    mapped.SetWindowExt(CSize(1, 1));
    mapped.SetViewportExt(CSize(0x7FFFFFFF, 0x7FFFFFFF));
    CPen unit(PS_SOLID, 1, RGB(0, 0, 0));
    mapped.SelectObject(&unit);
    mapped.MoveTo(CPoint(0, 0));
    mapped.LineTo(CPoint(0, 0));
    EXPECT_EQ(dctest::CountNot(mapped, RGB(0, 0, 0)), 0);
}
