#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/qt/Bitmap.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/QtDCTestUtil.h"

using dctest::InkBox;
using dctest::kBlack;
using dctest::kRed;
using dctest::kWhite;

// Lines in every direction: one-pixel pens (0 and 1 wide) cover their first pixel and not
// their last; a pen 3 wide has round ends reaching a pixel beyond both ends.
TEST(QtDC, LineEndsInAllOctants)
{
    for (int width : {0, 1, 3}) {
        for (int dx = -6; dx <= 6; ++dx) {
            for (int dy = -6; dy <= 6; ++dy) {
                if (!dx && !dy)
                    continue;
                SCOPED_TRACE(testing::Message() << "width " << width << " to " << dx << "," << dy);
                CBitmapDC dc(24, 24, nullptr, kWhite);
                CPen pen(PS_SOLID, width, kBlack);
                dc.SelectObject(&pen);
                dc.MoveTo({12, 12});
                dc.LineTo({12 + dx, 12 + dy});
                const CRect line(std::min(12, 12 + dx), std::min(12, 12 + dy), std::max(12, 12 + dx) + 1,
                                 std::max(12, 12 + dy) + 1);
                if (width <= 1) {
                    EXPECT_EQ(dc.GetPixel(12, 12), kBlack);
                    EXPECT_EQ(dc.GetPixel(12 + dx, 12 + dy), kWhite);
                    EXPECT_EQ(dctest::CountNot(dc), std::max(std::abs(dx), std::abs(dy)));
                } else {
                    EXPECT_EQ(InkBox(dc),
                              CRect(line.left - 1, line.top - 1, line.right + 1, line.bottom + 1));
                }
            }
        }
    }
}

// A line that leaves the bitmap keeps the pixels of the whole line, as if drawn on a
// bitmap large enough and cut out: its steps do not move where it crosses the edge. Pens
// of one pixel (solid, and dashed, whose phase counts from the line's start) and three.
TEST(QtDC, LinesLeavingTheBitmapKeepTheirSteps)
{
    CBitmapDC cut(160, 120, nullptr, kWhite);
    cut.MoveTo({184, 78});
    cut.LineTo({83, 77});
    EXPECT_EQ(dctest::Picture(cut, CRect(130, 77, 138, 79)), "####....\n"
                                                             "....####\n");

    constexpr int kLeft = 200, kTop = 150; // where the small bitmap lies in the large one
    std::mt19937 random(22);
    std::uniform_int_distribution<int> x(-190, 350), y(-140, 260);
    for (auto [style, width] : {std::pair{PS_SOLID, 0}, {PS_DASHDOT, 0}, {PS_SOLID, 3}}) {
        for (int i = 0; i < 100; ++i) {
            const CPoint a(x(random), y(random)), b(x(random), y(random));
            SCOPED_TRACE(testing::Message() << "pen " << style << "/" << width << " from " << a.x << ","
                                            << a.y << " to " << b.x << "," << b.y);
            CPen pen(style, width, kBlack);
            CBitmapDC small(160, 120, nullptr, kWhite),
                large(160 + 2 * kLeft, 120 + 2 * kTop, nullptr, kWhite);
            small.SelectObject(&pen);
            large.SelectObject(&pen);
            small.MoveTo(a);
            small.LineTo(b);
            large.MoveTo({a.x + kLeft, a.y + kTop});
            large.LineTo({b.x + kLeft, b.y + kTop});
            bool same = true;
            for (int py = 0; py < 120 && same; ++py) {
                for (int px = 0; px < 160 && same; ++px)
                    same = small.GetPixel(px, py) == large.GetPixel(px + kLeft, py + kTop);
            }
            ASSERT_TRUE(same) << dctest::Picture(small, CRect(0, 0, 160, 120));
        }
    }
}

