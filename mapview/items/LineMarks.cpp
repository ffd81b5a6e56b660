#include "mapview/items/LineMarks.h"

#include <algorithm>
#include <cmath>

#include "core/services/IMapServer.h"
#include "mapview/items/SegmentTests.h"

namespace {

int Round(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

// The part [from, to] of the segment a-b, as fractions of its length, that lies within
// `rect` grown by `margin`; false when none does.
bool ClipToRect(CPoint a, CPoint b, const CRect& rect, double margin, double& from, double& to)
{
    from = 0;
    to = 1;
    const double start[2] = {double(a.x), double(a.y)};
    const double step[2] = {double(b.x) - a.x, double(b.y) - a.y};
    const double low[2] = {rect.left - margin, rect.top - margin};
    const double high[2] = {rect.right + margin, rect.bottom + margin};
    for (int axis = 0; axis < 2; ++axis) {
        if (step[axis] == 0) {
            if (start[axis] < low[axis] || start[axis] > high[axis])
                return false;
            continue;
        }
        double t0 = (low[axis] - start[axis]) / step[axis];
        double t1 = (high[axis] - start[axis]) / step[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        from = std::max(from, t0);
        to = std::min(to, t1);
    }
    return from <= to;
}

// Walks the stretches of a polyline and calls `mark` (x, y, sin, cos) at every `spacing`
// pixels that falls inside the client rectangle. `carry` is the distance from the start of
// the current stretch to the next mark; it becomes 0 after a stretch outside the view.
template <typename Mark>
bool MarkAlong(CDC& dc, IMapServer& server, const CPoint* points, int count, bool resume, double& carry,
               double spacing, Mark mark)
{
    if (!points || count <= 0)
        return false;
    const CRect* client = server.GetClientRect();
    const CRect view = client ? *client : CRect();
    bool drawn = false;
    CPoint a = resume ? dc.GetCurrentPosition() : points[0];
    for (int i = resume ? 0 : 1; i < count; ++i) {
        const CPoint b = points[i];
        if (!SegmentIntersectsRect(a, b, view)) {
            carry = 0;
            a = b;
            continue;
        }
        const double dx = double(b.x) - a.x;
        const double dy = double(b.y) - a.y;
        const double length = std::hypot(dx, dy);
        const double angle = std::atan2(dy, dx);
        const double cos = std::cos(angle);
        const double sin = std::sin(angle);
        // Only the marks near the view are worth placing: a long stretch that crosses it
        // starts at the first mark that can fall inside.
        double from = 0, to = 1;
        if (ClipToRect(a, b, view, 2, from, to)) {
            double k = from * length > carry ? std::ceil((from * length - carry) / spacing) : 0;
            for (double d = carry + k * spacing; d < length && d <= to * length + 2;
                 d = carry + ++k * spacing) {
                const CPoint p(a.x + Round(d * cos), a.y + Round(d * sin));
                if (view.PtInRect(p)) {
                    mark(p.x, p.y, sin, cos);
                    drawn = true;
                }
            }
        }
        // The first mark at or beyond the end of this stretch.
        const double left = length - carry;
        carry = left > 0 ? carry + std::ceil(left / spacing) * spacing - length : -left;
        a = b;
    }
    dc.MoveTo(points[count - 1]);
    return drawn;
}

} // namespace

void DrawDirectionArrow(CDC& dc, int x, int y, double sin, double cos)
{
    // Corners as (across, along) the direction.
    static constexpr int kCorners[6][2] = {{-7, -7}, {-7, 0}, {0, 7}, {7, 0}, {7, -7}, {0, 0}};
    CPoint polygon[6];
    for (int i = 0; i < 6; ++i) {
        const double u = kCorners[i][0], v = kCorners[i][1];
        polygon[i] = CPoint(Round(x + v * cos - u * sin), Round(y + v * sin + u * cos));
    }
    dc.Polygon(polygon, 6);
}

bool DrawDirectionArrows(CDC& dc, IMapServer& server, const CPoint* points, int count, bool resume,
                         LineMarkCarry& carry)
{
    if (!resume)
        carry.m_arrow = 0;
    return MarkAlong(dc, server, points, count, resume, carry.m_arrow, kArrowSpacing,
                     [&dc](int x, int y, double sin, double cos) { DrawDirectionArrow(dc, x, y, sin, cos); });
}

bool DrawDottedPolyline(CDC& dc, IMapServer& server, const CPoint* points, int count, bool resume,
                        LineMarkCarry& carry)
{
    if (!points || count <= 0)
        return false;
    const auto dot = [&dc](int x, int y, double, double) { dc.Ellipse(CRect(x - 2, y - 2, x + 3, y + 3)); };
    bool drawn = false;
    if (!resume) {
        const CRect* client = server.GetClientRect();
        if (client && client->PtInRect(points[0])) {
            dot(points[0].x, points[0].y, 0, 1);
            drawn = true;
        }
        carry.m_dot = kDotSpacing;
    }
    return MarkAlong(dc, server, points, count, resume, carry.m_dot, kDotSpacing, dot) || drawn;
}
