#include "model/ui/Arrow.h"

#include <cmath>
#include <cstdint>

namespace {

// Truncated to a pixel; a head made huge by a tiny angle stays within what a device
// context takes.
int32_t Pixel(double v)
{
    constexpr double kLimit = 1 << 30;
    if (!(v > -kLimit))
        return -(1 << 30);
    if (!(v < kLimit))
        return 1 << 30;
    return static_cast<int32_t>(v);
}

} // namespace

void DrawArrow(CDC& dc, CPoint tip, const ArrowSize& size, CBrush* brush, CPen* outline)
{
    if (size.m_angle == 0)
        return;
    const CPoint from = dc.GetCurrentPosition();
    dc.LineTo(tip);
    const double phi = std::atan2(double(tip.y) - from.y, double(tip.x) - from.x);
    const double alpha = size.m_angle / 2;
    // The sides are as long as makes the base m_width wide.
    const double side = (size.m_width / 2.0) / std::sin(alpha);
    const CPoint head[3] = {
        tip,
        CPoint(Pixel(tip.x - side * std::cos(phi - alpha)), Pixel(tip.y - side * std::sin(phi - alpha))),
        CPoint(Pixel(tip.x - side * std::cos(phi + alpha)), Pixel(tip.y - side * std::sin(phi + alpha))),
    };
    CBrush* previous = brush ? dc.SelectObject(brush) : nullptr;
    // A thick line pen would blunt the head: the caller may outline it with a thin one.
    CPen* previousPen = outline ? dc.SelectObject(outline) : nullptr;
    dc.Polygon(head, 3);
    if (previousPen)
        dc.SelectObject(previousPen);
    if (previous)
        dc.SelectObject(previous);
}