// Cosmetic dashes in pixels (18 on, 6 off; dots 3 and 3), the gaps in the background
// colour when it is opaque, the pattern running on from line to line of a polyline.
TEST(QtDC, CosmeticDashes)
{
    struct Case {
        int style;
        int bkMode;
        const char* row;
    };
    const Case cases[] = {
        {PS_DASH, TRANSPARENT, "##################......######"},
        {PS_DOT, TRANSPARENT, "###...###...###...###...###..."},
        {PS_DASHDOT, TRANSPARENT, "#########......###......######"},
        {PS_DASHDOT, OPAQUE, "#########oooooo###oooooo######"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CBitmapDC dc(30, 3, nullptr, kWhite);
        CPen pen(c.style, 0, kBlack);
        dc.SelectObject(&pen);
        dc.SetBkMode(c.bkMode);
        dc.SetBkColor(kRed);
        const CPoint points[] = {{0, 1}, {10, 1}, {31, 1}};
        dc.Polyline(points, 3);
        EXPECT_EQ(dctest::Picture(dc, CRect(0, 1, 30, 2)), std::string(c.row) + "\n");
    }
}

// Rectangles and ellipses stay inside their right and bottom edges; without a pen the fill
// is a pixel smaller there.
TEST(QtDC, ShapeExtents)
{
    for (bool ellipse : {false, true}) {
        for (bool pen : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << (ellipse ? "ellipse" : "rectangle") << (pen ? " with pen" : ""));
            CBitmapDC dc(40, 40, nullptr, kWhite);
            CBrush red(kRed);
            dc.SelectObject(&red);
            if (!pen)
                dc.SelectStockObject(NULL_PEN);
            const CRect r(5, 7, 30, 22);
            ellipse ? dc.Ellipse(r) : dc.Rectangle(r);
            const int less = pen ? 0 : 1;
            EXPECT_EQ(InkBox(dc), CRect(5, 7, 30 - less, 22 - less));
            EXPECT_EQ(dc.GetPixel(17, 14), kRed);
            if (pen && !ellipse) {
                EXPECT_EQ(dc.GetPixel(29, 21), kBlack);
                EXPECT_EQ(dc.GetPixel(28, 20), kRed);
            }
        }
    }
}

// A pentagram: its centre is outside under the alternate rule and inside when winding.
TEST(QtDC, PentagramFillModes)
{
    const CPoint star[] = {{50, 5}, {78, 90}, {5, 37}, {95, 37}, {22, 90}};
    for (int mode : {ALTERNATE, WINDING}) {
        CBitmapDC dc(100, 100, nullptr, kWhite);
        CBrush red(kRed);
        dc.SelectObject(&red);
        dc.SelectStockObject(NULL_PEN);
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        EXPECT_EQ(dc.GetPixel(50, 50), mode == WINDING ? kRed : kWhite);
        EXPECT_EQ(dc.GetPixel(50, 20), kRed);   // an arm
        EXPECT_EQ(dc.GetPixel(15, 40), kRed);   // the left arm
        EXPECT_EQ(dc.GetPixel(50, 95), kWhite); // between the feet
    }
}

// Hatches lie on the device origin, wherever the shape and the mapping put them; their
// spaces take the background colour only when it is opaque.
TEST(QtDC, HatchPhaseOnTheDeviceOrigin)
{
    struct Case {
        int hatch;
        bool (*on)(int x, int y);
    };
    const Case cases[] = {
        {HS_HORIZONTAL, [](int, int y) { return y % 8 == 3; }},
        {HS_VERTICAL, [](int x, int) { return x % 8 == 4; }},
        {HS_CROSS, [](int x, int y) { return x % 8 == 4 || y % 8 == 3; }},
        {HS_FDIAGONAL, [](int x, int y) { return x % 8 == y % 8; }},
        {HS_BDIAGONAL, [](int x, int y) { return (x + y) % 8 == 7; }},
        {HS_DIAGCROSS, [](int x, int y) { return x % 8 == y % 8 || (x + y) % 8 == 7; }},
    };
    for (const Case& c : cases) {
        for (int bkMode : {TRANSPARENT, OPAQUE}) {
            SCOPED_TRACE(testing::Message() << "hatch " << c.hatch << " mode " << bkMode);
            CBitmapDC dc(40, 30, nullptr, kWhite);
            CBrush brush;
            brush.CreateHatchBrush(c.hatch, kBlack);
            dc.SetBkMode(bkMode);
            dc.SetBkColor(kRed);
            dc.SetViewportOrg({3, 5});
            dc.FillRect(CRect(0, -2, 30, 20), &brush);
            for (int y = 3; y < 25; ++y) {
                for (int x = 3; x < 33; ++x) {
                    const COLORREF expected = c.on(x, y) ? kBlack : bkMode == OPAQUE ? kRed : kWhite;
                    ASSERT_EQ(dc.GetPixel(x, y), expected) << x << "," << y;
                }
            }
            EXPECT_EQ(dc.GetPixel(2, 10), kWhite);
            EXPECT_EQ(dc.GetPixel(33, 10), kWhite);
        }
    }
}

