/*
 * Records drawing calls in place of painting. The pen position, pen, brush and text colour are
 * tracked between calls, and the select and set methods return the previous value so that callers
 * can put it back. Polygons and texts copy the colours current when they are drawn, so later
 * selections leave the record unchanged.
 */
#include "mapview/items/ItemDrawingTestUtil.h"

namespace itemtest {

CPoint ShapeRecordingDC::MoveTo(CPoint point)
{
    const CPoint previous = m_position;
    m_position = point;
    return previous;
}

bool ShapeRecordingDC::LineTo(CPoint point)
{
    m_lines.push_back({m_position, point});
    m_position = point;
    return true;
}

ShapeRecordingDC::Shape ShapeRecordingDC::Current() const
{
    Shape shape;
    shape.pen = m_pen->GetColor();
    shape.penWidth = m_pen->GetWidth();
    shape.brush = m_brush->GetColor();
    shape.stockWhiteBrush = m_stockWhite;
    return shape;
}

bool ShapeRecordingDC::Polygon(const CPoint* points, int count)
{
    Shape shape = Current();
    shape.points.assign(points, points + count);
    m_polygons.push_back(std::move(shape));
    return true;
}

bool ShapeRecordingDC::Ellipse(const CRect& rect)
{
    m_ellipses.push_back(rect);
    return true;
}

CPen* ShapeRecordingDC::SelectObject(CPen* pen)
{
    CPen* previous = m_pen;
    // Null selects the default pen, so m_pen always points at a pen and Current can read it
    // unchecked.
    m_pen = pen ? pen : &m_defaultPen;
    return previous;
}

CBrush* ShapeRecordingDC::SelectObject(CBrush* brush)
{
    CBrush* previous = m_brush;
    m_brush = brush ? brush : &m_defaultBrush;
    m_stockWhite = false;
    return previous;
}

CGdiObject* ShapeRecordingDC::SelectStockObject(int index)
{
    if (index != WHITE_BRUSH)
        return nullptr;
    CBrush* previous = m_brush;
    m_brush = &m_defaultBrush;
    // The flag alone tells the stock brush apart, as m_brush then points to the default one;
    // SelectObject with a brush clears it.
    m_stockWhite = true;
    return previous;
}

int ShapeRecordingDC::DrawText(std::wstring_view text, CRect& rect, unsigned format)
{
    // Measuring resizes the rectangle and records nothing: "Hut" becomes 18 x 10.
    if (format & DT_CALCRECT) {
        rect.right = rect.left + kCellWidth * int(text.size());
        rect.bottom = rect.top + kCellHeight;
        return kCellHeight;
    }
    m_texts.push_back({std::wstring(text), rect, m_textColor});
    return kCellHeight;
}

COLORREF ShapeRecordingDC::SetTextColor(COLORREF color)
{
    const COLORREF previous = m_textColor;
    m_textColor = color;
    return previous;
}

} // namespace itemtest
