// The chart's ranges, ticks, layout passes, drawing and hit test, on a recording device
// context with fixed text metrics.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "ChartTestUtil.h"
#include "views/controls/ElevationChart.h"

using charttest::RecordingDC;

namespace {

// A chart with one curve of the points given, laid out in a window of the size given.
struct ChartFixture {
    ElevationChart chart;
    RecordingDC dc;

    // Adds a curve with room for all its points, fills them in by index and then recalculates the
    // ranges of all three axes. A range that a test wants to set by hand must therefore be set
    // after this call.
    void Curve(std::initializer_list<std::pair<double, double>> points, bool gaps = false,
               const wchar_t* name = L"")
    {
        int c = chart.AddCurve(name, static_cast<int>(points.size()), RGB(255, 0, 0), PS_SOLID, gaps, false);
        int i = 0;
        for (auto [x, y] : points)
            chart.SetPoint(c, i++, x, y);
        chart.RecalcRanges(7);
    }
    void Layout(int width, int height)
    {
        // The layout is worked out from the client size, so the size is set first. Text is
        // measured with `dc`.
        chart.SetClientSize(CSize(width, height));
        chart.RecalcLayout(dc);
    }
    // Polylines drawn in the curve colour.
    std::vector<charttest::Line> CurveLines() const
    {
        // Curve() gives its curves pure red, which tells them apart from frame, axis and label
        // lines in other colours.
        std::vector<charttest::Line> out;
        for (const auto& line : dc.lines)
            if (line.color == RGB(255, 0, 0))
                out.push_back(line);
        return out;
    }
};

} // namespace

// The step is 1, 2 or 5 times a power of ten, with ticks not too close together. In the first row
// 4 units take 200 pixels, so a step of 0.2 puts ticks 10 pixels apart, where 0.1 would leave 5.
TEST(ElevationChartTest, TicksFollowStepsOfOneTwoFive)
{
    const struct {
        double min, max, scale;
        int pixels;
        double step;
        const wchar_t* first;
        const wchar_t* second;
    } rows[] = {
        {1000, 1004, 1, 200, 0.2, L"1000.0", L"1000.2"},
        {0, 7, 1, 100, 0.5, L"0.0", L"0.5"},
        {0, 10000, 0.001, 500, 0.2, L"0.0", L"0.2"}, // metres shown in km
        {-25, 25, 1, 100, 5, L"-25", L"-20"},
        {0, 1e6, 1, 1000, 10000, L"0", L"10000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        ElevationChart chart;
        RecordingDC dc;
        chart.SetXRange(row.min, row.max);
        // `scale` turns stored values into displayed ones: 10000 metres times 0.001 is an axis of
        // 10, labelled in steps of 0.2.
        chart.SetXAxis(row.scale, L"", 1);
        std::vector<ChartTick> ticks;
        int step = 0;
        chart.ComputeXTicks(dc, row.pixels, ticks, step);
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_EQ(ticks[0].text, row.first);
        EXPECT_EQ(ticks[1].text, row.second);
        // The tolerance is relative to the step, as tick values come out of floating-point
        // arithmetic.
        EXPECT_NEAR(ticks[1].value - ticks[0].value, row.step, row.step * 1e-9);
        EXPECT_EQ(ticks[0].pixel, 0);
        EXPECT_LE(ticks.back().pixel, row.pixels);
        // Every label box fits in the room of `step` ticks.
        double perTick = static_cast<double>(row.pixels) * row.step / ((row.max - row.min) * row.scale);
        int widest = 0;
        for (const ChartTick& tick : ticks)
            widest = std::max(widest, static_cast<int>(tick.box.cx));
        EXPECT_GE(step * perTick, widest - 1e-9);
        // Together with the check above this makes `step` the smallest that fits. In the first row
        // "1000.0" is 6 * 7 = 42 pixels wide and ticks are 10 apart, so every fifth tick gets a
        // label: 50 is enough, 40 is not.
        EXPECT_LT((step - 1) * perTick, widest);
    }
}

// A range of zero length gives no scale to derive a step from, and a very short axis has no room
// for a second tick. Both fall back to a single tick labelled with the minimum.
TEST(ElevationChartTest, EmptyRangeOrNarrowAxisGivesOneTickAtTheMinimum)
{
    ElevationChart chart;
    RecordingDC dc;
    chart.ClearCurves();
    EXPECT_EQ(chart.GetXAxis().min, 0);
    EXPECT_EQ(chart.GetXAxis().max, 0);
    std::vector<ChartTick> ticks;
    int step = 0;
    chart.ComputeXTicks(dc, 300, ticks, step);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].text, L"0");

    // 7.5 units on 9 pixels.
    chart.SetXRange(0.5, 8);
    chart.ComputeXTicks(dc, 9, ticks, step); // below the tick spacing
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].text, L"0.5");
}