// The six hatch patterns as the graphics interface lays them from the device origin.
TEST(QtDC, HatchPatterns)
{
    struct Case {
        int hatch;
        const char* tile;
    };
    const Case cases[] = {
        {HS_HORIZONTAL, "........\n........\n........\n########\n........\n........\n........\n........\n"},
        {HS_VERTICAL, "....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n"},
        {HS_FDIAGONAL, "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#\n"},
        {HS_BDIAGONAL, ".......#\n......#.\n.....#..\n....#...\n...#....\n..#.....\n.#......\n#.......\n"},
        {HS_CROSS, "....#...\n....#...\n....#...\n########\n....#...\n....#...\n....#...\n....#...\n"},
        {HS_DIAGCROSS, "#......#\n.#....#.\n..#..#..\n...##...\n...##...\n..#..#..\n.#....#.\n#......#\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hatch);
        CBitmapDC dc(16, 16, nullptr, kWhite);
        CBrush brush;
        brush.CreateHatchBrush(c.hatch, kBlack);
        dc.SetBkMode(TRANSPARENT);
        dc.FillRect(CRect(0, 0, 16, 16), &brush);
        EXPECT_EQ(dctest::Picture(dc, CRect(8, 8, 16, 16)), c.tile);
    }
}

// Each raster operation of the blits over pairs of colours, the pattern from the brush.
TEST(QtDC, BlitRasterOperations)
{
    const COLORREF pairs[][2] = {{0x000000, 0xFFFFFF}, {0x3366CC, 0xF0A050}, {0xFFFFFF, 0x123456}};
    const COLORREF pattern = 0x0F0F0F;
    struct Op {
        DWORD rop;
        COLORREF (*result)(COLORREF s, COLORREF d, COLORREF p);
    };
    const Op ops[] = {
        {SRCCOPY, [](COLORREF s, COLORREF, COLORREF) { return s; }},
        {SRCAND, [](COLORREF s, COLORREF d, COLORREF) { return s & d; }},
        {SRCPAINT, [](COLORREF s, COLORREF d, COLORREF) { return s | d; }},
        {MERGEPAINT, [](COLORREF s, COLORREF d, COLORREF) { return (~s | d) & 0xFFFFFF; }},
        {SRCINVERT, [](COLORREF s, COLORREF d, COLORREF) { return s ^ d; }},
        {PATINVERT, [](COLORREF, COLORREF d, COLORREF p) { return p ^ d; }},
        {PATCOPY, [](COLORREF, COLORREF, COLORREF p) { return p; }},
        {BLACKNESS, [](COLORREF, COLORREF, COLORREF) { return COLORREF(0); }},
    };
    for (const Op& op : ops) {
        for (const auto& pair : pairs) {
            for (bool swap : {false, true}) {
                const COLORREF s = pair[swap], d = pair[!swap];
                SCOPED_TRACE(testing::Message() << std::hex << op.rop << " s " << s << " d " << d);
                CBitmapDC source(2, 2, nullptr, s);
                CBitmapDC dc(4, 4, nullptr, d);
                CBrush brush(pattern);
                dc.SelectObject(&brush);
                ASSERT_TRUE(dc.BitBlt(1, 1, 2, 2, &source, 0, 0, op.rop));
                EXPECT_EQ(dc.GetPixel(1, 1), op.result(s, d, pattern));
                EXPECT_EQ(dc.GetPixel(2, 2), op.result(s, d, pattern));
                EXPECT_EQ(dc.GetPixel(3, 3), d);
            }
        }
    }
}

// A symbol blitted as a mask (MERGEPAINT: black where opaque) and then as an image
// (SRCAND, white where transparent) draws its opaque pixels and leaves the rest.
TEST(QtDC, MergePaintThenSrcAndDrawsMasked)
{
    CBitmapDC mask(4, 1, nullptr, kWhite);
    CBitmapDC image(4, 1, nullptr, kWhite);
    const COLORREF colors[4] = {kRed, 0, RGB(10, 200, 30), 0};
    for (int x = 0; x < 4; ++x) {
        if (x % 2 == 0) {
            mask.SetPixel({x, 0}, kBlack);
            image.SetPixel({x, 0}, colors[x]);
        }
    }
    const COLORREF backgrounds[] = {kWhite, kBlack, RGB(40, 40, 40), RGB(90, 180, 7)};
    for (COLORREF background : backgrounds) {
        CBitmapDC dc(4, 1, nullptr, background);
        dc.BitBlt(0, 0, 4, 1, &mask, 0, 0, MERGEPAINT);
        dc.BitBlt(0, 0, 4, 1, &image, 0, 0, SRCAND);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dc.GetPixel(x, 0), x % 2 == 0 ? colors[x] : background) << x;
    }
}

