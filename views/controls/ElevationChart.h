// The chart of the elevation and diagrams panes without its window: an x/y line chart
// with an x axis, a left and a right y axis, ticks on 1, 2 or 5 times a power of ten, grid
// lines, a legend, labels at axis positions, one cursor line with a text box, and a layout
// that asks for scroll bars when the window is smaller than the chart needs. It draws
// through a CDC; CElevationCtrl shows it in a window and feeds it the window's state.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/PrintInfo.h"
#include "views/controls/ChartTypes.h"

class ElevationChart {
public:
    // Axes flags and grid flags.
    static constexpr unsigned kXAxis = 1, kLeftAxis = 2, kRightAxis = 4;
    // RecalcRanges flags beyond the three axes.
    static constexpr unsigned kLeftSymmetric = 8, kRightSymmetric = 16;
    enum LegendMode : int { kLegendNone = 0, kLegendAuto = 1, kLegendRight = 2, kLegendBottom = 3 };

    ElevationChart();
    virtual ~ElevationChart();
    ElevationChart(const ElevationChart&) = delete;
    ElevationChart& operator=(const ElevationChart&) = delete;

    // --- Curves and labels.
    int AddCurve(std::wstring_view name, int pointCount, COLORREF color, int penStyle, bool gaps,
                 bool rightAxis);
    int InsertCurve(int index, std::wstring_view name, int pointCount, COLORREF color, int penStyle,
                    bool gaps, bool rightAxis);
    bool SetPoint(int curve, int point, double x, double y, int data = 0);
    bool SetPointCount(int curve, int count);
    int GetPointCount(int curve) const;
    int GetCurveCount() const { return static_cast<int>(m_curves.size()); }
    const ChartCurve* GetCurve(int curve) const;
    void ClearCurves();
    ChartLabel* AddLabel(const wchar_t* text, double position, COLORREF color, int penStyle, unsigned kind,
                         unsigned placement);
    void ClearLabels();
    const std::list<ChartLabel>& GetLabels() const { return m_labels; }

    // --- Axes. The Set*Range calls answer whether the range changed.
    bool SetXRange(double a, double b);
    bool SetYRange(double a, double b);
    bool SetY2Range(double a, double b);
    void SetXAxis(double scale, std::wstring_view title, unsigned titleFlags);
    void SetYAxis(double scale, std::wstring_view title, unsigned titleFlags);
    void SetY2Axis(double scale, std::wstring_view title, unsigned titleFlags);
    void SetYLabelFormatter(ChartLabelFormatter formatter, intptr_t user);
    bool RecalcRanges(unsigned flags);
    const ChartAxis& GetXAxis() const { return m_axes[0]; }
    const ChartAxis& GetYAxis() const { return m_axes[1]; }
    const ChartAxis& GetY2Axis() const { return m_axes[2]; }

    // --- Cursor line.
    bool SetCursorLine(double x, std::wstring_view text, bool show);
    bool GetCursorLine(double* x, std::wstring* text) const;
    void ShowCursorLine(bool show);

    // --- The window's state, set by the widget (or a test).
    // The window text, drawn as the chart's title.
    void SetTitle(std::wstring_view title);
    const std::wstring& GetTitle() const { return m_title; }
    void SetClientSize(CSize size);
    CSize GetClientSize() const { return m_client; }
    // The thickness of the scroll bars (cx: vertical bar width, cy: horizontal bar height).
    void SetScrollBarSize(CSize size) { m_scrollBar = size; }
    void SetScrollPos(CPoint pos) { m_scrollPos = pos; }
    CPoint GetScrollPos() const { return m_scrollPos; }
    void SetFocusState(bool enabled, bool focused) { m_enabled = enabled, m_focused = focused; }
    void SetColors(const ChartColors& colors) { m_colors = colors; }
    const ChartColors& GetColors() const { return m_colors; }
    // The font's description; the rotated copy follows it.
    void SetFont(const LOGFONT& font);
    const LOGFONT& GetFont() const { return m_logFont; }
    // Screen pixels per inch, for printing one screen pixel per logical unit.
    void SetScreenDpi(CSize dpi) { m_screenDpi = dpi; }
    // Asked to repaint the window (the widget's update()).
    std::function<void()> onRedraw;
    // Asked to repaint at once (the widget's repaint()).
    std::function<void()> onRepaintNow;

    // Public fields the owners set; they mark the layout dirty themselves (Invalidate).
    bool m_plotVisible = false;
    unsigned m_autoscaleFlags = 7;
    unsigned m_gridFlags = 7;
    int m_legendMode = kLegendAuto;
    unsigned m_axesFlags = 3;

