// The values of the chart control: curves, labels, axes, ticks, the computed layout and
// the notification it sends. Qt-free, so the chart's arithmetic runs in tests without a
// window.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Gdi.h"

// The default colour of curves and labels: drawn black.
constexpr COLORREF kChartDefaultColor = 0xFF000000;
// The no-value marker of a curve with gaps (2^-52).
constexpr double kChartNoValue = DBL_EPSILON;

struct ChartPoint {
    double x = 0;
    double y = 0;
    int data = 0; // kept for the owner, never read by the chart
};

struct ChartCurve {
    std::vector<ChartPoint> points;
    std::wstring name; // empty: no legend entry
    COLORREF color = kChartDefaultColor;
    int penStyle = 0;
    bool gaps = false;
    bool rightAxis = false;
    double minX = DBL_MAX;
    double maxX = -DBL_MAX;
    double minY = DBL_MAX;
    double maxY = -DBL_MAX;
};

struct ChartLabel {
    enum Kind : unsigned { kVertical = 1, kLeftHorizontal = 2, kRightHorizontal = 4 };
    // Vertical labels: text at the top (0), the bottom (8), else in the middle.
    // Horizontal labels: text at the left (0), the right (2), else in the middle.
    enum Placement : unsigned { kTop = 0, kBottom = 8, kLeft = 0, kRight = 2 };

    std::wstring text;
    COLORREF color = kChartDefaultColor;
    int penStyle = 0;
    unsigned kind = kVertical;
    unsigned placement = 0;
    double position = 0;
};

// Writes a y-axis tick label: the value in label units, the decimals (-1: free) and the
// owner's value.
using ChartLabelFormatter = std::wstring (*)(double value, int decimals, intptr_t user);

struct ChartAxis {
    double min = 0;
    double max = 0;
    double scale = 1; // data units to label units
    std::wstring title;
    unsigned titleFlags = 0;
    int majorTick = 6;
    int minorTick = 3;
    int tickSpacing = 10;
    ChartLabelFormatter formatter = nullptr;
    intptr_t formatterUser = 0;
};

struct ChartTick {
    int pixel = 0; // from the start of the axis' inner extent
    double value = 0;
    std::wstring text;
    CSize box; // the text extent plus the label inset on both sides
};

struct ChartLayout {
    bool title = false;
    bool xAxis = false;
    bool leftAxis = false;
    bool rightAxis = false;
    bool xGrid = false;
    bool rightGrid = false;
    bool leftGrid = false;
    bool legendRight = false;
    bool legendBottom = false;
    bool hScroll = false;
    bool vScroll = false;

    int titleWidth = 0;
    int titleHeight = 0; // with the title gap
    int xAxisWidth = 0;
    int xAxisHeight = 0;
    int leftWidth = 0;
    int rightWidth = 0;
    int plotWidth = 0;
    int plotHeight = 0;
    int innerX = 0;
    int innerY = 0;
    int legendWidth = 0;
    int legendHeight = 0;
    int totalWidth = 0;
    int totalHeight = 0;

    std::vector<ChartTick> xTicks;
    std::vector<ChartTick> leftTicks;
    std::vector<ChartTick> rightTicks;
    int xStep = 1;
    int leftStep = 1;
    int rightStep = 1;
    // The fitting passes the last layout took (1..10).
    int passes = 0;
};

// Colours the chart draws with; the widget fills them from its palette.
struct ChartColors {
    COLORREF background = RGB(255, 255, 255);
    COLORREF plot = RGB(212, 208, 200);
    COLORREF grid = RGB(128, 128, 128);
    COLORREF xAxis = RGB(0, 0, 0);
    COLORREF leftAxis = RGB(0, 0, 0);
    COLORREF rightAxis = RGB(0, 0, 0);
    COLORREF legendFrame = RGB(0, 0, 0);
    COLORREF cursor = RGB(0, 0, 0);
    COLORREF text = RGB(0, 0, 0);
};

// What a click reports to the owner.
struct ChartNotify {
    static constexpr int kPlotClick = -108;  // x is the x value under the mouse
    static constexpr int kOtherClick = -107; // anywhere else
    int code = 0;
    double x = 0;
    double y = 0;
};

// The part of a rectangle with the aspect ratio of `client`, its top-left corner kept: a
// printed chart keeps the shape it has on the screen.
inline CRect KeepAspect(const CRect& rect, CSize client)
{
    CRect out = rect;
    if (client.cx <= 0 || client.cy <= 0)
        return out;
    const double e = static_cast<double>(client.cx) / client.cy;
    if (rect.Height() < rect.Width() / e)
        out.right = out.left + static_cast<int>(rect.Height() * e);
    else
        out.bottom = out.top + static_cast<int>(rect.Width() / e);
    return out;
}