// Pens through SetROP2: merge and mask as the two-pass polygon fill uses them, xor twice
// gives the picture back.
TEST(QtDC, BinaryRasterOperations)
{
    const COLORREF d = RGB(0x30, 0x60, 0x90), p = RGB(0x0F, 0xF0, 0x55);
    struct Case {
        int rop;
        COLORREF expected;
    };
    const Case cases[] = {{R2_MERGEPEN, d | p},    {R2_MASKPEN, d & p}, {R2_XORPEN, d ^ p},
                          {R2_NOT, ~d & 0xFFFFFF}, {R2_NOP, d},         {R2_COPYPEN, p},
                          {R2_BLACK, 0},           {R2_WHITE, 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rop);
        CBitmapDC dc(10, 10, nullptr, d);
        CPen pen(PS_SOLID, 1, p);
        CBrush brush(p);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.SetROP2(c.rop);
        dc.MoveTo({0, 0});
        dc.LineTo({5, 0});
        // The fill alone, as the two-pass polygon fill draws it.
        dc.SelectStockObject(NULL_PEN);
        const CPoint square[] = {{1, 3}, {8, 3}, {8, 8}, {1, 8}};
        dc.Polygon(square, 4);
        EXPECT_EQ(dc.GetPixel(2, 0), c.expected);
        EXPECT_EQ(dc.GetPixel(1, 3), c.expected);
        EXPECT_EQ(dc.GetPixel(7, 7), c.expected);
        EXPECT_EQ(dc.GetPixel(8, 8), d);
        EXPECT_EQ(dc.GetPixel(9, 9), d);
    }
    CBitmapDC dc(10, 4, nullptr, d);
    CPen wide(PS_SOLID, 3, p);
    dc.SelectObject(&wide);
    dc.SetROP2(R2_XORPEN);
    for (int i = 0; i < 2; ++i) {
        dc.MoveTo({1, 2});
        dc.LineTo({8, 2});
    }
    EXPECT_EQ(dctest::CountNot(dc, d), 0);
}

// Focus rectangles invert every other pixel: drawn twice they are gone.
TEST(QtDC, FocusAndDragRectanglesInvert)
{
    CBitmapDC dc(20, 20, nullptr, RGB(10, 20, 30));
    dc.DrawFocusRect(CRect(2, 2, 12, 10));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(245, 235, 225));
    EXPECT_EQ(dc.GetPixel(3, 2), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(11, 9), RGB(245, 235, 225));
    EXPECT_EQ(dc.GetPixel(10, 9), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(10, 20, 30));
    dc.DrawFocusRect(CRect(2, 2, 12, 10));
    EXPECT_EQ(dctest::CountNot(dc, RGB(10, 20, 30)), 0);
    const CRect a(1, 1, 15, 15), b(3, 4, 19, 18);
    dc.DrawDragRect(a, CSize(2, 2), nullptr, CSize());
    EXPECT_GT(dctest::CountNot(dc, RGB(10, 20, 30)), 0);
    dc.DrawDragRect(b, CSize(2, 2), &a, CSize(2, 2));
    dc.DrawDragRect(b, CSize(2, 2), nullptr, CSize());
    EXPECT_EQ(dctest::CountNot(dc, RGB(10, 20, 30)), 0);
}

// AlphaBlend on exact values: premultiplied source laid over the destination, with and
// without a constant alpha; and a constant alpha alone.
TEST(QtDC, AlphaBlendExactValues)
{
    struct Case {
        uint32_t source;
        uint8_t constant;
        uint8_t format;
        COLORREF expected;
    };
    const COLORREF destination = RGB(0x10, 0x20, 0x30);
    const Case cases[] = {
        {0x80804020u, 255, AC_SRC_ALPHA, RGB(136, 80, 56)},
        {0x80804020u, 128, AC_SRC_ALPHA, RGB(76, 56, 52)},
        {0xFF804020u, 64, 0, RGB(44, 40, 44)},
        {0x00000000u, 255, AC_SRC_ALPHA, destination},
        {0xFF123456u, 255, AC_SRC_ALPHA, RGB(0x12, 0x34, 0x56)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.source << " " << int(c.constant));
        CBitmapDC dc(3, 3, nullptr, destination);
        std::unique_ptr<CDC> memory = dc.CreateCompatibleDC();
        std::unique_ptr<CBitmap> dib = dc.CreateDIBSection(1, 1);
        ASSERT_NE(dib->GetBits(), nullptr);
        dib->GetBits()[0] = c.source;
        memory->SelectBitmap(dib.get());
        BLENDFUNCTION blend;
        blend.SourceConstantAlpha = c.constant;
        blend.AlphaFormat = c.format;
        ASSERT_TRUE(dc.AlphaBlend(1, 1, 1, 1, memory.get(), 0, 0, 1, 1, blend));
        EXPECT_EQ(dc.GetPixel(1, 1), c.expected);
        EXPECT_EQ(dc.GetPixel(0, 0), destination);
    }
}

