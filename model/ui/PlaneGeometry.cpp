/*
 * Answers whether points, segments, polylines and polygons on the window meet or lie near each
 * other. The polyline test tries its segments one by one through PerpendicularFootInt, which
 * converts to doubles for PerpendicularFoot. The polygon tests reject by bounding rectangle first
 * and then count edge crossings in integers. Nothing is kept between calls; results go out through
 * the return value and optional pointers.
 */
#include "model/ui/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "model/geo/GeoLine.h"

namespace {

double Distance(PointD a, PointD b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

int64_t Square(int64_t v)
{
    return v * v;
}

} // namespace

int Orientation(CPoint p1, CPoint p2, CPoint p3)
{
    // Widened before subtracting, as the difference of two 32-bit coordinates may not fit in 32
    // bits. For (0,0), (10,0), (5,5) lhs is 50 and rhs 0, giving 1.
    const int64_t lhs = (int64_t{p2.x} - p1.x) * (int64_t{p3.y} - p1.y);
    const int64_t rhs = (int64_t{p3.x} - p1.x) * (int64_t{p2.y} - p1.y);
    return lhs > rhs ? 1 : -1;
}

bool SegmentsIntersect(CPoint p1, CPoint p2, CPoint p3, CPoint p4)
{
    // Orientation gives only 1 or -1, so a product is -1 when the two answers differ and 1 when
    // they agree; both lines must separate the other's ends.
    return Orientation(p1, p2, p3) * Orientation(p1, p2, p4) <= 0 &&
           Orientation(p3, p4, p1) * Orientation(p3, p4, p2) <= 0;
}

bool PerpendicularFoot(PointD point, PointD a, PointD b, double maxDistance, PointD& foot)
{
    // Vertical and horizontal lines go apart because g or 1/g would divide by zero. When a equals
    // b this branch runs too, and the last test then passes only for a y within 0.25 of a's.
    if (a.x == b.x) {
        foot = PointD{a.x, point.y};
    } else if (a.y == b.y) {
        foot = PointD{point.x, a.y};
    } else {
        // The line through a with slope g meets the one through the point with -1/g.
        const double g = (b.y - a.y) / (b.x - a.x);
        // For a (0,0), b (10,10) and the point (0,10), g is 1 and the foot is (5,5).
        foot.x = (point.y - a.y + point.x / g + g * a.x) / (g + 1 / g);
        foot.y = a.y + g * (foot.x - a.x);
    }
    if (Distance(foot, point) > maxDistance)
        return false;
    // The sum exceeds the length by twice the overhang: on a segment from 0 to 10, a foot at 10.2
    // gives 0.4 and passes, one at 10.3 gives 0.6 and fails.
    return Distance(foot, a) + Distance(foot, b) - Distance(a, b) <= 0.5;
}

bool PerpendicularFootInt(CPoint point, CPoint a, CPoint b, int maxDistance, CPoint* foot)
{
    PointD f;
    if (!PerpendicularFoot(PointD{double(point.x), double(point.y)}, PointD{double(a.x), double(a.y)},
                           PointD{double(b.x), double(b.y)}, maxDistance, f))
        return false;
    if (foot)
        *foot = CPoint(static_cast<int32_t>(f.x), static_cast<int32_t>(f.y));
    return true;
}

bool HitPolyline(CPoint point, const CPoint* points, int count, int maxDistance, CPoint* hit)
{
    if (count <= 0)
        return false;
    if (count == 1) {
        if (!IsWithinRadius(point, points[0], maxDistance))
            return false;
        if (hit)
            *hit = points[0];
        return true;
    }
    // The first segment near enough wins, even when a later one is nearer.
    for (int i = 1; i < count; ++i) {
        if (PerpendicularFootInt(point, points[i - 1], points[i], maxDistance, hit))
            return true;
    }
    return false;
}

bool PolylineBounds(const CPoint* points, int count, CPoint point, CRect* bounds)
{
    if (count <= 0) {
        if (bounds)
            *bounds = CRect();
        return false;
    }
    CRect r(points[0].x, points[0].y, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    if (bounds)
        *bounds = r;
    // A rectangle without width or height, as from one point or a horizontal line, holds no point.
    return r.PtInRect(point);
}

namespace {

// Even-odd parity of the edges crossing the ray from (x, y) to the right. An edge counts
// when it spans the ray's height half-open (one end's y greater than y, the other's not)
// and meets the ray right of the point; exact in 64-bit integers.
bool OddCrossings(const CPoint* points, int count, int64_t x, int64_t y)
{
    bool inside = false;
    // j trails i by one and starts at the last point, so the first edge tested is the closing one.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const CPoint a = points[j];
        const CPoint b = points[i];
        // Also skips horizontal edges, whose ends always compare alike.
        if ((a.y > y) == (b.y > y))
            continue;
        // Sign of (b - a) x (point - a), turned by the edge's direction: positive when the
        // crossing lies right of x.
        const int64_t cross = (int64_t{b.x} - a.x) * (y - a.y) - (x - a.x) * (int64_t{b.y} - a.y);
        // For the edge (10,0) to (10,10) and the point (5,5), cross is 50 and b.y is greater, so
        // the edge counts.
        if (b.y > a.y ? cross > 0 : cross < 0)
            inside = !inside;
    }
    return inside;
}

} // namespace

bool PointInPolygon(const CPoint* points, int count, int x, int y)
{
    return PolylineBounds(points, count, CPoint(x, y)) && OddCrossings(points, count, x, y);
}

bool PolygonContainsAll(const CPoint* polygon, int count, const CPoint* tests, int testCount)
{
    for (int i = 0; i < testCount; ++i) {
        if (!PointInPolygon(polygon, count, tests[i].x, tests[i].y))
            return false;
    }
    return true;
}

bool IsWithinTolerance(CPoint p1, CPoint p2, int tx, int ty)
{
    const int64_t dx = int64_t{p2.x} - p1.x;
    const int64_t dy = int64_t{p2.y} - p1.y;
    // With tx 10 and ty 2 the limit is 20: (4,2) just passes, (5,0) fails though 5 is within tx.
    // The axis tests come first and keep the squares from overflowing.
    return std::llabs(dx) <= tx && std::llabs(dy) <= ty && int64_t{tx} * ty >= Square(dx) + Square(dy);
}

bool IsWithinRadius(CPoint p1, CPoint p2, int r)
{
    const int64_t dx = int64_t{p2.x} - p1.x;
    const int64_t dy = int64_t{p2.y} - p1.y;
    return std::llabs(dx) <= r && std::llabs(dy) <= r && Square(r) >= Square(dx) + Square(dy);
}

void ClampGeoPoint(double& lat, double& lon)
{
    // Replaced before the clamp, whose comparisons would let NaN through; an infinite latitude is
    // left to the clamp and becomes 90 or -90.
    if (std::isnan(lat))
        lat = 0;
    if (!std::isfinite(lon))
        lon = 0;
    lat = std::clamp(lat, -90.0, 90.0);
    lon = WrapLongitude(lon);
}
