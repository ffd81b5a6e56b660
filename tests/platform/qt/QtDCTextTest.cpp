#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/gui/ImageList.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/QtDCTestUtil.h"

using dctest::InkBox;
using dctest::kBlack;
using dctest::kRed;
using dctest::kWhite;

namespace {

// DejaVu Sans, `height` as LOGFONT gives it.
std::unique_ptr<CFont> Font(int height, int escapement = 0, const wchar_t* face = L"DejaVu Sans")
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(lf);
    return font;
}

bool Inside(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

// DT_CALCRECT measures what TextOut inks: the extent holds the ink; a negative height is the
// em size, a positive one the whole cell.
TEST(QtDCText, ExtentsHoldTheInk)
{
    CBitmapDC dc(300, 60, nullptr, kWhite);
    auto font = Font(-20);
    dc.SelectFont(font.get());
    dc.SetBkMode(TRANSPARENT);
    const std::wstring text = L"Lomvarendo Tour gjpqy";
    const CSize extent = dc.GetTextExtent(text);
    CRect calc(10, 10, 10, 10);
    const int height = dc.DrawText(text, calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc, CRect(10, 10, 10 + extent.cx, 10 + extent.cy));
    EXPECT_EQ(height, extent.cy);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(tm));
    EXPECT_EQ(tm.tmHeight, extent.cy);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmHeight, 20);
    dc.TextOut(10, 10, text);
    const CRect ink = InkBox(dc);
    EXPECT_TRUE(Inside(ink, calc)) << ink.left << " " << ink.top << " " << ink.right << " " << ink.bottom;
    EXPECT_GT(ink.Width(), extent.cx * 9 / 10);
    // A positive height is the cell.
    auto cell = Font(20);
    dc.SelectFont(cell.get());
    EXPECT_EQ(dc.GetTextExtent(L"Ag").cy, 20);
    // Word breaks make lines within the width, as many as CALCRECT counts.
    CRect wrapped(0, 0, 80, 0);
    const int lines = dc.DrawText(L"one two three four five", wrapped, DT_CALCRECT | DT_WORDBREAK) / 20;
    EXPECT_GE(lines, 2);
    EXPECT_LE(wrapped.Width(), 80);
}