// A one-pixel source (a tint stretched over the view) takes a path of its own: it must
// give what the same colour stretched from a larger source gives, on opaque and on
// alpha-carrying bitmaps, under a clip with a hole.
TEST(QtDC, AlphaBlendOfOnePixelMatchesStretchedSource)
{
    struct Case {
        uint32_t source;
        uint8_t constant;
        uint8_t format;
    };
    const Case cases[] = {
        {0x6E000000u, 255, AC_SRC_ALPHA},
        {0x80804020u, 100, AC_SRC_ALPHA},
        {0xFF804020u, 64, 0},
    };
    std::mt19937 random(7);
    for (bool dibSection : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << dibSection << " " << std::hex << c.source << " " << int(c.constant));
            CBitmapDC reference(1, 1, nullptr, kWhite);
            std::unique_ptr<CBitmap> targets[2];
            std::unique_ptr<CDC> dcs[2];
            const uint32_t seed = random();
            for (int i = 0; i < 2; ++i) {
                targets[i] = dibSection ? reference.CreateDIBSection(16, 12)
                                        : reference.CreateCompatibleBitmap(16, 12);
                QImage& image = static_cast<CQtBitmap*>(targets[i].get())->Image();
                std::mt19937 pixels(seed);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        image.setPixel(x, y,
                                       dibSection ? uint32_t(pixels()) : uint32_t(pixels()) | 0xFF000000u);
                dcs[i] = reference.CreateCompatibleDC();
                dcs[i]->SelectBitmap(targets[i].get());
                dcs[i]->ExcludeClipRect(CRect(5, 4, 8, 6));
            }
            std::unique_ptr<CDC> memory = reference.CreateCompatibleDC();
            std::unique_ptr<CBitmap> one = reference.CreateDIBSection(1, 1);
            std::unique_ptr<CBitmap> three = reference.CreateDIBSection(3, 2);
            one->GetBits()[0] = c.source;
            std::fill(three->GetBits(), three->GetBits() + 6, c.source);
            BLENDFUNCTION blend;
            blend.SourceConstantAlpha = c.constant;
            blend.AlphaFormat = c.format;
            memory->SelectBitmap(one.get());
            ASSERT_TRUE(dcs[0]->AlphaBlend(1, 1, 13, 9, memory.get(), 0, 0, 1, 1, blend));
            memory->SelectBitmap(three.get());
            ASSERT_TRUE(dcs[1]->AlphaBlend(1, 1, 13, 9, memory.get(), 0, 0, 3, 2, blend));
            EXPECT_EQ(static_cast<CQtBitmap*>(targets[0].get())->Image(),
                      static_cast<CQtBitmap*>(targets[1].get())->Image());
        }
    }
}

// Small shapes drawn again at other places reuse their first rasterisation: at every
// place, partly outside and under a clip with a hole, they must cover the pixels the raster
// operation path covers (black masking white gives black, red masking white red).
TEST(QtDC, RepeatedShapesMatchTheRasterOperationPath)
{
    const CPoint places[] = {{5, 6}, {31, 9}, {58, 40}, {-4, 70}, {86, 83}};
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(shape);
        CBitmapDC copied(96, 96, nullptr, kWhite), masked(96, 96, nullptr, kWhite);
        for (CBitmapDC* dc : {&copied, &masked}) {
            CPen round(PS_SOLID, 2, kBlack);
            CPen mitred;
            mitred.ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER | PS_ENDCAP_SQUARE, 1, kBlack);
            CBrush red(kRed);
            dc->SelectObject(shape == 3 ? &mitred : &round);
            dc->SelectObject(&red);
            dc->ExcludeClipRect(CRect(60, 44, 64, 47));
            dc->SetROP2(dc == &masked ? R2_MASKPEN : R2_COPYPEN);
            for (const CPoint& at : places) {
                const int x = at.x, y = at.y;
                const CPoint flag[4] = {{x, y + 20}, {x, y}, {x + 10, y + 5}, {x, y + 10}};
                const CPoint box[4] = {{x, y}, {x + 17, y}, {x + 17, y + 11}, {x, y + 11}};
                if (shape == 0)
                    dc->Ellipse(CRect(x, y, x + 9, y + 9));
                else if (shape == 1)
                    dc->Polygon(flag, 4);
                else if (shape == 2)
                    dc->RoundRect(CRect(x, y, x + 14, y + 12), CPoint(6, 6));
                else
                    dc->Polygon(box, 4);
            }
        }
        ASSERT_GT(dctest::CountNot(copied), 0);
        EXPECT_EQ(*copied.GetImage(), *masked.GetImage());
    }
}