// Values far from 1 must not yield endless text: 1e-300 would need about 300 decimals to show a
// digit and comes out as zeros. -1234.5 gives "-1234", so a half is not rounded away from zero
// here. For NaN and infinity any text will do, as long as there is some.
TEST(ElevationChartTest, FormatValueKeepsItsDecimalsBounded)
{
    EXPECT_EQ(ElevationChart::FormatValue(0), L"0");
    EXPECT_EQ(ElevationChart::FormatValue(0.05), L"0.05");
    EXPECT_EQ(ElevationChart::FormatValue(-1234.5), L"-1234");
    EXPECT_EQ(ElevationChart::FormatValue(1e-300), L"0.00000000000000000");
    EXPECT_FALSE(ElevationChart::FormatValue(NAN).empty());
    EXPECT_FALSE(ElevationChart::FormatValue(-INFINITY).empty());
}

// The x range spans both curves: 0 to 10 and -2 to 4 make -2 to 10. The left axis ignores the
// missing value and gets -50 to 100. The right curve holds 3 and -7, which the symmetric flag
// widens to -7 to 7.
TEST(ElevationChartTest, RangesComeFromTheCurvesAndLeaveGapsOut)
{
    ChartFixture f;
    f.Curve({{0, 100}, {5, kChartNoValue}, {10, -50}}, true);
    int right = f.chart.AddCurve(L"", 2, 0, 0, false, true);
    f.chart.SetPoint(right, 0, -2, 3);
    f.chart.SetPoint(right, 1, 4, -7);
    EXPECT_TRUE(f.chart.RecalcRanges(7 | ElevationChart::kRightSymmetric));
    EXPECT_EQ(f.chart.GetXAxis().min, -2);
    EXPECT_EQ(f.chart.GetXAxis().max, 10);
    EXPECT_EQ(f.chart.GetYAxis().min, -50);
    EXPECT_EQ(f.chart.GetYAxis().max, 100);
    EXPECT_EQ(f.chart.GetY2Axis().min, -7);
    EXPECT_EQ(f.chart.GetY2Axis().max, 7);
    // The return value tells whether a range changed, so the same call repeated gives false.
    EXPECT_FALSE(f.chart.RecalcRanges(7 | ElevationChart::kRightSymmetric));
    EXPECT_FALSE(f.chart.RecalcRanges(ElevationChart::kLeftSymmetric)); // no axis named
}

// Inserting at 0 moves "a" to index 1, and an insert position past the end, 7 with two curves
// present, appends at index 2. The order is then b, a, c with 3, 2 and 1 points.
TEST(ElevationChartTest, CurveIndexesOutOfRangeChangeNothing)
{
    ElevationChart chart;
    EXPECT_EQ(chart.AddCurve(L"a", 2, 0, 0, false, false), 0);
    EXPECT_EQ(chart.InsertCurve(0, L"b", 3, 0, 0, false, false), 0);
    EXPECT_EQ(chart.InsertCurve(7, L"c", 1, 0, 0, false, false), 2);
    EXPECT_EQ(chart.GetCurve(1)->name, L"a");
    EXPECT_FALSE(chart.SetPoint(3, 0, 1, 1));
    // Curve 0 is now "b" with 3 points, so point 3 is the first one out of range.
    EXPECT_FALSE(chart.SetPoint(0, 3, 1, 1));
    EXPECT_FALSE(chart.SetPoint(-1, 0, 1, 1));
    EXPECT_EQ(chart.GetPointCount(5), 0);
    EXPECT_FALSE(chart.SetPointCount(-1, 2));
    EXPECT_TRUE(chart.SetPointCount(2, 4));
    EXPECT_EQ(chart.GetPointCount(2), 4);
}