    void InvalidateLayout() { m_layoutDirty = true; }
    bool IsLayoutDirty() const { return m_layoutDirty; }
    void Redraw();

    // --- Layout and drawing.
    const ChartLayout& GetLayout() const { return m_layout; }
    // Lays the chart out for the client rectangle; the layout is clean afterwards.
    virtual void RecalcLayout(CDC& dc);
    virtual void ComputeLayout(CDC& dc, int left, int top, int right, int bottom, bool printing,
                               ChartLayout& layout);
    virtual void Draw(CDC& dc);
    virtual int ComputeXTicks(CDC& dc, int pixels, std::vector<ChartTick>& ticks, int& labelStep);
    virtual void ComputeYTicks(CDC& dc, int pixels, const ChartAxis& axis, std::vector<ChartTick>& ticks,
                               int& labelStep, CSize& size);
    // At most 17 decimals; a non-finite value is written as it is, without decimals.
    static std::wstring FormatValue(double value);
    // The x value under a client point in data units (y is 0); false outside the inner plot
    // area, or when the chart or the area is empty.
    bool HitTest(double& x, double& y, int clientX, int clientY) const;
    // The left button went down at a client point: -108 with the x value, else -107.
    ChartNotify Click(int clientX, int clientY) const;

    // --- Printing: one page.
    void BeginPrinting(CDC& dc, CPrintInfo& info);
    // Draws into the info's drawing rectangle (device units of `dc`), one logical unit a
    // screen pixel; the chart's own layout is kept.
    void PrintPage(CDC& dc, CPrintInfo& info);
    void EndPrinting(CDC&, CPrintInfo&) {}

    // Spacing in pixels.
    static constexpr int kMarginX = 5, kMarginY = 5, kTitleGap = 5, kXAxisGap = 2, kYAxisGap = 2;
    static constexpr int kXLabelInsetX = 5, kXLabelInsetY = 0, kYLabelInsetX = 3, kYLabelInsetY = 0;
    static constexpr int kLegendLine = 20, kLegendInsetX = 3, kLegendInsetY = 3, kLegendGap = 5;
    static constexpr int kLabelInsetX = 3, kLabelInsetY = 3;

protected:
    virtual void EraseBackground(CDC& dc);
    virtual void DrawCurve(CDC& dc, const CRect& plot, CSize inner, const ChartCurve& curve);
    virtual void DrawCursorLine(CDC& dc, const CRect& plot, CSize inner);
    virtual void DrawXAxis(CDC& dc, const CRect& band, CSize margins, const std::vector<ChartTick>& ticks,
                           int labelStep);
    virtual void DrawXGrid(CDC& dc, const CRect& plot, CSize inner, const std::vector<ChartTick>& ticks,
                           int labelStep);
    virtual void DrawYAxis(CDC& dc, const CRect& band, CSize margins, const std::vector<ChartTick>& ticks,
                           int labelStep, bool right);
    virtual void DrawYGrid(CDC& dc, const CRect& plot, CSize inner, const std::vector<ChartTick>& ticks,
                           int labelStep);
    virtual void DrawLabel(CDC& dc, const CRect& plot, CSize inner, const ChartLabel& label);
    virtual void DrawLegend(CDC& dc, const CRect& rect, CSize inset);

private:
    bool SetRange(ChartAxis& axis, double a, double b);
    void SetAxis(ChartAxis& axis, double scale, std::wstring_view title, unsigned titleFlags);
    void ComputeTicks(CDC& dc, int pixels, const ChartAxis& axis, bool yAxis, std::vector<ChartTick>& ticks,
                      int& labelStep, int& largest);
    void MakeFonts();

    ChartLayout m_layout;
    bool m_layoutDirty = true;
    ChartColors m_colors;
    LOGFONT m_logFont;
    std::unique_ptr<CFont> m_font;
    std::unique_ptr<CFont> m_rotatedFont;
    std::vector<std::unique_ptr<ChartCurve>> m_curves;
    std::list<ChartLabel> m_labels;
    ChartAxis m_axes[3];
    bool m_cursorShown = false;
    std::wstring m_cursorText;
    double m_cursorX = 0;
    std::wstring m_title;
    CSize m_client;
    CSize m_scrollBar{16, 16};
    CPoint m_scrollPos;
    bool m_enabled = true;
    bool m_focused = false;
    CSize m_screenDpi{96, 96};
};
