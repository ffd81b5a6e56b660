/*
 * Records drawing calls in public vectors instead of painting, so that tests can look at what a
 * chart drew. Pens, fonts and the map mode are kept as state, and each recorded line or text takes
 * what it needs from the state at that moment. Text is measured from the two constants alone,
 * which makes layouts the same on every machine.
 */
#include "ChartTestUtil.h"

#include <algorithm>

namespace charttest {

CPoint RecordingDC::MoveTo(CPoint point)
{
    CPoint old = m_position;
    m_position = point;
    return old;
}

bool RecordingDC::LineTo(CPoint point)
{
    // Without a pen, style and colour are recorded as 0, the values of a solid black pen.
    lines.push_back({{m_position, point}, m_pen ? m_pen->GetStyle() : 0, m_pen ? m_pen->GetColor() : 0});
    m_position = point;
    return true;
}

bool RecordingDC::Polyline(const CPoint* points, int count)
{
    // Copies the points and, unlike LineTo, leaves the current position alone.
    lines.push_back({{points, points + count}, m_pen ? m_pen->GetStyle() : 0, m_pen ? m_pen->GetColor() : 0});
    return true;
}

bool RecordingDC::Rectangle(const CRect& rect)
{
    rectangles.push_back(rect);
    return true;
}

CPen* RecordingDC::SelectObject(CPen* pen)
{
    // After the swap `pen` holds the previous one, which the caller needs in order to select it
    // back.
    std::swap(pen, m_pen);
    return pen;
}

CBrush* RecordingDC::SelectObject(CBrush* brush)
{
    std::swap(brush, m_brush);
    return brush;
}

CFont* RecordingDC::SelectFont(CFont* font)
{
    std::swap(font, m_font);
    return font;
}

int RecordingDC::SetMapMode(int mode)
{
    std::swap(mode, m_mapMode);
    return mode;
}

bool RecordingDC::TextOut(int x, int y, std::wstring_view text)
{
    // Escapement counts tenths of a degree, so 900 is text turned by 90 degrees.
    texts.push_back(
        {std::wstring(text), CRect(x, y, x, y), m_font && m_font->GetLogFont().lfEscapement == 900});
    return true;
}

int RecordingDC::DrawText(std::wstring_view text, CRect& rect, unsigned format)
{
    CSize extent = GetTextExtent(text);
    // With DT_CALCRECT the call just sizes `rect` and records nothing.
    if (format & DT_CALCRECT) {
        rect.right = rect.left + extent.cx;
        rect.bottom = rect.top + extent.cy;
        return extent.cy;
    }
    texts.push_back({std::wstring(text), rect, false});
    return extent.cy;
}

CSize RecordingDC::GetTextExtent(std::wstring_view text) const
{
    int width = 0, rows = 1, current = 0;
    for (wchar_t c : text) {
        if (c == L'\n') {
            ++rows;
            current = 0;
            continue;
        }
        // The widest row counts: "Track\nline two" has rows of 5 and 8 characters, giving 8 * 7 =
        // 56 by 2 * 13 = 26. Empty text is 0 wide but still one row high.
        width = std::max(width, ++current * kCharWidth);
    }
    return CSize(width, rows * kLineHeight);
}

int RecordingDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case HORZRES:
        // The page measures 8 by 10 inches at whatever resolution is set, for example 4800 by 6000
        // at 600 dpi.
        return 8 * m_dpi;
    case VERTRES:
        return 10 * m_dpi;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return m_dpi;
    default:
        return 0;
    }
}

} // namespace charttest