// The map printing's mapping: a window of screen pixels on a page of printer pixels, one
// page of a grid chosen by the window origin; logical points go there and back.
TEST(QtDC, PrintMappingRoundTrips)
{
    CBitmapDC dc(10, 10, nullptr, kWhite);
    const int vw = 600, vh = 840, column = 1, row = 2;
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    dc.SetViewportOrg({50, 60});
    dc.SetViewportExt({2000, 2800});
    dc.SetWindowExt({vw, vh});
    dc.SetWindowOrg({vw * column, vh * row});
    CPoint corners[2] = {{vw * column, vh * row}, {vw * (column + 1), vh * (row + 1)}};
    dc.LPtoDP(corners, 2);
    EXPECT_EQ(corners[0], CPoint(50, 60));
    EXPECT_EQ(corners[1], CPoint(2050, 2860));
    for (int x = 590; x < 1210; x += 7) {
        for (int y = 1670; y < 2530; y += 11) {
            CPoint p(x, y);
            dc.LPtoDP(&p, 1);
            EXPECT_EQ(p, CPoint(int(std::floor(50 + (x - 600) * 10.0 / 3 + 0.5)),
                                int(std::floor(60 + (y - 1680) * 10.0 / 3 + 0.5))));
            dc.DPtoLP(&p, 1);
            ASSERT_EQ(p, CPoint(x, y));
        }
    }
    CRect r(600, 1680, 1200, 2520);
    dc.LPtoDP(r);
    EXPECT_EQ(r, CRect(50, 60, 2050, 2860));
    // Isotropic keeps units square by shrinking the viewport extent.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt({100, 100});
    dc.SetViewportExt({400, 200});
    EXPECT_EQ(dc.GetViewportExt(), CSize(200, 200));
}

// Clipping given in logical units lands on device pixels under a mapping, and the clip box
// comes back in logical units.
TEST(QtDC, ClippingUnderAMapping)
{
    CBitmapDC dc(40, 40, nullptr, kWhite);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt({1, 1});
    dc.SetViewportExt({2, 2});
    dc.SetViewportOrg({4, 0});
    EXPECT_EQ(dc.IntersectClipRect(CRect(2, 3, 10, 8)), SIMPLEREGION);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(2, 3, 10, 8));
    dc.FillSolidRect(CRect(-100, -100, 100, 100), kRed);
    EXPECT_EQ(InkBox(dc), CRect(8, 6, 24, 16));
    // A region in device pixels replaces it; none removes it.
    CRgn a, b, both;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(30, 30, 40, 40);
    both.CombineRgn(a, b, RGN_OR);
    EXPECT_EQ(dc.SelectClipRgn(&both), COMPLEXREGION);
    dc.FillSolidRect(CRect(-100, -100, 100, 100), kBlack);
    EXPECT_EQ(dc.GetPixel(0, 0), kBlack);
    EXPECT_EQ(dc.GetPixel(9, 9), kBlack);
    EXPECT_EQ(dc.GetPixel(10, 10), kRed);
    EXPECT_EQ(dc.GetPixel(39, 39), kBlack);
    EXPECT_EQ(dc.GetPixel(20, 20), kWhite);
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(-2, 0, 18, 20));
}

