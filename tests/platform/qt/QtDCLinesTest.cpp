#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/qt/BitmapDC.h"
#include "platform/qt/QtDCTestUtil.h"

using dctest::kBlack;
using dctest::kRed;
using dctest::kWhite;

namespace {

// The picture of a whole bitmap.
std::string All(const CBitmapDC& dc)
{
    const QImage* image = dc.GetImage();
    return dctest::Picture(dc, CRect(0, 0, image->width(), image->height()));
}

// Which columns of row y are not white, as "first-last" runs.
std::string Columns(const CBitmapDC& dc, int y, int width)
{
    std::string out;
    for (int x = 0; x < width; ++x) {
        if (dc.GetPixel(x, y) == kWhite)
            continue;
        int end = x;
        while (end + 1 < width && dc.GetPixel(end + 1, y) != kWhite)
            ++end;
        out += (out.empty() ? "" : " ") + std::to_string(x) + "-" + std::to_string(end);
        x = end;
    }
    return out;
}

} // namespace

// Wide lines to far points land where the whole line puts them: the segment's polygon is
// made and filled in exact arithmetic, only over the rows shown. A nearly vertical line
// going up from x 58: width 2 covers 58-59, width 3 58-60 (the slant takes the left
// edge's pixel off); the same pens straight up cover 57-58 and 57-59.
TEST(QtDCLines, WideLinesToFarPoints)
{
    struct Case {
        int width;
        CPoint to;
        const char* columns;
    };
    const Case cases[] = {
        {2, {70, -400000}, "58-59"}, {3, {70, -400000}, "58-60"},    {2, {58, -400000}, "57-58"},
        {3, {58, -400000}, "57-59"}, {2, {70, -(1 << 24)}, "58-59"}, {4, {46, -400000}, "56-59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " to " << c.to.y);
        CBitmapDC dc(120, 80, nullptr, kWhite);
        CPen pen(PS_SOLID, c.width, kBlack);
        dc.SelectObject(&pen);
        dc.MoveTo({58, 60});
        dc.LineTo(c.to);
        for (int y = 0; y < 56; ++y)
            ASSERT_EQ(Columns(dc, y, 120), c.columns) << "row " << y;
    }
}

// Random one- and two-pixel lines, solid and dashed, with an end up to 2^24 away: the
// pixels inside are those of the same line drawn whole on a bitmap large enough for the
// part that matters. Lines through points k steps of their direction apart step alike, so
// the large bitmap's line is the far one shortened by whole steps (whole dash periods for
// a dashed pen), its ends beyond the small bitmap.
TEST(QtDCLines, FarLinesMatchTheWholeLine)
{
    constexpr int kWidth = 48, kHeight = 36, kMargin = 60; // the small bitmap in the large one
    std::mt19937 random(94);
    std::uniform_int_distribution<int> step(-12, 12), spot(-4, 52), far(1 << 10, 1 << 24);
    std::bernoulli_distribution coin;
    struct Pen {
        int style;
        int width;
        int period; // of the dash pattern along the longer axis, 1 when solid
    };
    for (const Pen p : {Pen{PS_SOLID, 0, 1}, Pen{PS_SOLID, 2, 1}, Pen{PS_DASHDOT, 0, 24}}) {
        for (int i = 0; i < 150; ++i) {
            int dx = step(random), dy = step(random);
            if (!dx && !dy)
                continue;
            const int g = std::gcd(std::abs(dx), std::abs(dy));
            dx /= g;
            dy /= g;
            const int along = std::max(std::abs(dx), std::abs(dy));
            const CPoint middle(spot(random), spot(random));
            // How many steps of the direction each end lies from the middle: one far,
            // the other far, near or none.
            const int64_t limit = (1 << 24) / along;
            const int64_t before = std::min<int64_t>(far(random) / along, limit);
            const int64_t after =
                coin(random) ? std::min<int64_t>(far(random) / along, limit) : step(random) + 12;
            const bool reversed = coin(random);
            CPoint a(int(middle.x - before * dx), int(middle.y - before * dy));
            CPoint b(int(middle.x + after * dx), int(middle.y + after * dy));
            // The shortened line: ends a whole number of periods of steps back, beyond the
            // small bitmap by a margin.
            const int64_t reach = (kWidth + kHeight + 8) / along + 1;
            auto shorten = [&](int64_t k) { return k <= reach ? k : reach + ((k - reach) % p.period); };
            CPoint la(int(middle.x - shorten(before) * dx), int(middle.y - shorten(before) * dy));
            CPoint lb(int(middle.x + shorten(after) * dx), int(middle.y + shorten(after) * dy));
            if (reversed) {
                std::swap(a, b);
                std::swap(la, lb);
            }
            SCOPED_TRACE(testing::Message() << "pen " << p.style << "/" << p.width << " from " << a.x << ","
                                            << a.y << " to " << b.x << "," << b.y);
            CPen pen(p.style, p.width, kBlack);
            CBitmapDC small(kWidth, kHeight, nullptr, kWhite);
            const int largeSide = 2 * kMargin + 2 * int(reach * along) + kWidth + kHeight;
            CBitmapDC large(largeSide, largeSide, nullptr, kWhite);
            const CPoint shift(largeSide / 2 - kWidth / 2, largeSide / 2 - kHeight / 2);
            small.SelectObject(&pen);
            large.SelectObject(&pen);
            small.MoveTo(a);
            small.LineTo(b);
            large.MoveTo({la.x + shift.x, la.y + shift.y});
            large.LineTo({lb.x + shift.x, lb.y + shift.y});
            bool same = true;
            for (int y = 0; y < kHeight && same; ++y) {
                for (int x = 0; x < kWidth && same; ++x)
                    same = small.GetPixel(x, y) == large.GetPixel(x + shift.x, y + shift.y);
            }
            ASSERT_TRUE(same) << dctest::Picture(small, CRect(0, 0, kWidth, kHeight)) << "\n"
                              << dctest::Picture(
                                     large, CRect(shift.x, shift.y, shift.x + kWidth, shift.y + kHeight));
        }
    }
}

// A dashed wide pen to and from far points: the painter strokes the part near the bitmap,
// its dashes in the phase the whole line gives them (to the painter's rounding). Along (3, 4) a step is 5
// pixels and the dash period 8: lines whose far ends lie a multiple of 8 steps further show alike.
TEST(QtDCLines, DashedWideLinesToFarPoints)
{
    CPen pen;
    pen.ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 2, kBlack);
    const CPoint c(20, 14);
    auto along = [&](int64_t k) { return CPoint(int(c.x + 3 * k), int(c.y + 4 * k)); };
    struct Case {
        int64_t from, to; // steps from c
    };
    const int64_t far = (1 << 21) + 5;
    for (const Case& line : {Case{0, far}, Case{-far, 30}, Case{-far, far}}) {
        SCOPED_TRACE(testing::Message() << line.from << " to " << line.to);
        auto shorten = [&](int64_t k) {
            const int64_t reach = 30;
            const int64_t m = std::abs(k);
            return (k < 0 ? -1 : 1) * (m <= reach ? m : reach + (m - reach) % 8);
        };
        CBitmapDC whole(48, 40, nullptr, kWhite), shortened(48, 40, nullptr, kWhite);
        whole.SelectObject(&pen);
        shortened.SelectObject(&pen);
        whole.MoveTo(along(line.from));
        whole.LineTo(along(line.to));
        shortened.MoveTo(along(shorten(line.from)));
        shortened.LineTo(along(shorten(line.to)));
        ASSERT_GT(dctest::CountNot(shortened), 20);
        // The painter may round a dash's end a pixel either way; a wrong phase moves
        // every dash.
        int differ = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 48; ++x)
                differ += whole.GetPixel(x, y) != shortened.GetPixel(x, y);
        }
        EXPECT_LE(differ, 3) << All(whole) << "\n" << All(shortened);
    }
}