// Each row gives a window size and a legend mode, then where the legend must land and which scroll
// bars must appear. In automatic mode a wide window puts the legend on the right and a tall one at
// the bottom; a curve without a name gets none.
TEST(ElevationChartTest, LayoutSettlesAndPlacesLegendAndScrollBars)
{
    const struct {
        int width, height;
        int legendMode;
        bool named;
        bool right, bottom, hBar, vBar;
    } rows[] = {
        {600, 200, ElevationChart::kLegendAuto, true, true, false, false, false},
        {200, 600, ElevationChart::kLegendAuto, true, false, true, false, false},
        {600, 200, ElevationChart::kLegendAuto, false, false, false, false, false},
        {600, 200, ElevationChart::kLegendBottom, true, false, true, false, false},
        {40, 400, ElevationChart::kLegendRight, true, true, false, true, false},
        {400, 30, ElevationChart::kLegendNone, true, false, false, false, true},
        {30, 30, ElevationChart::kLegendRight, true, true, false, true, true},
        {0, 0, ElevationChart::kLegendAuto, true, false, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " mode " << row.legendMode);
        ChartFixture f;
        f.chart.SetTitle(L"Elevation");
        // Mode and axis flags are plain fields, so they are set before Layout, which reads them.
        f.chart.m_legendMode = row.legendMode;
        f.chart.m_axesFlags = 7;
        f.Curve({{0, 100}, {1000, 400}}, false, row.named ? L"Track\nline two" : L"");
        f.Layout(row.width, row.height);
        const ChartLayout& l = f.chart.GetLayout();
        // A legend or scroll bar takes room and can change the rest of the layout, so it is worked
        // out in passes; the limit shows that it comes to rest.
        EXPECT_LE(l.passes, 10);
        EXPECT_EQ(l.legendRight, row.right);
        EXPECT_EQ(l.legendBottom, row.bottom);
        EXPECT_EQ(l.hScroll, row.hBar);
        EXPECT_EQ(l.vScroll, row.vBar);
        EXPECT_FALSE(f.chart.IsLayoutDirty());
        // Where there is a scroll bar the content may be larger than the window; without one it
        // has to fit.
        if (!row.hBar) {
            EXPECT_LE(l.totalWidth, row.width);
        }
        if (!row.vBar) {
            EXPECT_LE(l.totalHeight, row.height);
        }
    }
}

TEST(ElevationChartTest, OneScrollBarCanCallForTheOther)
{
    // Tall enough without a horizontal bar; the bar's height makes the vertical one needed.
    ChartFixture f;
    f.chart.m_axesFlags = 3;
    f.chart.m_legendMode = 0;
    f.chart.SetScrollBarSize(CSize(16, 16));
    f.Curve({{0, 0}, {1, 1}});
    // A height of 0 squeezes the chart to its least height, which is then read as the base for the
    // next window.
    f.Layout(1000, 0);
    int least = f.chart.GetLayout().totalHeight;
    // The height has 8 pixels to spare, but the width of 20 calls for a horizontal bar 16 pixels
    // high. That leaves 8 pixels less than the least height, so the vertical bar is needed as
    // well.
    f.Layout(20, least + 8);
    const ChartLayout& l = f.chart.GetLayout();
    EXPECT_TRUE(l.hScroll);
    EXPECT_TRUE(l.vScroll);
    EXPECT_LE(l.passes, 10);
}

// The third of five points has no value. With gaps on, the curve splits into two lines of two
// points each; with gaps off, the value is drawn like any other and one line has all five.
TEST(ElevationChartTest, GapsBreakTheLine)
{
    for (bool gaps : {true, false}) {
        SCOPED_TRACE(gaps);
        ChartFixture f;
        f.chart.m_plotVisible = true;
        f.Curve({{0, 10}, {1, 20}, {2, kChartNoValue}, {3, 20}, {4, 10}}, gaps);
        // Follows Curve, whose recalculation would overwrite it, so that both runs draw on the
        // same scale of 0 to 30.
        f.chart.SetYRange(0, 30);
        f.Layout(400, 200);
        f.chart.Draw(f.dc);
        auto lines = f.CurveLines();
        ASSERT_EQ(lines.size(), gaps ? 2u : 1u);
        EXPECT_EQ(lines[0].points.size(), gaps ? 2u : 5u);
    }
}

