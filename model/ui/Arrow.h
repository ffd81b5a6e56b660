// Drawing a line that ends in an arrow head.
#pragma once

#include "platform/gui/DC.h"
#include "platform/gui/Gdi.h"

struct ArrowSize {
    int m_width = 0;    // of the head's base, pixels
    double m_angle = 0; // full opening angle of the head, radians; 0: no arrow
};

// Draws a line with the selected pen from the device context's current position to the
// tip, and a triangular head at the tip whose base is m_width pixels wide and whose sides
// enclose m_angle, filled with `brush` when given (selected for the head only) or else
// the selected brush, and outlined with `outline` when given (for the head only) or else
// the selected pen. Nothing for an angle of 0.
void DrawArrow(CDC& dc, CPoint tip, const ArrowSize& size, CBrush* brush = nullptr, CPen* outline = nullptr);