// SaveDC levels nest; RestoreDC(-1) takes the last one back, a level drops all above it.
TEST(QtDC, NestedSaveDC)
{
    CBitmapDC dc(4, 4, nullptr, kWhite);
    CPen red(PS_SOLID, 0, kRed);
    dc.SetTextColor(RGB(1, 1, 1));
    EXPECT_EQ(dc.SaveDC(), 1);
    CPen* original = dc.SelectObject(&red);
    dc.SetTextColor(RGB(2, 2, 2));
    dc.SetViewportOrg({5, 5});
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetTextColor(RGB(3, 3, 3));
    dc.IntersectClipRect(CRect(0, 0, 1, 1));
    EXPECT_EQ(dc.SaveDC(), 3);
    dc.SetTextColor(RGB(4, 4, 4));
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), RGB(3, 3, 3));
    EXPECT_TRUE(dc.RestoreDC(2));
    EXPECT_EQ(dc.GetTextColor(), RGB(2, 2, 2));
    CRect box;
    dc.GetClipBox(box);
    EXPECT_EQ(box, CRect(-5, -5, -1, -1));
    EXPECT_FALSE(dc.RestoreDC(2));
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(dc.SelectObject(original), original);
    EXPECT_FALSE(dc.RestoreDC(-1));
}

// Device context on the same pixels with its own state; a memory device context whose
// bitmap goes away draws nothing.
TEST(QtDC, SharedSurfaceAndLostBitmap)
{
    CBitmapDC dc(10, 10, nullptr, kWhite);
    dc.SetViewportOrg({5, 5});
    CQtDC other(dc);
    other.SetViewportOrg({0, 0});
    other.FillSolidRect(CRect(0, 0, 1, 1), kRed);
    dc.FillSolidRect(CRect(0, 0, 1, 1), kBlack);
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack);

    std::unique_ptr<CDC> memory = dc.CreateCompatibleDC();
    {
        std::unique_ptr<CBitmap> bitmap = memory->CreateCompatibleBitmap(4, 4);
        EXPECT_EQ(memory->SelectBitmap(bitmap.get()), nullptr);
        memory->FillSolidRect(CRect(0, 0, 4, 4), kRed);
        EXPECT_EQ(bitmap->GetPixel(3, 3), kRed);
    }
    memory->FillSolidRect(CRect(0, 0, 4, 4), kRed);
    EXPECT_FALSE(memory->LineTo({3, 3}));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 10);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_NE(dc.GetDeviceCaps(SHADEBLENDCAPS), 0);
    EXPECT_FALSE(dc.IsPrinting());
}

// A paint's window-sized buffer reuses the pixels of the last one to go: it starts black
// all the same, and a bitmap still shared keeps its own pixels.
TEST(QtDC, CompatibleBitmapsAfterALargeOneWentStartBlack)
{
    CBitmapDC dc(4, 4, nullptr, kWhite);
    std::unique_ptr<CDC> memory = dc.CreateCompatibleDC();
    QImage shared;
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<CBitmap> bitmap = memory->CreateCompatibleBitmap(640, 480);
        ASSERT_NE(bitmap, nullptr);
        for (const CPoint p : {CPoint(0, 0), CPoint(639, 479), CPoint(320, 240)})
            EXPECT_EQ(bitmap->GetPixel(p.x, p.y), kBlack) << "round " << round;
        memory->SelectBitmap(bitmap.get());
        memory->FillSolidRect(CRect(0, 0, 640, 480), kRed);
        memory->SelectBitmap(nullptr);
        if (round == 1)
            shared = static_cast<CQtBitmap*>(bitmap.get())->Image();
    }
    EXPECT_EQ(shared.pixel(320, 240), 0xFFFF0000u);
}

// StretchDIBits of a bottom-up 4-bit bitmap with a colour table, and GetDIBits back.
TEST(QtDC, DeviceIndependentBitmaps)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[16];
    } info;
    info.header.biWidth = 3;
    info.header.biHeight = 2; // bottom-up
    info.header.biBitCount = 4;
    info.header.biClrUsed = 2;
    info.colors[0] = RGBQUAD{0, 0, 255, 0}; // red
    info.colors[1] = RGBQUAD{255, 255, 255, 0};
    // Rows padded to 4 bytes: the bottom row 0 1 0, the top row 1 1 0.
    const uint8_t bits[8] = {0x01, 0x00, 0, 0, 0x11, 0x00, 0, 0};
    CBitmapDC dc(6, 4, nullptr, kBlack);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, bits, reinterpret_cast<const BITMAPINFO*>(&info),
                               DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(dctest::Picture(dc, CRect(0, 0, 4, 2)), "..o#\no.o#\n");
    // Doubled in size.
    dc.StretchDIBits(0, 0, 6, 4, 0, 0, 3, 2, bits, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                     SRCCOPY);
    EXPECT_EQ(dctest::Picture(dc, CRect(0, 0, 6, 4)), "....oo\n....oo\noo..oo\noo..oo\n");

    std::unique_ptr<CBitmap> bitmap = dc.DetachBitmap();
    BITMAPINFO out;
    CBitmapDC other(1, 1, nullptr, kWhite);
    EXPECT_EQ(other.GetDIBits(*bitmap, 0, 4, nullptr, out), 4);
    EXPECT_EQ(out.bmiHeader.biWidth, 6);
    out.bmiHeader.biHeight = -4; // top-down
    uint32_t pixels[24] = {};
    EXPECT_EQ(other.GetDIBits(*bitmap, 0, 4, pixels, out), 4);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixels[4] & 0xFFFFFF, 0xFF0000u); // red, as BGRA bytes
    EXPECT_EQ(pixels[12] & 0xFFFFFF, 0xFF0000u);
}

