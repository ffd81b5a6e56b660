// A device context: the drawing calls the program makes, with the semantics of the
// Windows graphics interface (a current position for lines, the last pixel of a line left
// out, polygons filled even-odd and outlined with the pen). Implemented over Qt in
// platform/qt (CBitmapDC); code that only draws takes a CDC&.
#pragma once

#include "platform/gui/Gdi.h"

class CDC {
public:
    virtual ~CDC() = default;

    // Moves the current position; returns the previous one.
    virtual CPoint MoveTo(CPoint point) = 0;
    virtual CPoint GetCurrentPosition() const = 0;
    // A line with the selected pen from the current position up to (not including) the
    // point, which becomes the current position.
    virtual bool LineTo(CPoint point) = 0;
    // Filled with the selected brush and outlined with the selected pen; closes by itself.
    virtual bool Polygon(const CPoint* points, int count) = 0;
    virtual void FillSolidRect(const CRect& rect, COLORREF color) = 0;

    // Selects a pen or brush that the caller keeps alive while it is selected; returns the
    // one selected before (the device context's own default at first), or null for null.
    virtual CPen* SelectObject(CPen* pen) = 0;
    virtual CBrush* SelectObject(CBrush* brush) = 0;

    // Returns the previous mode.
    virtual int SetMapMode(int mode) = 0;
    virtual int GetMapMode() const = 0;
};
