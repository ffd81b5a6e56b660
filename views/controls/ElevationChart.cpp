/*
 * Draws curves over an x axis and two y axes, with title, legend, labels and a cursor line, to the
 * screen or a page. Axis 0 is x, 1 the left y and 2 the right y. RecalcRanges takes the axis
 * ranges from the points, ComputeLayout turns ranges and text sizes into ticks and pixel sizes,
 * and Draw places each part from that layout. A new title, font, client size, range or axis
 * setting marks the layout dirty, and the next Draw computes it again. HitTest maps clicks through
 * the layout last computed.
 */
#include "views/controls/ElevationChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "model/text/Format.h"

namespace {

// Selects an object for the life of a scope.
template <class T> class Selected {
public:
    // The selected object must outlive this one. Callers declare the pen or brush first, so that
    // C++ destroys it last, after the old object is back in the context.
    Selected(CDC& dc, T* object) : m_dc(dc), m_old(Select(dc, object)) {}
    ~Selected() { Select(m_dc, m_old); }
    // A copy would put the old object back a second time.
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    static T* Select(CDC& dc, T* object)
    {
        // Fonts have a select call of their own; pens and brushes share SelectObject.
        if constexpr (std::is_same_v<T, CFont>)
            return dc.SelectFont(object);
        else
            return dc.SelectObject(object);
    }
    CDC& m_dc;
    T* m_old;
};

// Saves the device context's state (clipping) for a scope.
class SavedDC {
public:
    explicit SavedDC(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~SavedDC()
    {
        // A level of 0 means that no state was saved, so there is none to go back to.
        if (m_level)
            m_dc.RestoreDC(m_level);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    CDC& m_dc;
    int m_level;
};

COLORREF Drawn(COLORREF color)
{
    // The default has its top byte set, which no RGB() value has, so a curve set to RGB(0, 0, 0)
    // differs from one left at the default, though both are drawn black.
    return color == kChartDefaultColor ? RGB(0, 0, 0) : color;
}

bool IsGap(const ChartCurve& curve, double y)
{
    // The comparison is exact: the owner has to store kChartNoValue itself, and a value merely
    // close to it is drawn. In a curve without the gaps flag the marker is an ordinary value.
    return curve.gaps && y == kChartNoValue;
}

constexpr unsigned kTextFlags = DT_NOPREFIX;

CSize TextExtent(CDC& dc, std::wstring_view text)
{
    // Multi-line texts measure as DrawText lays them out.
    if (text.find(L'\n') == std::wstring_view::npos)
        return dc.GetTextExtent(text);
    // DT_CALCRECT draws nothing; it grows the empty rectangle to the size the text needs.
    CRect rect(0, 0, 0, 0);
    dc.DrawText(text, rect, kTextFlags | DT_CALCRECT);
    return CSize(rect.Width(), rect.Height());
}

} // namespace

ElevationChart::ElevationChart()
{
    // The x title stands at the right end of its axis until SetXAxis says otherwise.
    m_axes[0].titleFlags = DT_RIGHT;
    m_logFont = GetIconTitleLogFont();
    MakeFonts();
}

ElevationChart::~ElevationChart() = default;

// Builds the upright font and its turned twin from m_logFont; both are replaced together so that
// vertical labels keep the face and size of the rest.
void ElevationChart::MakeFonts()
{
    m_font = std::make_unique<CFont>();
    m_font->CreateFontIndirect(m_logFont);
    LOGFONT rotated = m_logFont;
    // The angles are in tenths of a degree, so 900 is a quarter turn and the text reads from
    // bottom to top.
    rotated.lfEscapement = 900;
    rotated.lfOrientation = 900;
    rotated.lfOutPrecision = 7; // TrueType only
    m_rotatedFont = std::make_unique<CFont>();
    m_rotatedFont->CreateFontIndirect(rotated);
}

void ElevationChart::SetFont(const LOGFONT& font)
{
    m_logFont = font;
    MakeFonts();
    // Tick boxes, title and legend are measured with this font, so the sizes in the layout no
    // longer hold.
    m_layoutDirty = true;
    Redraw();
}

void ElevationChart::Redraw()
{
    if (onRedraw)
        onRedraw();
}

void ElevationChart::SetTitle(std::wstring_view title)
{
    if (m_title == title)
        return;
    m_title = title;
    m_layoutDirty = true;
    Redraw();
}

void ElevationChart::SetClientSize(CSize size)
{
    if (m_client == size)
        return;
    // Asks for no redraw; the new size counts from the next Draw.
    m_client = size;
    m_layoutDirty = true;
}

// --- Curves and labels.

int ElevationChart::AddCurve(std::wstring_view name, int pointCount, COLORREF color, int penStyle, bool gaps,
                             bool rightAxis)
{
    return InsertCurve(-1, name, pointCount, color, penStyle, gaps, rightAxis);
}

int ElevationChart::InsertCurve(int index, std::wstring_view name, int pointCount, COLORREF color,
                                int penStyle, bool gaps, bool rightAxis)
{
    // An index of an existing curve inserts before it and moves the later curves up by one; any
    // other index appends. With three curves, 1 gives 1, while -1 or 3 gives 3. Indexes the owner
    // kept for later curves change with an insertion.
    auto curve = std::make_unique<ChartCurve>();
    // The points start at (0, 0) and wait for SetPoint; a negative count gives an empty curve.
    curve->points.resize(static_cast<size_t>(std::max(pointCount, 0)));
    curve->name = name;
    curve->color = color;
    curve->penStyle = penStyle;
    curve->gaps = gaps;
    curve->rightAxis = rightAxis;
    int result;
    if (index >= 0 && index < GetCurveCount()) {
        m_curves.insert(m_curves.begin() + index, std::move(curve));
        result = index;
    } else {
        result = GetCurveCount();
        m_curves.push_back(std::move(curve));
    }
    Redraw();
    return result;
}

bool ElevationChart::SetPoint(int curve, int point, double x, double y, int data)
{
    if (curve < 0 || curve >= GetCurveCount())
        return false;
    auto& points = m_curves[static_cast<size_t>(curve)]->points;
    if (point < 0 || static_cast<size_t>(point) >= points.size())
        return false;
    // Only the point changes. The extremes of the curve and the axis ranges follow when
    // RecalcRanges runs, so an owner can fill many points and pay for one pass.
    points[static_cast<size_t>(point)] = {x, y, data};
    return true;
}

bool ElevationChart::SetPointCount(int curve, int count)
{
    if (curve < 0 || curve >= GetCurveCount() || count < 0)
        return false;
    // Points added by a larger count are (0, 0) and take part in the ranges until they are set; a
    // smaller count drops points from the end.
    m_curves[static_cast<size_t>(curve)]->points.resize(static_cast<size_t>(count));
    return true;
}

int ElevationChart::GetPointCount(int curve) const
{
    if (curve < 0 || curve >= GetCurveCount())
        return 0;
    return static_cast<int>(m_curves[static_cast<size_t>(curve)]->points.size());
}

const ChartCurve* ElevationChart::GetCurve(int curve) const
{
    if (curve < 0 || curve >= GetCurveCount())
        return nullptr;
    return m_curves[static_cast<size_t>(curve)].get();
}

void ElevationChart::ClearCurves()
{
    m_curves.clear();
    // With no curves left, each axis named in m_autoscaleFlags falls back to the range 0 to 0, and
    // the others keep theirs.
    RecalcRanges(m_autoscaleFlags);
    Redraw();
}

ChartLabel* ElevationChart::AddLabel(const wchar_t* text, double position, COLORREF color, int penStyle,
                                     unsigned kind, unsigned placement)
{
    ChartLabel label;
    // A null text leaves the label empty, and DrawLabel then draws an unbroken line.
    if (text)
        label.text = text;
    label.position = position;
    label.color = color;
    label.penStyle = penStyle;
    label.kind = kind;
    label.placement = placement;
    m_labels.push_back(std::move(label));
    return &m_labels.back();
}

void ElevationChart::ClearLabels()
{
    if (m_labels.empty())
        return;
    m_labels.clear();
    Redraw();
}

// --- Axes.

bool ElevationChart::SetRange(ChartAxis& axis, double a, double b)
{
    // The ends may come in either order; the axis keeps min <= max, which the tick and drawing
    // code relies on. Setting the same range again returns false and costs no layout.
    double low = std::min(a, b), high = std::max(a, b);
    if (low == axis.min && high == axis.max)
        return false;
    axis.min = low;
    axis.max = high;
    m_layoutDirty = true;
    Redraw();
    return true;
}

bool ElevationChart::SetXRange(double a, double b)
{
    return SetRange(m_axes[0], a, b);
}
bool ElevationChart::SetYRange(double a, double b)
{
    return SetRange(m_axes[1], a, b);
}
bool ElevationChart::SetY2Range(double a, double b)
{
    return SetRange(m_axes[2], a, b);
}

void ElevationChart::SetAxis(ChartAxis& axis, double scale, std::wstring_view title, unsigned titleFlags)
{
    // ComputeTicks divides by the scaled span per pixel, so a scale of 0 would divide by zero. A
    // negative scale is allowed and gives label values that fall along the axis.
    axis.scale = scale == 0 ? 1.0 : scale;
    axis.title = title;
    axis.titleFlags = titleFlags;
    m_layoutDirty = true;
    Redraw();
}

void ElevationChart::SetXAxis(double scale, std::wstring_view title, unsigned titleFlags)
{
    SetAxis(m_axes[0], scale, title, titleFlags);
}
void ElevationChart::SetYAxis(double scale, std::wstring_view title, unsigned titleFlags)
{
    SetAxis(m_axes[1], scale, title, titleFlags);
}
void ElevationChart::SetY2Axis(double scale, std::wstring_view title, unsigned titleFlags)
{
    SetAxis(m_axes[2], scale, title, titleFlags);
}

void ElevationChart::SetYLabelFormatter(ChartLabelFormatter formatter, intptr_t user)
{
    ChartAxis& axis = m_axes[1];
    // An unchanged formatter keeps the layout; a new one may write wider labels, which changes the
    // width of the axis.
    if (axis.formatter == formatter && axis.formatterUser == user)
        return;
    axis.formatter = formatter;
    axis.formatterUser = user;
    m_layoutDirty = true;
}

bool ElevationChart::RecalcRanges(unsigned flags)
{
    // The flags choose which axes get a new range. With no axis flag even the curves' own extremes
    // stay as they were; otherwise those are refreshed for every curve, whichever axis it uses.
    if (!(flags & (kXAxis | kLeftAxis | kRightAxis)))
        return false;
    double range[3][2] = {{DBL_MAX, -DBL_MAX}, {DBL_MAX, -DBL_MAX}, {DBL_MAX, -DBL_MAX}};
    for (auto& curve : m_curves) {
        curve->minX = curve->minY = DBL_MAX;
        curve->maxX = curve->maxY = -DBL_MAX;
        for (const ChartPoint& p : curve->points) {
            curve->minX = std::min(curve->minX, p.x);
            curve->maxX = std::max(curve->maxX, p.x);
            // A gap still counts for the x range, since its x was taken above, but not for y.
            if (IsGap(*curve, p.y))
                continue;
            curve->minY = std::min(curve->minY, p.y);
            curve->maxY = std::max(curve->maxY, p.y);
        }
        if (curve->points.empty())
            continue;
        range[0][0] = std::min(range[0][0], curve->minX);
        range[0][1] = std::max(range[0][1], curve->maxX);
        // A curve made of gaps alone still has minY above maxY here, and merging such a pair
        // leaves the axis range unchanged.
        auto& y = range[curve->rightAxis ? 2 : 1];
        y[0] = std::min(y[0], curve->minY);
        y[1] = std::max(y[1], curve->maxY);
    }
    // Low above high means no point reached this axis; 0 to 0 makes ComputeTicks give it a single
    // tick.
    for (auto& r : range)
        if (r[0] > r[1])
            r[0] = r[1] = 0;
    // A symmetric axis takes the larger distance from zero on both sides: -20 to 50 becomes -50 to
    // 50, which puts zero in the middle.
    if ((flags & kLeftSymmetric) && (flags & kLeftAxis)) {
        double m = std::max(std::fabs(range[1][0]), std::fabs(range[1][1]));
        range[1][0] = -m, range[1][1] = m;
    }
    if ((flags & kRightSymmetric) && (flags & kRightAxis)) {
        double m = std::max(std::fabs(range[2][0]), std::fabs(range[2][1]));
        range[2][0] = -m, range[2][1] = m;
    }
    bool changed = false;
    // Each setter runs in a statement of its own, so a change on one axis never keeps the next
    // from being set.
    if (flags & kXAxis)
        changed |= SetXRange(range[0][0], range[0][1]);
    if (flags & kLeftAxis)
        changed |= SetYRange(range[1][0], range[1][1]);
    if (flags & kRightAxis)
        changed |= SetY2Range(range[2][0], range[2][1]);
    return changed;
}

// --- Cursor line.

bool ElevationChart::SetCursorLine(double x, std::wstring_view text, bool show)
{
    // The x is stored even when it lies outside the axis range. DrawCursorLine leaves it out then,
    // and the line appears once the range takes it in. The result tells whether the line was shown
    // before.
    bool previous = m_cursorShown;
    m_cursorX = x;
    m_cursorText = text;
    m_cursorShown = show;
    if (show)
        Redraw();
    return previous;
}

bool ElevationChart::GetCursorLine(double* x, std::wstring* text) const
{
    // Either pointer may be null when the caller does not want that value.
    if (x)
        *x = m_cursorX;
    if (text)
        *text = m_cursorText;
    return m_cursorShown;
}

void ElevationChart::ShowCursorLine(bool show)
{
    if (show == m_cursorShown)
        return;
    // The line is drawn inside the plot and takes no room, so the layout stays valid.
    m_cursorShown = show;
    Redraw();
}

// --- Ticks.

std::wstring ElevationChart::FormatValue(double value)
{
    // The logarithm of an infinite value or NaN has no int value to convert to, so these are
    // written as they are.
    if (!std::isfinite(value))
        return StrFormat(L"%.0lf", value);
    // Gives just enough decimals for the first digit that is not zero: 0.05 has a log10 of about
    // -1.3, whose floor -2 gives 2 decimals, while 250 gives none.
    int decimals = value == 0 ? 0 : std::max(0, static_cast<int>(-std::floor(std::log10(std::fabs(value)))));
    return StrFormat(L"%.*lf", std::min(decimals, 17), value);
}

void ElevationChart::ComputeTicks(CDC& dc, int pixels, const ChartAxis& axis, bool yAxis,
                                  std::vector<ChartTick>& ticks, int& labelStep, int& largest)
{
    // Picks a step of 1, 2 or 5 times a power of ten and puts a tick on each multiple of it in the
    // range. For 0 to 1000 on 200 pixels with a spacing of 10, raw is 50, so e is 1, p is 10, m is
    // 5 and the step is 50, with ticks 10 pixels apart. labelStep says how many ticks lie from one
    // label to the next, and largest is the room the labels need across the axis.
    ticks.clear();
    labelStep = 1;
    largest = 0;
    int insetX = yAxis ? kYLabelInsetX : kXLabelInsetX;
    int insetY = yAxis ? kYLabelInsetY : kXLabelInsetY;
    auto addTick = [&](int pixel, double value, std::wstring text) {
        CSize extent = dc.GetTextExtent(text);
        ChartTick tick{pixel, value, std::move(text), CSize(extent.cx + 2 * insetX, extent.cy + 2 * insetY)};
        ticks.push_back(std::move(tick));
    };
    // An empty range or too few pixels for one spacing leads to the single tick below; this also
    // keeps the divisions by `pixels` and `u` from meeting zero.
    if (pixels >= axis.tickSpacing && axis.tickSpacing != 0 && axis.min < axis.max) {
        double span = (axis.max - axis.min) * axis.scale;
        // The direction of the scaled values, -1 for a negative scale. Step and u both carry it,
        // so pixel offsets come out positive either way.
        double d = span >= 0 ? 1 : -1;
        // The lower bound keeps the logarithm finite when the span is tiny.
        double raw = std::max(std::fabs(span) / pixels * axis.tickSpacing, DBL_EPSILON);
        int e = static_cast<int>(std::floor(std::log10(raw)));
        double p = std::pow(10.0, e);
        double m = raw / p;
        // Rounding goes to a near step, not always to a larger one, so ticks may stand closer than
        // tickSpacing: m = 1.5 takes 1 and puts them at two thirds of it.
        double n = std::fabs(m) <= 1.5 ? 1 : std::fabs(m) <= 3 ? 2 : 5;
        if (m < 0)
            n = -n;
        double step = n * d * p;
        double u = span / pixels;
        double lo = axis.scale * axis.min, hi = axis.scale * axis.max;
        // A step of 0.05 has e = -2 and needs two decimals; steps of 1 and more need none.
        int decimals = e >= 0 ? 0 : -e;
        // Starts at the first multiple of the step inside the range: from 130 with a step of 50
        // this is 150. Multiplying both sides by d lets one test serve rising and falling values.
        for (double v = std::ceil(lo / step) * step; v * d <= hi * d;) {
            // A zero reached from below would read "-0".
            double shown = v == 0 ? 0.0 : v;
            std::wstring text = yAxis && axis.formatter ? axis.formatter(shown, decimals, axis.formatterUser)
                                                        : StrFormat(L"%.*lf", std::min(decimals, 17), shown);
            addTick(static_cast<int>(std::trunc((v - lo) / u)), v, std::move(text));
            double next = v + step;
            // When the values are so large that adding the step changes nothing, the loop would
            // never end.
            if (next == v)
                break;
            v = next;
        }
        int widest = 0;
        // Measured along the axis, where neighbouring labels could overlap: the height for a y
        // axis, the width for x.
        for (const ChartTick& t : ticks)
            widest = std::max(widest, yAxis ? t.box.cy : t.box.cx);
        // Pixels from one tick to the next. With labels 34 pixels wide and ticks 10 apart,
        // ceil(3.4) labels every fourth tick.
        double perStep = step / u;
        labelStep = std::max(1, static_cast<int>(std::ceil(widest / perStep)));
    } else {
        // The only tick stands at the start of the axis and shows its lower end; the formatter
        // gets -1 because no step fixes the decimals.
        double v = axis.scale * axis.min;
        addTick(0, v, yAxis && axis.formatter ? axis.formatter(v, -1, axis.formatterUser) : FormatValue(v));
    }
    for (const ChartTick& t : ticks)
        largest = std::max(largest, yAxis ? t.box.cx : t.box.cy);
}

int ElevationChart::ComputeXTicks(CDC& dc, int pixels, std::vector<ChartTick>& ticks, int& labelStep)
{
    int largest = 0;
    ComputeTicks(dc, pixels, m_axes[0], false, ticks, labelStep, largest);
    return largest;
}

void ElevationChart::ComputeYTicks(CDC& dc, int pixels, const ChartAxis& axis, std::vector<ChartTick>& ticks,
                                   int& labelStep, CSize& size)
{
    int widest = 0;
    ComputeTicks(dc, pixels, axis, true, ticks, labelStep, widest);
    // The width is the sum of gap, major tick, widest label and title, which stand side by side.
    // The height is that of the title alone, so that the layout can make the plot tall enough for
    // it.
    size.cx = kYAxisGap + axis.majorTick + widest;
    size.cy = 0;
    if (!axis.title.empty()) {
        CSize title = TextExtent(dc, axis.title);
        size.cx += title.cx;
        size.cy = title.cy;
    }
}

// --- Layout.

void ElevationChart::ComputeLayout(CDC& dc, int left, int top, int right, int bottom, bool printing,
                                   ChartLayout& layout)
{
    // Fits the parts of the chart into the given rectangle. Texts are measured first and give the
    // smallest sizes; then each pass hands spare room to the plot and computes the ticks for the
    // result. The chart's font has to be selected for all of this, as each size comes from the
    // context.
    Selected<CFont> font(dc, m_font.get());
    layout = ChartLayout();
    layout.title = !m_title.empty();
    layout.xAxis = m_axesFlags & kXAxis;
    layout.leftAxis = m_axesFlags & kLeftAxis;
    layout.rightAxis = m_axesFlags & kRightAxis;
    layout.xGrid = m_gridFlags & 1;
    layout.leftGrid = m_gridFlags & 2;
    layout.rightGrid = m_gridFlags & 4;
    if (m_legendMode == kLegendAuto) {
        // A drawing area wider than it is high gives up width for the legend, any other gives up
        // height.
        if (bottom - top - kMarginY < right - left - kMarginX)
            layout.legendRight = true;
        else
            layout.legendBottom = true;
    } else {
        layout.legendRight = m_legendMode == kLegendRight;
        layout.legendBottom = m_legendMode == kLegendBottom;
    }

    if (layout.title) {
        CSize title = TextExtent(dc, m_title);
        layout.titleWidth = title.cx;
        layout.titleHeight = title.cy + kTitleGap;
    }
    if (layout.legendRight || layout.legendBottom) {
        bool named = false;
        for (const auto& curve : m_curves) {
            if (curve->name.empty())
                continue;
            named = true;
            CSize name = TextExtent(dc, curve->name);
            layout.legendHeight += name.cy;
            layout.legendWidth = std::max(layout.legendWidth, name.cx);
        }
        if (named) {
            // The three insets lie left of the sample line, between line and name, and right of
            // the name, as DrawLegend places them.
            layout.legendWidth += 3 * kLegendInsetX + kLegendLine;
            layout.legendHeight += 2 * kLegendInsetY;
            if (layout.legendRight)
                layout.legendWidth += kLegendGap;
            else
                layout.legendHeight += kLegendGap;
        } else {
            // A legend without a named curve would be an empty frame, so it goes away and takes no
            // room.
            layout.legendRight = layout.legendBottom = false;
            layout.legendWidth = layout.legendHeight = 0;
        }
    }
    CSize eight = dc.GetTextExtent(L"8");
    // Half a digit stays free at both ends of the axis, because the first digit of an x label is
    // centred on its tick and y labels are centred on theirs.
    if (layout.xAxis)
        layout.innerX = std::max(layout.innerX, eight.cx / 2);
    if (layout.leftAxis || layout.rightAxis)
        layout.innerY = std::max(layout.innerY, eight.cy / 2);

    int basePlotWidth = std::max(2 * layout.innerX, 10);
    int basePlotHeight = std::max(2 * layout.innerY, 10);
    // The title is centred over the plot, so the plot may not be narrower than it.
    basePlotWidth = std::max(basePlotWidth, layout.titleWidth);
    if (layout.legendBottom)
        basePlotWidth = std::max(basePlotWidth, layout.legendWidth);
    if (layout.legendRight)
        basePlotHeight = std::max(basePlotHeight, layout.legendHeight);
    // The height of the x axis does not depend on its ticks, as each label is one line high, so it
    // is worked out once before the passes.
    int baseXAxisWidth = 0, baseXAxisHeight = 0;
    const ChartAxis& x = m_axes[0];
    if (layout.xAxis) {
        baseXAxisHeight = x.majorTick + eight.cy + 2 * kXLabelInsetY;
        if (!x.title.empty()) {
            CSize title = TextExtent(dc, x.title);
            baseXAxisHeight += title.cy;
            baseXAxisWidth = title.cx;
        }
        baseXAxisHeight += kXAxisGap;
    }

    // The scroll bars assumed in the current pass. A bar takes room in the other direction and may
    // call for the second bar. In a client of 300 by 200 with bars of 17, a chart at least 320
    // wide and 190 high first needs the horizontal bar; the 183 pixels left then call for the
    // vertical one, and the third pass agrees with itself. Ten passes are the limit if the need
    // keeps changing.
    bool hBar = false, vBar = false;
    for (int pass = 1; pass <= 10; ++pass) {
        layout.passes = pass;
        layout.plotWidth = basePlotWidth;
        layout.plotHeight = basePlotHeight;
        layout.xAxisWidth = baseXAxisWidth;
        layout.xAxisHeight = baseXAxisHeight;

        // Height comes before width: the plot height decides the y ticks, their labels decide the
        // width of the y axes, and only then is it known what width is left.
        int available = bottom - top - 2 * kMarginY;
        int needed = layout.xAxisHeight + layout.titleHeight + layout.plotHeight +
                     (layout.legendBottom ? layout.legendHeight : 0);
        if (needed < available)
            layout.plotHeight += available - needed;

        layout.leftWidth = layout.rightWidth = 0;
        // A y title taller than the plot makes the plot grow, and the ticks of both y axes depend
        // on that height. So each growth starts again from the left axis until neither asks for
        // more.
        for (int attempt = 0; attempt < 10; ++attempt) {
            bool again = false;
            if (layout.leftAxis) {
                CSize size;
                ComputeYTicks(dc, layout.plotHeight - 2 * layout.innerY, m_axes[1], layout.leftTicks,
                              layout.leftStep, size);
                layout.leftWidth = size.cx;
                if (layout.plotHeight < size.cy) {
                    layout.plotHeight = size.cy;
                    again = true;
                }
            }
            if (!again && layout.rightAxis) {
                CSize size;
                ComputeYTicks(dc, layout.plotHeight - 2 * layout.innerY, m_axes[2], layout.rightTicks,
                              layout.rightStep, size);
                layout.rightWidth = size.cx;
                if (layout.plotHeight < size.cy) {
                    layout.plotHeight = size.cy;
                    again = true;
                }
            }
            if (!again)
                break;
        }

        int availableWidth = right - left - 2 * kMarginX;
        int neededWidth = layout.leftWidth + layout.rightWidth + layout.plotWidth +
                          (layout.legendRight ? layout.legendWidth : 0);
        if (neededWidth < availableWidth)
            layout.plotWidth += availableWidth - neededWidth;

        if (layout.xAxis) {
            // A long x title widens the plot; otherwise the axis takes the width of the plot. The
            // ticks have to wait for this final width.
            if (layout.plotWidth < layout.xAxisWidth)
                layout.plotWidth = layout.xAxisWidth;
            else
                layout.xAxisWidth = layout.plotWidth;
            ComputeXTicks(dc, layout.xAxisWidth - 2 * layout.innerX, layout.xTicks, layout.xStep);
        }
        layout.totalWidth = layout.plotWidth + (layout.legendRight ? layout.legendWidth : 0) + 2 * kMarginX +
                            layout.leftWidth + layout.rightWidth;
        layout.totalHeight = layout.titleHeight + layout.plotHeight +
                             (layout.legendBottom ? layout.legendHeight : 0) + 2 * kMarginY +
                             layout.xAxisHeight;
        // A page has no scroll bars, so the first pass is final and both scroll flags stay false.
        if (printing)
            break;
        bool hNeeded = right - left < layout.totalWidth;
        bool vNeeded = bottom - top < layout.totalHeight;
        layout.hScroll = hNeeded;
        layout.vScroll = vNeeded;
        if (hNeeded == hBar && vNeeded == vBar)
            break;
        // Takes the bar's room away when it becomes needed and gives it back when it no longer is,
        // so the rectangle matches the bars assumed next.
        if (hNeeded != hBar)
            bottom += hNeeded ? -m_scrollBar.cy : m_scrollBar.cy;
        if (vNeeded != vBar)
            right += vNeeded ? -m_scrollBar.cx : m_scrollBar.cx;
        hBar = hNeeded;
        vBar = vNeeded;
    }
}

void ElevationChart::RecalcLayout(CDC& dc)
{
    ComputeLayout(dc, 0, 0, m_client.cx, m_client.cy, false, m_layout);
    // A direction without a bar starts from zero, so an old offset does not return when the bar
    // does.
    if (!m_layout.hScroll)
        m_scrollPos.x = 0;
    if (!m_layout.vScroll)
        m_scrollPos.y = 0;
    m_layoutDirty = false;
}

// --- Drawing.

void ElevationChart::EraseBackground(CDC& dc)
{
    CRect clip;
    // Without a usable clip box the whole client area is filled.
    if (dc.GetClipBox(clip) == ERROR || clip.IsRectEmpty())
        clip = CRect(0, 0, m_client.cx, m_client.cy);
    dc.FillSolidRect(clip, m_colors.background);
}

void ElevationChart::Draw(CDC& dc)
{
    EraseBackground(dc);
    // The layout needs a device context to measure text, so a dirty one waits until here.
    if (m_layoutDirty)
        RecalcLayout(dc);
    const ChartLayout& l = m_layout;
    if (l.totalWidth == 0 || l.totalHeight == 0)
        return;
    Selected<CFont> font(dc, m_font.get());
    dc.SetBkMode(TRANSPARENT);

    CRect r(0, 0, l.totalWidth, l.totalHeight);
    // All parts are placed relative to r, so this one shift scrolls the whole chart.
    r.OffsetRect(l.hScroll ? -m_scrollPos.x : 0, l.vScroll ? -m_scrollPos.y : 0);
    r.DeflateRect(kMarginX, kMarginY);

    if (l.title) {
        CRect box(0, 0, l.titleWidth, l.titleHeight - kTitleGap);
        // Centred over the plot and not over the whole chart, with its axes and legend.
        box.OffsetRect(r.left + l.leftWidth + (l.plotWidth - l.titleWidth) / 2, r.top);
        dc.SetTextColor(m_colors.text);
        dc.DrawText(m_title, box, kTextFlags | DT_CENTER);
    }

    CRect plot(r.left + l.leftWidth, r.top + l.titleHeight, r.left + l.leftWidth + l.plotWidth,
               r.top + l.titleHeight + l.plotHeight);
    CSize inner(l.innerX, l.innerY);
    // Later parts cover earlier ones: background, grids, labels, cursor line, and the curves on
    // top. Swapping them would let a grid or label line cut through a curve.
    if (l.plotWidth != 0 && l.plotHeight != 0 && m_plotVisible) {
        dc.FillSolidRect(plot, m_colors.plot);
        if (l.xGrid)
            DrawXGrid(dc, plot, inner, l.xTicks, l.xStep);
        if (l.leftGrid && l.leftAxis)
            DrawYGrid(dc, plot, inner, l.leftTicks, l.leftStep);
        if (l.rightGrid && l.rightAxis)
            DrawYGrid(dc, plot, inner, l.rightTicks, l.rightStep);
        for (const ChartLabel& label : m_labels)
            DrawLabel(dc, plot, inner, label);
        if (m_cursorShown && !dc.IsPrinting())
            DrawCursorLine(dc, plot, inner);
        for (const auto& curve : m_curves)
            DrawCurve(dc, plot, inner, *curve);
    }
    if (l.xAxis) {
        // xAxisHeight includes the gap to the plot, so the gap is skipped at the top and taken off
        // the height.
        int bandTop = r.top + l.titleHeight + l.plotHeight + kXAxisGap;
        CRect band(plot.left, bandTop, plot.right, bandTop + l.xAxisHeight - kXAxisGap);
        DrawXAxis(dc, band, CSize(l.innerX, 0), l.xTicks, l.xStep);
    }
    int axisTop = r.top + l.titleHeight;
    int axisBottom = r.bottom - (l.legendBottom ? l.legendHeight : 0) - l.xAxisHeight;
    if (l.leftAxis) {
        // Counted back from the right edge, this comes to r.left + leftWidth - kYAxisGap, so the
        // gap lies between the axis line and the plot.
        int rightEdge = r.right - (l.legendRight ? l.legendWidth : 0) - (l.rightAxis ? l.rightWidth : 0) -
                        kYAxisGap - l.plotWidth;
        DrawYAxis(dc, CRect(r.left, axisTop, rightEdge, axisBottom), CSize(0, l.innerY), l.leftTicks,
                  l.leftStep, false);
    }
    if (l.rightAxis) {
        int leftEdge = r.left + (l.leftAxis ? l.leftWidth : 0) + kYAxisGap + l.plotWidth;
        DrawYAxis(dc, CRect(leftEdge, axisTop, r.right - (l.legendRight ? l.legendWidth : 0), axisBottom),
                  CSize(0, l.innerY), l.rightTicks, l.rightStep, true);
    }
    if (l.legendRight) {
        // The legend's width or height includes the gap to its neighbour, so the frame starts
        // kLegendGap further in.
        CRect legend(r.right - l.legendWidth + kLegendGap, r.top + l.titleHeight, r.right,
                     r.top + l.titleHeight + l.legendHeight);
        DrawLegend(dc, legend, CSize(kLegendInsetX, kLegendInsetY));
    } else if (l.legendBottom) {
        CRect legend(r.left + l.leftWidth, r.bottom - l.legendHeight + kLegendGap,
                     r.left + l.leftWidth + l.legendWidth, r.bottom);
        DrawLegend(dc, legend, CSize(kLegendInsetX, kLegendInsetY));
    }
    // The focus frame follows the client area and does not scroll with the chart; paper gets none.
    if (m_enabled && m_focused && !dc.IsPrinting())
        dc.DrawFocusRect(CRect(0, 0, m_client.cx, m_client.cy));
}

void ElevationChart::DrawXGrid(CDC& dc, const CRect& plot, CSize inner, const std::vector<ChartTick>& ticks,
                               int labelStep)
{
    CPen pen(PS_DOT, 1, m_colors.grid);
    Selected<CPen> selected(dc, &pen);
    // Only labelled ticks get a grid line. ComputeTicks keeps labelStep at 1 or more, so the loop
    // moves on.
    for (size_t k = 0; k < ticks.size(); k += static_cast<size_t>(labelStep)) {
        int x = plot.left + inner.cx + ticks[k].pixel;
        dc.MoveTo(CPoint(x, plot.top));
        dc.LineTo(CPoint(x, plot.bottom));
    }
}

void ElevationChart::DrawYGrid(CDC& dc, const CRect& plot, CSize inner, const std::vector<ChartTick>& ticks,
                               int labelStep)
{
    CPen pen(PS_DOT, 1, m_colors.grid);
    Selected<CPen> selected(dc, &pen);
    for (size_t k = 0; k < ticks.size(); k += static_cast<size_t>(labelStep)) {
        // Tick pixels count upwards from the lower end of the axis, while device y grows
        // downwards.
        int y = plot.bottom - inner.cy - ticks[k].pixel;
        dc.MoveTo(CPoint(plot.left, y));
        dc.LineTo(CPoint(plot.right, y));
    }
}

void ElevationChart::DrawXAxis(CDC& dc, const CRect& band, CSize margins, const std::vector<ChartTick>& ticks,
                               int labelStep)
{
    CRect inner = band;
    inner.DeflateRect(margins.cx, margins.cy);
    if (inner.IsRectEmpty())
        return;
    // Declared before the pen's Selected, so the old pen comes back first and the clipping is
    // restored last.
    SavedDC saved(dc);
    dc.IntersectClipRect(band);
    CPen pen(PS_SOLID, 1, m_colors.xAxis);
    Selected<CPen> selected(dc, &pen);
    dc.SetTextColor(m_colors.xAxis);
    const ChartAxis& axis = m_axes[0];
    dc.MoveTo(CPoint(inner.left, inner.top));
    dc.LineTo(CPoint(inner.right, inner.top));
    // Ten digits divided by 20 is half an average digit: the label starts that far left of the
    // tick, which centres its first digit on it.
    int half = dc.GetTextExtent(L"0123456789").cx / 20;
    for (size_t k = 0; k < ticks.size(); ++k) {
        int x = inner.left + ticks[k].pixel;
        // The same ticks the grid uses: every labelStep-th, counted from the first.
        bool major = k % static_cast<size_t>(labelStep) == 0;
        dc.MoveTo(CPoint(x, inner.top));
        dc.LineTo(CPoint(x, inner.top + (major ? axis.majorTick : axis.minorTick)));
        if (!major)
            continue;
        CRect box(x - half, inner.top + axis.majorTick, x - half + ticks[k].box.cx,
                  inner.top + axis.majorTick + ticks[k].box.cy);
        // A label reaching over the end of the axis is cut to an ellipsis rather than half a
        // digit.
        box.right = std::min(box.right, band.right);
        dc.DrawText(ticks[k].text, box, kTextFlags | DT_LEFT | DT_END_ELLIPSIS);
    }
    if (!axis.title.empty()) {
        CSize extent = TextExtent(dc, axis.title);
        // The title takes the bottom lines of the band, which ComputeLayout added to its height.
        // Only the centre and right flags are let through, so others cannot upset the placement.
        CRect box(band.left, band.bottom - extent.cy, band.right, band.bottom);
        dc.DrawText(axis.title, box,
                    kTextFlags | (axis.titleFlags & (DT_CENTER | DT_RIGHT)) | DT_END_ELLIPSIS);
    }
}

void ElevationChart::DrawYAxis(CDC& dc, const CRect& band, CSize margins, const std::vector<ChartTick>& ticks,
                               int labelStep, bool right)
{
    CRect inner = band;
    inner.DeflateRect(margins.cx, margins.cy);
    if (inner.IsRectEmpty())
        return;
    SavedDC saved(dc);
    dc.IntersectClipRect(band);
    const ChartAxis& axis = m_axes[right ? 2 : 1];
    COLORREF color = right ? m_colors.rightAxis : m_colors.leftAxis;
    CPen pen(PS_SOLID, 1, color);
    Selected<CPen> selected(dc, &pen);
    dc.SetTextColor(color);
    int tw = 0;
    if (!axis.title.empty()) {
        CSize extent = TextExtent(dc, axis.title);
        tw = extent.cx;
        // The title stands on the outer side of its axis: at the far left for the left one, at the
        // far right for the right one.
        CRect box = right ? CRect(band.right - tw, band.top, band.right, band.bottom)
                          : CRect(band.left, band.top, band.left + tw, band.bottom);
        unsigned flags = axis.titleFlags & (DT_VCENTER | DT_BOTTOM);
        if (flags & DT_VCENTER)
            box.top += (box.Height() - extent.cy) / 2;
        else if (flags & DT_BOTTOM)
            box.top = box.bottom - extent.cy;
        // The box keeps the height of the text or what is left of the band, whichever is less.
        box.bottom = std::min(box.bottom, box.top + extent.cy);
        dc.DrawText(axis.title, box, kTextFlags | (right ? DT_RIGHT : DT_LEFT) | DT_END_ELLIPSIS);
    }
    int lw = 0;
    for (const ChartTick& t : ticks)
        lw = std::max(lw, static_cast<int>(t.box.cx));
    // On the left the order is title, labels, ticks, line. With inner.left 0, a title of 20,
    // labels of 40 and a major tick of 6, the line is at 65, the last pixel of the tick; on the
    // right the line comes first and the ticks point away from it.
    int lineX = right ? inner.left : inner.left + tw + lw + axis.majorTick - 1;
    int labelLeft = right ? inner.left + axis.majorTick : inner.left + tw;
    for (size_t k = 0; k < ticks.size(); ++k) {
        int y = inner.bottom - ticks[k].pixel;
        bool major = k % static_cast<size_t>(labelStep) == 0;
        int length = major ? axis.majorTick : axis.minorTick;
        if (major) {
            // The label box is centred on the tick's height; all boxes have the widest label's
            // width, so right-aligned numbers line up.
            CRect box(labelLeft, y - ticks[k].box.cy / 2, labelLeft + lw,
                      y - ticks[k].box.cy / 2 + ticks[k].box.cy);
            box.DeflateRect(kYLabelInsetX, kYLabelInsetY);
            dc.DrawText(ticks[k].text, box, kTextFlags | DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
        if (right) {
            dc.MoveTo(CPoint(lineX, y));
            dc.LineTo(CPoint(lineX + length, y));
        } else {
            dc.MoveTo(CPoint(lineX + 1 - length, y));
            // LineTo leaves out its end point, so ending at lineX + 1 lets the tick meet the axis
            // line.
            dc.LineTo(CPoint(lineX + 1, y));
        }
    }
    dc.MoveTo(CPoint(lineX, inner.top));
    dc.LineTo(CPoint(lineX, inner.bottom));
}

void ElevationChart::DrawLabel(CDC& dc, const CRect& plot, CSize inner, const ChartLabel& label)
{
    CRect area = plot;
    area.DeflateRect(inner.cx, inner.cy);
    if (area.IsRectEmpty())
        return;
    const ChartAxis& x = m_axes[0];
    // Data units per pixel, used to turn the label's position into a column.
    double ux = (x.max - x.min) / area.Width();
    SavedDC saved(dc);
    dc.IntersectClipRect(plot);
    COLORREF color = Drawn(label.color);
    CPen pen(label.penStyle, 1, color);
    Selected<CPen> selected(dc, &pen);
    dc.SetTextColor(color);
    // The kind is a set of bits but a label is drawn once: vertical goes before left horizontal,
    // and that before right horizontal.
    if (label.kind & ChartLabel::kVertical) {
        // An empty x range gives no place for the line, and a position outside the range is left
        // out.
        if (ux == 0 || label.position < x.min || label.position > x.max)
            return;
        int px = static_cast<int>((label.position - x.min) / ux + area.left);
        if (label.text.empty()) {
            dc.MoveTo(CPoint(px, area.top));
            dc.LineTo(CPoint(px, area.bottom));
            return;
        }
        CSize extent = dc.GetTextExtent(label.text);
        // The text is turned, so its length extent.cx runs down the plot and its height extent.cy
        // across. In an area from 0 to 200 a text of 60 starts at 0, 140 or, in the middle, 70.
        int top = label.placement == ChartLabel::kTop ? area.top
                  : label.placement == ChartLabel::kBottom
                      ? area.bottom - extent.cx
                      : area.top + (area.bottom - extent.cx - area.top) / 2;
        CRect box(px, top, px + extent.cy, top + extent.cx);
        box.InflateRect(kLabelInsetX, kLabelInsetY);
        // The line is drawn only above and below the text box, so that it does not run through the
        // letters.
        if (box.top > area.top) {
            dc.MoveTo(CPoint(px, area.top));
            dc.LineTo(CPoint(px, box.top));
        }
        if (box.bottom < area.bottom) {
            dc.MoveTo(CPoint(px, box.bottom));
            dc.LineTo(CPoint(px, area.bottom));
        }
        box.DeflateRect(kLabelInsetX, kLabelInsetY);
        // Moves the text left by half its height, which centres it on the line at px.
        box.OffsetRect(-extent.cy / 2, 0);
        Selected<CFont> rotated(dc, m_rotatedFont.get());
        // The turned text starts at its lower end, so it is placed by the bottom of the box.
        dc.TextOut(box.left, box.bottom, label.text);
        return;
    }
    bool left = label.kind & ChartLabel::kLeftHorizontal;
    if (!left && !(label.kind & ChartLabel::kRightHorizontal))
        return;
    // Left and right labels are measured on their own y axis, so the same position may land at
    // different heights.
    const ChartAxis& y = m_axes[left ? 1 : 2];
    double u = (y.max - y.min) / area.Height();
    if (u == 0 || label.position < y.min || label.position > y.max)
        return;
    int py = static_cast<int>(area.bottom - (label.position - y.min) / u + 1);
    if (label.text.empty()) {
        dc.MoveTo(CPoint(area.left, py));
        dc.LineTo(CPoint(area.right, py));
        return;
    }
    CSize extent = TextExtent(dc, label.text);
    int boxLeft = label.placement == ChartLabel::kLeft    ? area.left
                  : label.placement == ChartLabel::kRight ? area.right - extent.cx
                                                          : area.left + (area.Width() - extent.cx) / 2;
    CRect box(boxLeft, py - extent.cy, boxLeft + extent.cx, py);
    box.InflateRect(kLabelInsetX, kLabelInsetY);
    // As for vertical labels, the line stops at the box and goes on behind it, if there is room on
    // that side.
    if (box.left > area.left) {
        dc.MoveTo(CPoint(area.left, py));
        dc.LineTo(CPoint(box.left, py));
    }
    if (box.right < area.right) {
        dc.MoveTo(CPoint(box.right, py));
        dc.LineTo(CPoint(area.right, py));
    }
    box.DeflateRect(kLabelInsetX, kLabelInsetY);
    // The box stood on the line; half the text height down centres it there.
    box.OffsetRect(0, extent.cy / 2);
    dc.DrawText(label.text, box, kTextFlags | DT_NOCLIP);
}

void ElevationChart::DrawCursorLine(CDC& dc, const CRect& plot, CSize inner)
{
    const ChartAxis& x = m_axes[0];
    if (m_cursorX < x.min || m_cursorX > x.max)
        return;
    CRect area = plot;
    area.DeflateRect(inner.cx, inner.cy);
    double ux = area.Width() > 0 ? (x.max - x.min) / area.Width() : 0;
    SavedDC saved(dc);
    dc.IntersectClipRect(plot);
    CPen pen(PS_SOLID, 1, m_colors.cursor);
    Selected<CPen> selected(dc, &pen);
    // With an empty x range only the cursor at that one value gets here, and it goes to the left
    // edge instead of dividing by zero.
    int px = ux == 0 ? area.left : static_cast<int>((m_cursorX - x.min) / ux + area.left);
    // Unlike labels, the line runs over the full plot height, inner margins included.
    dc.MoveTo(CPoint(px, plot.top));
    dc.LineTo(CPoint(px, plot.bottom));
    if (m_cursorText.empty())
        return;
    CSize extent = TextExtent(dc, m_cursorText);
    // The text box sits in the top right corner of the plot, wherever the line is, and is filled
    // with the plot colour so that grid and labels do not show through.
    CRect box(plot.right - extent.cx - 2 * kLabelInsetX, plot.top, plot.right,
              plot.top + extent.cy + 2 * kLabelInsetY);
    CBrush fill(m_colors.plot);
    Selected<CBrush> brush(dc, &fill);
    dc.Rectangle(box);
    box.DeflateRect(kLabelInsetX, kLabelInsetY);
    dc.SetTextColor(m_colors.text);
    dc.DrawText(m_cursorText, box, kTextFlags);
}

void ElevationChart::DrawCurve(CDC& dc, const CRect& plot, CSize inner, const ChartCurve& curve)
{
    CRect area = plot;
    area.DeflateRect(inner.cx, inner.cy);
    if (area.IsRectEmpty() || curve.points.empty())
        return;
    SavedDC saved(dc);
    // The axis minimum lands on area.bottom, a row the clip rectangle would leave out; one more
    // row keeps a curve lying on the minimum visible.
    dc.IntersectClipRect(CRect(area.left, area.top, area.right, area.bottom + 1));
    CPen pen(curve.penStyle, 1, Drawn(curve.color));
    Selected<CPen> selected(dc, &pen);
    const ChartAxis& x = m_axes[0];
    const ChartAxis& y = m_axes[curve.rightAxis ? 2 : 1];
    double ux = (x.max - x.min) / area.Width();
    double uy = (y.max - y.min) / area.Height();
    // Collects neighbouring points until a gap; each run becomes one polyline, so nothing connects
    // the points on either side of the gap.
    std::vector<CPoint> run;
    // The limit bounds the memory taken in advance; a longer run still grows as needed.
    run.reserve(std::min<size_t>(curve.points.size(), 65536));
    auto flush = [&] {
        // Polyline needs at least two points, so a point between two gaps goes another way.
        if (run.size() == 1) {
            dc.MoveTo(run[0]);
            dc.LineTo(run[0]);
        } else if (run.size() > 1)
            dc.Polyline(run.data(), static_cast<int>(run.size()));
        run.clear();
    };
    for (const ChartPoint& p : curve.points) {
        // On an axis with an empty range only points exactly at its value have a place. Points
        // outside a normal range stay in the run, so the segment towards them is drawn up to the
        // edge and clipped there.
        if (IsGap(curve, p.y) || (ux == 0 && p.x != x.min) || (uy == 0 && p.y != y.min)) {
            flush();
            continue;
        }
        int px = ux == 0 ? area.left : static_cast<int>((p.x - x.min) / ux + area.left);
        // For a range of 100 to 300 on 100 pixels ending at 120, uy is 2, so the value 150 lands
        // 25 pixels up, at 95.
        int py = uy == 0 ? area.bottom : static_cast<int>(area.bottom - (p.y - y.min) / uy);
        run.emplace_back(px, py);
    }
    // No gap follows the last point, so the final run has to be drawn here.
    flush();
}

void ElevationChart::DrawLegend(CDC& dc, const CRect& rect, CSize inset)
{
    {
        CPen frame(PS_SOLID, 1, m_colors.legendFrame);
        CBrush hollow;
        Selected<CPen> pen(dc, &frame);
        Selected<CBrush> brush(dc, &hollow);
        dc.Rectangle(rect);
    }
    CRect inner = rect;
    inner.DeflateRect(inset.cx, inset.cy);
    // The sample line lies at the middle of the name's first text line, also for names of several
    // lines.
    int half = dc.GetTextExtent(L"8").cy / 2;
    int y = inner.top;
    dc.SetTextColor(m_colors.text);
    for (const auto& curve : m_curves) {
        // ComputeLayout skips the same curves when it adds up the legend's height; the two tests
        // must stay alike or the names would not fit the frame.
        if (curve->name.empty())
            continue;
        CPen pen(curve->penStyle, 1, Drawn(curve->color));
        {
            Selected<CPen> selected(dc, &pen);
            dc.MoveTo(CPoint(inner.left, y + half));
            dc.LineTo(CPoint(inner.left + kLegendLine, y + half));
        }
        CSize extent = TextExtent(dc, curve->name);
        CRect box(inner.left + kLegendLine + inset.cx, y, inner.left + kLegendLine + inset.cx + extent.cx,
                  y + extent.cy);
        dc.DrawText(curve->name, box, kTextFlags | DT_NOCLIP);
        // The next name starts where this one ends, so the rows add up to the measured height.
        y = box.bottom;
    }
}

// --- Clicks.

bool ElevationChart::HitTest(double& x, double& y, int clientX, int clientY) const
{
    const ChartLayout& l = m_layout;
    // Before the first layout both totals are zero, and no click can hit the plot.
    if (l.totalWidth == 0 || l.totalHeight == 0)
        return false;
    // Rebuilds the inner plot area from the layout with the same offsets as Draw; a change to the
    // placement there has to be made here too.
    int left = kMarginX + l.leftWidth + l.innerX;
    int width = l.plotWidth - 2 * l.innerX;
    int top = kMarginY + l.titleHeight + l.innerY;
    int height = l.plotHeight - 2 * l.innerY;
    // A chart narrower than its inner margins has no area to map.
    if (width <= 0 || height <= 0)
        return false;
    // The chart is drawn shifted by the scroll position, so the area moves with it.
    if (l.hScroll)
        left -= m_scrollPos.x;
    if (l.vScroll)
        top -= m_scrollPos.y;
    // The right and bottom edges are outside, so x stays below the axis maximum.
    if (clientX < left || clientX >= left + width || clientY < top || clientY >= top + height)
        return false;
    const ChartAxis& axis = m_axes[0];
    // In a range of 0 to 50 on 500 pixels, a click 120 pixels from the left gives 12. An empty
    // range gives its only value.
    x = axis.max == axis.min ? axis.min
                             : axis.min + static_cast<double>(clientX - left) * (axis.max - axis.min) / width;
    // A hit reports x only; y is always 0.
    y = 0;
    return true;
}

ChartNotify ElevationChart::Click(int clientX, int clientY) const
{
    // Returns the notice for the widget to pass on. Its x stays 0 when the click missed the plot.
    ChartNotify notify;
    double x = 0, y = 0;
    if (HitTest(x, y, clientX, clientY)) {
        notify.code = ChartNotify::kPlotClick;
        notify.x = x;
    } else
        notify.code = ChartNotify::kOtherClick;
    return notify;
}

// --- Printing.

void ElevationChart::BeginPrinting(CDC&, CPrintInfo& info)
{
    // The whole chart goes on one page.
    info.m_nMaxPage = 1;
    info.m_nCurPage = 1;
}

void ElevationChart::PrintPage(CDC& dc, CPrintInfo& info)
{
    int horz = dc.GetDeviceCaps(HORZRES), vert = dc.GetDeviceCaps(VERTRES);
    int dpiX = dc.GetDeviceCaps(LOGPIXELSX), dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    // The resolutions are divisors below, so a device that reports none prints nothing.
    if (dpiX <= 0 || dpiY <= 0 || horz <= 0 || vert <= 0)
        return;
    // Lets the drawing code go on counting in screen pixels while the device scales them up. At
    // 600 dpi, a page 4800 dots wide becomes 768 units on a 96 dpi screen, so fonts, gaps and
    // ticks keep their real size.
    int oldMode = dc.SetMapMode(MM_ANISOTROPIC);
    CSize oldWindowExt = dc.SetWindowExt(CSize(m_screenDpi.cx * horz / dpiX, m_screenDpi.cy * vert / dpiY));
    CSize oldViewportExt = dc.SetViewportExt(CSize(horz, vert));
    const CRect& d = info.m_rectDraw;
    // The target rectangle in those screen units: a left edge at dot 600 becomes 96.
    CRect screen(d.left * m_screenDpi.cx / dpiX, d.top * m_screenDpi.cy / dpiY,
                 d.right * m_screenDpi.cx / dpiX, d.bottom * m_screenDpi.cy / dpiY);
    // A negative origin moves logical (0, 0) to the top-left corner of the target, where Draw
    // expects the client area to start.
    CPoint oldOrigin = dc.SetWindowOrg(CPoint(-screen.left, -screen.top));

    ChartLayout printing;
    ComputeLayout(dc, 0, 0, screen.Width(), screen.Height(), true, printing);
    // Draw works on the members, so the page's layout and size take their place for one call.
    std::swap(m_layout, printing);
    bool dirty = m_layoutDirty;
    CSize client = m_client;
    // With the flag clear, Draw keeps the page layout; otherwise RecalcLayout would replace it
    // with one for the screen and might reset the scroll position.
    m_layoutDirty = false;
    m_client = CSize(screen.Width(), screen.Height());
    Draw(dc);
    // The screen's layout, flag and size return unchanged, so the next paint and click work as
    // before printing.
    std::swap(m_layout, printing);
    m_layoutDirty = dirty;
    m_client = client;

    // The mapping goes back before the frame is drawn, because d is in the units found on entry
    // and not in screen pixels.
    dc.SetWindowOrg(oldOrigin);
    dc.SetViewportExt(oldViewportExt);
    dc.SetWindowExt(oldWindowExt);
    dc.SetMapMode(oldMode);
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush hollow;
    Selected<CPen> pen(dc, &frame);
    Selected<CBrush> brush(dc, &hollow);
    dc.Rectangle(d);
}