// Coordinates far beyond the bitmap are cut, never wrapped, for every kind of drawing and
// under a mapping that scales them further.
TEST(QtDC, HugeCoordinatesAreClipped)
{
    constexpr int kFar = 1 << 30;
    for (int scale : {1, 4}) {
        SCOPED_TRACE(scale);
        CBitmapDC dc(20, 10, nullptr, kWhite);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetViewportExt({scale, scale});
        CPen wide(PS_SOLID, 3, kBlack);
        dc.SelectObject(&wide);
        dc.MoveTo({-kFar, 1});
        dc.LineTo({kFar, 1});
        EXPECT_EQ(dc.GetPixel(0, scale), kBlack);
        EXPECT_EQ(dc.GetPixel(19, scale), kBlack);
        CBrush red(kRed);
        dc.SelectObject(&red);
        dc.SelectStockObject(NULL_PEN);
        const CPoint huge[] = {{-kFar, 2}, {kFar, 2}, {kFar, kFar}, {-kFar, kFar}};
        dc.Polygon(huge, 4);
        EXPECT_EQ(dc.GetPixel(0, 9), kRed);
        EXPECT_EQ(dc.GetPixel(19, 9), kRed);
        dc.Rectangle(CRect(-kFar, -kFar, kFar, 2));
        EXPECT_EQ(dc.GetPixel(10, 0), kRed);
    }
}

// Curves keep both end points; rounded rectangles stay inside their box and leave the
// corners out.
TEST(QtDC, BezierAndRoundRect)
{
    CBitmapDC dc(60, 40, nullptr, kWhite);
    const CPoint curve[] = {{5, 30}, {15, 0}, {45, 0}, {55, 30}};
    ASSERT_TRUE(dc.PolyBezier(curve, 4));
    EXPECT_EQ(dc.GetPixel(5, 30), kBlack);
    EXPECT_EQ(dc.GetPixel(55, 30), kBlack);
    EXPECT_EQ(InkBox(dc), CRect(5, 8, 56, 31)); // the top at 7.5
    EXPECT_FALSE(dc.PolyBezier(curve, 3));

    CBitmapDC box(40, 30, nullptr, kWhite);
    CBrush red(kRed);
    box.SelectObject(&red);
    ASSERT_TRUE(box.RoundRect(CRect(5, 5, 35, 25), CPoint(10, 10)));
    EXPECT_EQ(InkBox(box), CRect(5, 5, 35, 25));
    EXPECT_EQ(box.GetPixel(5, 5), kWhite);
    EXPECT_EQ(box.GetPixel(20, 5), kBlack);
    EXPECT_EQ(box.GetPixel(20, 15), kRed);
}

// Shrinking with HALFTONE averages the source; COLORONCOLOR keeps some of its pixels.
TEST(QtDC, StretchBltModes)
{
    CBitmapDC source(2, 2, nullptr, kWhite);
    source.SetPixel({0, 0}, kBlack);
    source.SetPixel({1, 1}, kBlack);
    for (int mode : {HALFTONE, COLORONCOLOR}) {
        CBitmapDC dc(1, 1, nullptr, kRed);
        dc.SetStretchBltMode(mode);
        ASSERT_TRUE(dc.StretchBlt(0, 0, 1, 1, &source, 0, 0, 2, 2, SRCCOPY));
        const COLORREF c = dc.GetPixel(0, 0);
        if (mode == HALFTONE)
            EXPECT_NEAR(GetRValue(c), 128, 2);
        else
            EXPECT_TRUE(c == kWhite || c == kBlack);
    }
}
