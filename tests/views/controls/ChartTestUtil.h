// A device context that records what the chart draws, with fixed text metrics: every
// character 7 pixels wide, every line 13 pixels high.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/DC.h"

namespace charttest {

// One entry per drawing call: LineTo gives two points, Polyline as many as it was passed. Style
// and colour are copied, so they stay valid after the pen is gone.
struct Line {
    std::vector<CPoint> points;
    int penStyle;
    COLORREF color;
};

struct Text {
    std::wstring text;
    CRect box; // DrawText's rectangle, or the TextOut point as a 0-size box
    // Set by TextOut from the selected font; DrawText records false.
    bool rotated;
};

// Calls without a vector of their own, such as Polygon and FillSolidRect, report success and leave
// no trace, so tests cannot check fills.
class RecordingDC : public CDC {
public:
    static constexpr int kCharWidth = 7;
    static constexpr int kLineHeight = 13;

    CPoint MoveTo(CPoint point) override;
    CPoint GetCurrentPosition() const override { return m_position; }
    bool LineTo(CPoint point) override;
    bool Polyline(const CPoint* points, int count) override;
    bool Polygon(const CPoint*, int) override { return true; }
    void FillSolidRect(const CRect&, COLORREF) override {}
    bool Rectangle(const CRect& rect) override;
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    CFont* SelectFont(CFont* font) override;
    int SetMapMode(int mode) override;
    int GetMapMode() const override { return m_mapMode; }
    bool TextOut(int x, int y, std::wstring_view text) override;
    int DrawText(std::wstring_view text, CRect& rect, unsigned format) override;
    CSize GetTextExtent(std::wstring_view text) const override;
    // Hands out rising levels, but RestoreDC puts nothing back: pen, font, position and map mode
    // stay as last set.
    int SaveDC() override { return ++m_level; }
    bool RestoreDC(int) override { return true; }
    // Clipping is not applied, so lines and texts outside the clip rectangle are recorded too.
    int IntersectClipRect(const CRect&) override { return SIMPLEREGION; }
    int GetDeviceCaps(int index) const override;
    bool IsPrinting() const override { return m_printing; }

    std::vector<Line> lines;
    std::vector<Text> texts;
    std::vector<CRect> rectangles;
    // Tests set this and `m_dpi` directly before passing the context on, to make it pose as a
    // printer.
    bool m_printing = false;
    int m_dpi = 96;

private:
    CPoint m_position;
    // Selected objects are borrowed, not owned.
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CFont* m_font = nullptr;
    int m_mapMode = MM_TEXT;
    int m_level = 0;
};

} // namespace charttest