// At exact half-pixel steps the graphics interface steps across in the third, fifth,
// sixth and eighth octants (counted clockwise from +x, y down) and not in the others:
// lines from (4, 4) by (±4, ±2) and (±2, ±4).
TEST(QtDCLines, HalfStepsRoundByOctant)
{
    struct Case {
        CPoint by;
        std::vector<CPoint> pixels;
    };
    const Case cases[] = {
        {{4, 2}, {{4, 4}, {5, 4}, {6, 5}, {7, 5}}},   // first
        {{2, 4}, {{4, 4}, {4, 5}, {5, 6}, {5, 7}}},   // second
        {{-2, 4}, {{4, 4}, {3, 5}, {3, 6}, {2, 7}}},  // third
        {{-4, 2}, {{4, 4}, {3, 4}, {2, 5}, {1, 5}}},  // fourth
        {{-4, -2}, {{4, 4}, {3, 3}, {2, 3}, {1, 2}}}, // fifth
        {{-2, -4}, {{4, 4}, {3, 3}, {3, 2}, {2, 1}}}, // sixth
        {{2, -4}, {{4, 4}, {4, 3}, {5, 2}, {5, 1}}},  // seventh
        {{4, -2}, {{4, 4}, {5, 3}, {6, 3}, {7, 2}}},  // eighth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "by " << c.by.x << "," << c.by.y);
        CBitmapDC dc(9, 9, nullptr, kWhite);
        dc.MoveTo({4, 4});
        dc.LineTo({4 + c.by.x, 4 + c.by.y});
        CBitmapDC expected(9, 9, nullptr, kWhite);
        for (const CPoint& p : c.pixels)
            expected.SetPixel(p, kBlack);
        EXPECT_EQ(All(dc), All(expected));
    }
}