// The curve spans x from 0 to 100 and both ends count as inside: labels at 0 and 100 are drawn,
// those 0.0001 beyond either end are not.
TEST(ElevationChartTest, VerticalLabelAtTheXMaximumIsDrawnBeyondItNot)
{
    for (double position : {100.0, 100.0001, -0.0001, 0.0}) {
        SCOPED_TRACE(position);
        ChartFixture f;
        f.chart.m_plotVisible = true;
        f.Curve({{0, 0}, {100, 10}});
        f.chart.AddLabel(L"Hut", position, RGB(0, 0x7F, 0), 0, ChartLabel::kVertical, ChartLabel::kTop);
        f.Layout(400, 200);
        f.chart.Draw(f.dc);
        bool drawn = false;
        // Requiring `rotated` makes sure that the text found is the vertical label itself.
        for (const auto& text : f.dc.texts)
            drawn |= text.text == L"Hut" && text.rotated;
        EXPECT_EQ(drawn, position == 100.0 || position == 0.0);
    }
}

// Works out the inner plot area from the layout and clicks in it, on its edges and just outside.
// The left edge belongs to the area, while `left + width` is already beyond it.
TEST(ElevationChartTest, ClicksInsideTheInnerPlotAreaReportX)
{
    ChartFixture f;
    f.chart.m_axesFlags = 3;
    f.chart.m_legendMode = 0;
    f.Curve({{0, 0}, {1000, 10}});
    f.Layout(400, 200);
    const ChartLayout& l = f.chart.GetLayout();
    // From the window's edge inwards: outer margin, the column of the left axis, then the plot's
    // inner margin. `top` is built the same way with the title's height.
    int left = ElevationChart::kMarginX + l.leftWidth + l.innerX;
    int top = ElevationChart::kMarginY + l.titleHeight + l.innerY;
    int width = l.plotWidth - 2 * l.innerX;

    ChartNotify hit = f.chart.Click(left + width / 2, top + 5);
    EXPECT_EQ(hit.code, ChartNotify::kPlotClick);
    // One pixel covers 1000 / width units, which is as exact as a click can be.
    EXPECT_NEAR(hit.x, 500, 1000.0 / width);
    EXPECT_EQ(f.chart.Click(left, top).x, 0);
    EXPECT_EQ(f.chart.Click(2, 2).code, ChartNotify::kOtherClick);              // outer margin
    EXPECT_EQ(f.chart.Click(left - 1, top + 5).code, ChartNotify::kOtherClick); // inner margin
    EXPECT_EQ(f.chart.Click(left + width, top + 5).code, ChartNotify::kOtherClick);

    // A chart narrower than its inner margins has no plot area at all.
    ElevationChart empty;
    // The chart has no curves and was never laid out, so even its corner must not count as a hit.
    double x = -1, y = -1;
    EXPECT_FALSE(empty.HitTest(x, y, 0, 0));
}

// Printing lays the chart out for another device and resolution. Afterwards the screen's layout
// and ranges must be back and not marked dirty, or the window would show printer sizes.
TEST(ElevationChartTest, PrintingKeepsTheScreenLayout)
{
    ChartFixture f;
    f.chart.m_plotVisible = true;
    f.chart.SetTitle(L"Elevation");
    f.Curve({{0, 0}, {1000, 10}}, false, L"Track");
    f.Layout(300, 150);
    // A copy on purpose: GetLayout returns a reference, which would follow any change made by
    // printing and compare equal to itself.
    ChartLayout before = f.chart.GetLayout();
    double minX = f.chart.GetXAxis().min, maxX = f.chart.GetXAxis().max;

    RecordingDC printer;
    printer.m_printing = true;
    printer.m_dpi = 600;
    CPrintInfo info;
    f.chart.BeginPrinting(printer, info);
    EXPECT_EQ(info.m_nMaxPage, 1u);
    // At 600 dpi this is an area of 6 by 4 inches, set in by one inch from the left and top.
    info.m_rectDraw = CRect(600, 600, 4200, 3000);
    f.chart.PrintPage(printer, info);

    const ChartLayout& after = f.chart.GetLayout();
    EXPECT_EQ(after.totalWidth, before.totalWidth);
    EXPECT_EQ(after.plotHeight, before.plotHeight);
    EXPECT_FALSE(f.chart.IsLayoutDirty());
    EXPECT_EQ(f.chart.GetXAxis().min, minX);
    EXPECT_EQ(f.chart.GetXAxis().max, maxX);
    // PrintPage must leave the map mode of the caller's device as it found it.
    EXPECT_EQ(printer.GetMapMode(), MM_TEXT);
    ASSERT_FALSE(printer.rectangles.empty());
    // The last rectangle drawn is a frame around the whole print area.
    EXPECT_EQ(printer.rectangles.back(), info.m_rectDraw);
    bool title = false;
    for (const auto& text : printer.texts)
        title |= text.text == L"Elevation";
    EXPECT_TRUE(title);
}
