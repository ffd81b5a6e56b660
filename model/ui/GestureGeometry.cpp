/*
 * Turns a mouse stroke into a fixed number of directions and turns directions back into a drawable
 * path. For the first way, SamplePoints walks the polyline and places points at equal arc lengths,
 * and StrokeDirection gives the angle between neighbours. For the way back, DirectionsToPath
 * chains steps of equal length with DirectionPoint, then scales and centres the result. The
 * functions share no state; results go to the caller's output parameters.
 */
#include "model/ui/GestureGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Rounds halves up, as the drawing of a path wants it.
int RoundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

// The n + 1 points at arc lengths k * D / n along the polyline, the last one exactly its end.
bool SamplePoints(const std::vector<CPoint>& points, int n, std::vector<double>& xs, std::vector<double>& ys)
{
    if (n < 1 || points.size() < 2)
        return false;
    // For (0,0), (10,0), (10,10) and n = 4 the total is 20 and the step 5, which gives (0,0),
    // (5,0), (10,0), (10,5), (10,10).
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        total += StrokeDistance(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    if (!(total > 0))
        return false;
    const double step = total / n;
    xs.assign(1, points.front().x);
    ys.assign(1, points.front().y);
    size_t segment = 0;
    double walked = 0; // arc length at the start of `segment`
    double length = StrokeDistance(points[0].x, points[0].y, points[1].x, points[1].y);
    for (int k = 1; k < n; ++k) {
        const double target = k * step;
        // Moves on to the segment that holds the target; one step may pass several short segments.
        // The second condition keeps segment + 1 a valid index even if rounding puts the target
        // slightly beyond the end.
        while (walked + length < target && segment + 2 < points.size()) {
            walked += length;
            ++segment;
            const CPoint& a = points[segment];
            const CPoint& b = points[segment + 1];
            length = StrokeDistance(a.x, a.y, b.x, b.y);
        }
        const CPoint& a = points[segment];
        const CPoint& b = points[segment + 1];
        double x, y;
        PointAlong(a.x, a.y, b.x, b.y, std::min(target - walked, length), x, y);
        xs.push_back(x);
        ys.push_back(y);
    }
    // The end is copied rather than computed, so rounding in the summed lengths cannot shift it.
    xs.push_back(points.back().x);
    ys.push_back(points.back().y);
    return true;
}

} // namespace

double StrokeDistance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

double StrokeDirection(double x1, double y1, double x2, double y2)
{
    // atan2 counts from the right, and clockwise because y grows downwards; adding 90 moves zero
    // to the top. Straight up gives -90 + 90 = 0; up and to the left gives -135 + 90 = -45, which
    // becomes 315.
    double angle = std::atan2(y2 - y1, x2 - x1) / kDegree + 90.0;
    if (angle < 0)
        angle += 360.0;
    return angle;
}

void PointAlong(double x1, double y1, double x2, double y2, double d, double& x, double& y)
{
    const double length = StrokeDistance(x1, y1, x2, y2);
    if (length == 0) {
        x = x1;
        y = y1;
        return;
    }
    x = x1 + (x2 - x1) * d / length;
    y = y1 + (y2 - y1) * d / length;
}

void DirectionPoint(double x, double y, double angle, double length, double& outX, double& outY)
{
    // Sine goes to x and negated cosine to y because 0 degrees points up: angle 90 with length
    // 1000 adds 1000 to x and leaves y as it is.
    outX = x + length * std::sin(angle * kDegree);
    outY = y - length * std::cos(angle * kDegree);
}

bool ResampleStroke(const std::vector<CPoint>& points, int n, std::vector<double>& angles)
{
    std::vector<CPoint> unused;
    return ResampleStrokeDirections(points, n, angles, unused);
}

bool ResampleStrokeDirections(const std::vector<CPoint>& points, int n, std::vector<double>& angles,
                              std::vector<CPoint>& resampled)
{
    std::vector<double> xs, ys;
    if (!SamplePoints(points, n, xs, ys))
        return false;
    angles.clear();
    resampled.clear();
    for (size_t i = 0; i < xs.size(); ++i) {
        // Truncation affects just the returned points; the angles below come from the exact
        // positions.
        resampled.emplace_back(static_cast<int32_t>(xs[i]), static_cast<int32_t>(ys[i]));
        if (i > 0)
            angles.push_back(StrokeDirection(xs[i - 1], ys[i - 1], xs[i], ys[i]));
    }
    return true;
}

bool DirectionsToPath(const std::vector<double>& angles, const CRect& rect, std::vector<CPoint>& points)
{
    points.clear();
    if (angles.empty())
        return false;
    std::vector<CPoint> raw{CPoint(0, 0)};
    // The box starts out as the origin, which is the first point of the path.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (double angle : angles) {
        double x, y;
        DirectionPoint(raw.back().x, raw.back().y, angle, 1000.0, x, y);
        const CPoint p(RoundHalfUp(x), RoundHalfUp(y));
        raw.push_back(p);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A zero extent counts as unlimited, so a straight stroke still fills the rectangle's
    // other dimension instead of shrinking to a dot.
    const double boxWidth = static_cast<double>(maxX) - minX;
    const double boxHeight = static_cast<double>(maxY) - minY;
    // The smaller factor wins, so the drawing fits both ways undistorted. Two steps of 90 degrees
    // make a box of 2000 by 0; in a rectangle of 100 by 50 at the origin the scale is 0.05 and the
    // points are (0,25), (50,25), (100,25).
    const double sx = boxWidth > 0 ? rect.Width() / boxWidth : INT_MAX;
    const double sy = boxHeight > 0 ? rect.Height() / boxHeight : INT_MAX;
    double scale = std::min(sx, sy);
    if (scale == INT_MAX || !std::isfinite(scale))
        scale = 0;
    const double centreX = (rect.left + rect.right) / 2.0;
    const double centreY = (rect.top + rect.bottom) / 2.0;
    const double midX = (static_cast<double>(minX) + maxX) / 2.0;
    const double midY = (static_cast<double>(minY) + maxY) / 2.0;
    points.reserve(raw.size());
    for (const CPoint& p : raw)
        points.emplace_back(RoundHalfUp(centreX + (p.x - midX) * scale),
                            RoundHalfUp(centreY + (p.y - midY) * scale));
    return true;
}