// An ellipsis keeps the ink inside the rectangle; prefixes disappear unless switched off.
TEST(QtDCText, EndEllipsisAndPrefix)
{
    CBitmapDC dc(200, 40, nullptr, kWhite);
    auto font = Font(-12);
    dc.SelectFont(font.get());
    dc.SetBkMode(TRANSPARENT);
    CRect box(10, 10, 80, 30);
    dc.DrawText(L"Too many items to display, zoom in or reduce items!", box,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP);
    const CRect ink = InkBox(dc);
    EXPECT_TRUE(Inside(ink, box));
    EXPECT_GT(ink.right, 60);
    EXPECT_EQ(dc.GetTextExtent(L"&File").cx > dc.GetTextExtent(L"File").cx, true);
    CRect a(0, 0, 0, 0), b(0, 0, 0, 0);
    dc.DrawText(L"&File", a, DT_CALCRECT | DT_SINGLELINE);
    dc.DrawText(L"File", b, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(a, b);
}

// Alignments put the reference point on the left, right or centre, and on the top,
// baseline or bottom of the text.
TEST(QtDCText, Alignments)
{
    auto font = Font(-16);
    const std::wstring text = L"HHHH";
    for (unsigned horizontal : {TA_LEFT, TA_CENTER, TA_RIGHT}) {
        for (unsigned vertical : {TA_TOP, TA_BASELINE, TA_BOTTOM}) {
            SCOPED_TRACE(testing::Message() << horizontal << " " << vertical);
            CBitmapDC dc(200, 100, nullptr, kWhite);
            dc.SelectFont(font.get());
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(horizontal | vertical);
            dc.TextOut(100, 50, text);
            const CRect ink = InkBox(dc);
            const CSize extent = dc.GetTextExtent(text);
            TEXTMETRIC tm;
            dc.GetTextMetrics(tm);
            const int left = horizontal == TA_LEFT    ? 100
                             : horizontal == TA_RIGHT ? 100 - extent.cx
                                                      : 100 - extent.cx / 2;
            EXPECT_NEAR(ink.left, left, 3);
            EXPECT_NEAR(ink.right, left + extent.cx, 3);
            // Capital H sits on the baseline.
            const int baseline = vertical == TA_TOP        ? 50 + tm.tmAscent
                                 : vertical == TA_BASELINE ? 50
                                                           : 50 - tm.tmDescent;
            EXPECT_NEAR(ink.bottom, baseline, 1);
        }
    }
}

// Escapement 900 and a world transform of a quarter turn both turn the text upwards from
// the reference point.
TEST(QtDCText, EscapementAndWorldTransformTurnIt)
{
    const std::wstring text = L"Lomvarendo";
    for (bool world : {false, true}) {
        SCOPED_TRACE(world ? "world transform" : "escapement");
        CBitmapDC dc(100, 200, nullptr, kWhite);
        auto font = Font(-16, world ? 0 : 900);
        dc.SelectFont(font.get());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        if (world) {
            ASSERT_EQ(dc.SetGraphicsMode(GM_ADVANCED), GM_COMPATIBLE);
            // Turned a quarter counter-clockwise about (50, 150).
            ASSERT_TRUE(dc.SetWorldTransform(XFORM{0, -1, 1, 0, -100, 200}));
            dc.TextOut(50, 150, text);
        } else {
            dc.TextOut(50, 150, text);
        }
        const CRect ink = InkBox(dc);
        EXPECT_GT(ink.Height(), 3 * ink.Width());
        EXPECT_NEAR(ink.bottom, 150, 3);
        EXPECT_LE(ink.right, 51);
        EXPECT_GE(ink.left, 50 - 17);
    }
}

// An image list cuts a bitmap into images and draws them with the mask colour
// transparent.
TEST(QtDCText, ImageListMaskColour)
{
    CBitmapDC strip(8, 2, nullptr, kWhite);
    strip.SetPixel({0, 0}, kRed);
    strip.SetPixel({5, 1}, kBlack);
    std::unique_ptr<CBitmap> bitmap = strip.DetachBitmap();
    CImageList list;
    ASSERT_TRUE(list.Create(4, 2));
    EXPECT_EQ(list.Add(*bitmap, kWhite), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    CBitmapDC dc(6, 4, nullptr, RGB(40, 40, 40));
    EXPECT_TRUE(list.Draw(dc, 1, CPoint(2, 1)));
    EXPECT_TRUE(list.Draw(dc, 0, CPoint(0, 0)));
    EXPECT_FALSE(list.Draw(dc, 2, CPoint(0, 0)));
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc.GetPixel(3, 2), kBlack);
    EXPECT_EQ(dctest::CountNot(dc, RGB(40, 40, 40)), 2);
}

// Text becomes a path: stroked with a wide pen its outline inks beyond the glyphs, which
// a halo of the label drawing relies on.
TEST(QtDCText, StrokedTextPath)
{
    auto font = Font(-20);
    CBitmapDC plain(200, 50, nullptr, kWhite), halo(200, 50, nullptr, kWhite);
    for (CBitmapDC* dc : {&plain, &halo}) {
        dc->SelectFont(font.get());
        dc->SetBkMode(TRANSPARENT);
    }
    plain.TextOut(20, 10, L"Halo");
    CPen wide;
    ASSERT_TRUE(wide.ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 3, kRed));
    halo.SelectObject(&wide);
    ASSERT_TRUE(halo.BeginPath());
    halo.TextOut(20, 10, L"Halo");
    ASSERT_TRUE(halo.EndPath());
    EXPECT_EQ(dctest::CountNot(halo), 0); // a path draws nothing by itself
    ASSERT_TRUE(halo.StrokePath());
    EXPECT_FALSE(halo.StrokePath()); // the path is used up
    const CRect inner = InkBox(plain), outer = InkBox(halo);
    EXPECT_LT(outer.left, inner.left);
    EXPECT_GT(outer.right, inner.right);
    EXPECT_LT(outer.top, inner.top);
}

// "Courier New" stands for a monospace family; other faces for proportional ones.
TEST(QtDCText, FaceFamilies)
{
    CBitmapDC dc(10, 10, nullptr, kWhite);
    auto courier = Font(-14, 0, L"Courier New");
    auto arial = Font(-14, 0, L"Arial");
    dc.SelectFont(courier.get());
    EXPECT_EQ(dc.GetTextExtent(L"iiii").cx, dc.GetTextExtent(L"MMMM").cx);
    dc.SelectFont(arial.get());
    EXPECT_LT(dc.GetTextExtent(L"iiii").cx, dc.GetTextExtent(L"MMMM").cx);
}

// A memory device context draws on the thread that uses it (the map renderer's).
TEST(QtDCText, DrawsOnAnotherThread)
{
    COLORREF inked = CLR_INVALID;
    CRect ink;
    std::thread worker([&] {
        CBitmapDC dc(120, 40, nullptr, kWhite);
        auto font = Font(-16);
        dc.SelectFont(font.get());
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(5, 5, L"Worker");
        CBrush red(kRed);
        dc.SelectObject(&red);
        dc.Ellipse(CRect(90, 5, 110, 25));
        inked = dc.GetPixel(100, 15);
        ink = InkBox(dc);
    });
    worker.join();
    EXPECT_EQ(inked, kRed);
    EXPECT_LT(ink.left, 10);
}