// A pen of width 1 made by CreatePen is one logical unit wide: three pixels under a
// mapping of three, with round ends; width 0 and cosmetic pens of ExtCreatePen stay one
// pixel, and a dashed CreatePen pen grown wide draws solid.
TEST(QtDCLines, PenWidthsUnderAMapping)
{
    struct Case {
        const char* name;
        int style;
        int width;
        bool extended;
        const char* picture;
    };
    const char* wide = "..............\n"
                       ".##########...\n"
                       "############..\n"
                       ".##########...\n"
                       "..............\n";
    const char* thin = "..............\n"
                       "..............\n"
                       ".#########....\n"
                       "..............\n"
                       "..............\n";
    const Case cases[] = {
        {"CreatePen 1", PS_SOLID, 1, false, wide},
        {"CreatePen dashed 1", PS_DASH, 1, false, wide},
        {"CreatePen 0", PS_SOLID, 0, false, thin},
        {"ExtCreatePen cosmetic", PS_COSMETIC | PS_SOLID, 1, true, thin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmapDC dc(14, 5, nullptr, kWhite);
        CPen pen;
        if (c.extended)
            pen.ExtCreatePen(c.style, c.width, kBlack);
        else
            pen.CreatePen(c.style, c.width, kBlack);
        dc.SelectObject(&pen);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt({1, 1});
        dc.SetViewportExt({3, 3});
        dc.SetViewportOrg({1, 2});
        dc.MoveTo({0, 0});
        dc.LineTo({3, 0});
        EXPECT_EQ(All(dc), c.picture);
    }
}

// Ellipses and rounded corners are their pixels mirrored about both axes, for odd and
// even boxes; a wide rim closes all round.
TEST(QtDCLines, EllipsesAreSymmetric)
{
    struct Case {
        CRect box;
        const char* picture;
    };
    const Case cases[] = {
        {{0, 0, 9, 7},
         "..#####..\n"
         ".#.....#.\n"
         "#.......#\n"
         "#.......#\n"
         "#.......#\n"
         ".#.....#.\n"
         "..#####..\n"},
        {{0, 0, 10, 6},
         "..######..\n"
         ".#......#.\n"
         "#........#\n"
         "#........#\n"
         ".#......#.\n"
         "..######..\n"},
    };
    for (const Case& c : cases) {
        CBitmapDC dc(c.box.right, c.box.bottom, nullptr, kWhite);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Ellipse(c.box);
        EXPECT_EQ(All(dc), c.picture);
    }
    for (int width : {1, 2, 3}) {
        for (int height : {1, 2, 3}) {
            const CRect box(0, 0, 20 + width, 14 + height);
            SCOPED_TRACE(testing::Message() << box.right << " x " << box.bottom);
            CBitmapDC dc(box.right, box.bottom, nullptr, kWhite);
            dc.SelectStockObject(NULL_BRUSH);
            dc.Ellipse(box);
            dc.RoundRect(CRect(3, 3, box.right - 3, box.bottom - 3), CPoint(7 + width, 5 + height));
            for (int y = 0; y < box.bottom; ++y) {
                for (int x = 0; x < box.right; ++x) {
                    ASSERT_EQ(dc.GetPixel(x, y), dc.GetPixel(box.right - 1 - x, y)) << x << "," << y;
                    ASSERT_EQ(dc.GetPixel(x, y), dc.GetPixel(x, box.bottom - 1 - y)) << x << "," << y;
                }
            }
        }
    }
    // A rim 4 wide: the inside cannot be left without crossing it.
    CBitmapDC dc(40, 30, nullptr, kWhite);
    CPen pen(PS_SOLID, 4, kBlack);
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(CRect(5, 5, 35, 25));
    std::vector<bool> seen(40 * 30, false);
    std::vector<CPoint> open{{20, 15}};
    seen[15 * 40 + 20] = true;
    while (!open.empty()) {
        const CPoint p = open.back();
        open.pop_back();
        ASSERT_TRUE(p.x > 0 && p.y > 0 && p.x < 39 && p.y < 29) << "left through " << p.x << "," << p.y;
        for (const CPoint d : {CPoint(1, 0), CPoint(-1, 0), CPoint(0, 1), CPoint(0, -1)}) {
            const CPoint q(p.x + d.x, p.y + d.y);
            if (!seen[size_t(q.y * 40 + q.x)] && dc.GetPixel(q) == kWhite) {
                seen[size_t(q.y * 40 + q.x)] = true;
                open.push_back(q);
            }
        }
    }
}

// A dashed rectangle's outline starts at its top right corner and runs anticlockwise, the
// pattern going on round the corners.
TEST(QtDCLines, DashedRectangleStartsTopRight)
{
    CBitmapDC dc(30, 8, nullptr, kWhite);
    CPen pen(PS_DASH, 0, kBlack);
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(CRect(0, 0, 30, 8));
    // Top: 29 down to 12 on, 11 to 6 off, 5 to 1 on; the left side goes on from there,
    // the bottom from its left, the right side upwards into a gap.
    EXPECT_EQ(All(dc), "######......##################\n"
                       "#.............................\n"
                       "#.............................\n"
                       "#.............................\n"
                       "#.............................\n"
                       "#.............................\n"
                       "#.............................\n"
                       "######......##################\n");
}

// Under raster operations that read the destination, a shape's fill leaves out its
// outline, so no pixel takes both: where the copying operation puts the brush, the brush
// goes over the background; everywhere else the pixels are those of the outline drawn
// alone (a pixel two lines cross is drawn twice, as there).
TEST(QtDCLines, FillsLeaveOutTheOutline)
{
    const COLORREF back = 0x303030, penColor = 0x0000F0, brushColor = 0x00A000;
    auto rop2 = [](int rop, COLORREF p, COLORREF d) -> COLORREF {
        switch (rop) {
        case R2_XORPEN:
            return p ^ d;
        case R2_MASKPEN:
            return p & d;
        default:
            return p | d;
        }
    };
    const CPoint flag[4] = {{3, 22}, {3, 3}, {20, 10}, {3, 14}};
    for (int shape = 0; shape < 4; ++shape) {
        for (int width : {0, 3}) {
            auto draw = [&](CBitmapDC& dc, int rop, bool brushed) {
                CPen pen(PS_SOLID, width, penColor);
                CBrush brush(brushColor);
                dc.SelectObject(&pen);
                if (brushed)
                    dc.SelectObject(&brush);
                else
                    dc.SelectStockObject(NULL_BRUSH);
                dc.SetROP2(rop);
                const CRect box(2, 3, 25, 21);
                if (shape == 0)
                    dc.Rectangle(box);
                else if (shape == 1)
                    dc.Ellipse(box);
                else if (shape == 2)
                    dc.Polygon(flag, 4);
                else
                    dc.RoundRect(box, CPoint(8, 6));
                dc.SelectStockObject(BLACK_PEN);
                dc.SelectStockObject(WHITE_BRUSH);
            };
            CBitmapDC copied(30, 26, nullptr, back);
            draw(copied, R2_COPYPEN, true);
            for (int rop : {R2_XORPEN, R2_MASKPEN, R2_MERGEPEN}) {
                SCOPED_TRACE(testing::Message() << "shape " << shape << " pen " << width << " rop " << rop);
                CBitmapDC dc(30, 26, nullptr, back), outline(30, 26, nullptr, back);
                draw(dc, rop, true);
                draw(outline, rop, false);
                for (int y = 0; y < 26; ++y) {
                    for (int x = 0; x < 30; ++x) {
                        const COLORREF expected = copied.GetPixel(x, y) == brushColor
                                                      ? rop2(rop, brushColor, back)
                                                      : outline.GetPixel(x, y);
                        ASSERT_EQ(dc.GetPixel(x, y), expected) << x << "," << y;
                    }
                }
            }
        }
    }
}
