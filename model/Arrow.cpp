/*
 * Draws a line from the current position to the tip and a triangular head turned along it.
 */
#include "model/Arrow.h"

#include <cmath>

void DrawArrow(CDC& dc, CPoint tip, const ArrowSize& size, CBrush* brush)
{
    // A zero angle would divide by sin(0) below; the line is left out as well.
    if (size.m_angle == 0)
        return;
    const CPoint from = dc.GetCurrentPosition();
    dc.LineTo(tip);
    const double phi = std::atan2(double(tip.y) - from.y, double(tip.x) - from.x);
    // In radians. A width of 10 and a full angle of 60 degrees give sides of 5 / 0.5 = 10.
    const double alpha = size.m_angle / 2;
    // The sides are as long as makes the base m_width wide.
    const double side = (size.m_width / 2.0) / std::sin(alpha);
    const CPoint head[3] = {
        tip,
        CPoint(static_cast<int32_t>(tip.x - side * std::cos(phi - alpha)),
               static_cast<int32_t>(tip.y - side * std::sin(phi - alpha))),
        CPoint(static_cast<int32_t>(tip.x - side * std::cos(phi + alpha)),
               static_cast<int32_t>(tip.y - side * std::sin(phi + alpha))),
    };
    CBrush* previous = brush ? dc.SelectObject(brush) : nullptr;
    dc.Polygon(head, 3);
    if (previous)
        dc.SelectObject(previous);
}
