// The style set and the pens on a memory device context of the Qt layer: label samples
// measured with the style fonts, and dashes and dots drawn as long as the pen width says.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/render/GarminPens.h"
#include "garmin/render/GarminTyp.h"
#include "platform/qt/BitmapDC.h"

namespace {

// Reads results back from a memory device context instead of a screen. One test compares measured
// style samples with the ranks and width estimates derived from them. The other draws horizontal
// lines with the pens and turns a pixel row into run lengths, so a dash length becomes a number
// that can be compared with the pen width.
constexpr uint8_t kAny = GarminTyp::kNoLevel;

TEST(GarminTypTest, SampleTextMeasuredOnAMemoryDC)
{
    CBitmapDC dc(8, 8, nullptr, RGB(255, 255, 255));
    GarminTyp typ(&dc);
    const GarminPointStyle* big = typ.FindPointStyle(0x0100, kAny);
    const GarminPointStyle* small = typ.FindPointStyle(0x0B00, kAny);
    EXPECT_GT(big->sampleExtent.cx, small->sampleExtent.cx);
    EXPECT_GT(big->sampleExtent.cy, small->sampleExtent.cy);
    EXPECT_EQ(big->labelRank, 255 << 8 | (big->sampleExtent.cy & 0xFF));
    const GarminLineStyle* road = typ.FindLineStyle(0x01, kAny);
    EXPECT_EQ(road->labelRank, (road->sampleExtent.cy & 0xFF) << 8 | 255);
    // The estimate scales the measured sample width by 10/70 for these ten characters: a sample
    // 350 wide gives 50.
    const CSize estimate = big->EstimateTextWidth(L"0123456789");
    EXPECT_EQ(estimate.cx, MulDiv(big->sampleExtent.cx, 10, 70));
    EXPECT_EQ(typ.FindLineStyle(0x15, kAny)->sampleExtent, CSize()); // no font
    EXPECT_EQ(typ.FindLineStyle(0x15, kAny)->EstimateTextWidth(L"abc"), CSize());

    auto red = std::make_unique<GarminPolygonStyle>();
    red->Init(&dc, L"x", nullptr, nullptr, typ.GetPolygonFont(0), RGB(255, 0, 0));
    EXPECT_EQ(red->labelRank >> 8, 255 - 54);
}

// Lengths of the runs of ink along row y of a bitmap, from x0.
std::vector<int> InkRuns(const CBitmapDC& dc, int y, int x0, int x1)
{
    std::vector<int> runs;
    bool ink = false;
    for (int x = x0; x < x1; ++x) {
        // The first pixel opens a run whatever its colour, so back() has an element and runs[0]
        // may be paper or ink. Two inked pixels followed by three white ones give {2, 3}; an empty
        // range gives no runs.
        const bool now = dc.GetPixel(x, y) != RGB(255, 255, 255);
        if (x == x0 || now != ink)
            runs.push_back(0);
        ink = now;
        ++runs.back();
    }
    return runs;
}

TEST(GarminPensTest, DashesAndDotsOnAMemoryDC)
{
    for (int w : {1, 2, 3}) {
        SCOPED_TRACE(w);
        CBitmapDC dc(400, 40, nullptr, RGB(255, 255, 255));
        auto dashed = CreateDashedPen(w, RGB(0, 0, 0), true);
        dc.SelectObject(dashed.get());
        dc.MoveTo(CPoint(0, 10));
        dc.LineTo(CPoint(400, 10));
        const std::vector<int> runs = InkRuns(dc, 10, 0, 400);
        ASSERT_GE(runs.size(), 4u);
        // The last run is left out because the bitmap edge cuts it: at width 3, nineteen runs of
        // 21 pixels fill 399 of the 400.
        for (size_t i = 0; i + 1 < runs.size(); ++i)
            EXPECT_NEAR(runs[i], 7 * w, 1) << i;

        auto dotted = CreateDottedPen(w, RGB(0, 0, 0), true);
        dc.SelectObject(dotted.get());
        dc.MoveTo(CPoint(0, 30));
        dc.LineTo(CPoint(400, 30));
        const std::vector<int> dots = InkRuns(dc, 30, 0, 400);
        ASSERT_GE(dots.size(), 4u);
        EXPECT_NEAR(dots[0], 1, 1);
        EXPECT_NEAR(dots[1], 3 * w, 1);
        // Puts a stock pen in place of the dotted one before the pens go out of scope, which
        // happens before dc is destroyed.
        dc.SelectStockObject(BLACK_PEN);
    }
    auto solid = CreateSolidPen(4, RGB(1, 2, 3), false);
    EXPECT_TRUE(solid->IsGeometric());
    EXPECT_EQ(solid->GetFullStyle() & PS_ENDCAP_MASK, PS_ENDCAP_ROUND);
    EXPECT_EQ(solid->GetFullStyle() & PS_JOIN_MASK, PS_JOIN_ROUND);
    EXPECT_TRUE(solid->GetUserStyle().empty());
}

} // namespace
