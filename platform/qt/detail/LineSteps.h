// The pixels of a one-pixel line as the Windows graphics interface steps it: along the
// longer axis one pixel a step, across it where the line has moved half a pixel, the exact
// halves broken by the direction (the diamond-exit rule: lines going up, and lines going
// left, take the step at a half in the octants where that keeps a line and its reverse
// on the same pixels but for the ends). Only the QtDC*.cpp files include it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QRect>

#include "platform/gui/Gdi.h"

namespace platform::qt::detail {

// The part of the line a-b inside the rectangle as the parameters t0 <= t1 of its ends
// (0 at a, 1 at b; Liang and Barsky); false when nothing is inside.
inline bool ClipRange(double ax, double ay, double bx, double by, double left, double top, double right,
                      double bottom, double& t0, double& t1)
{
    const double dx = bx - ax, dy = by - ay;
    t0 = 0;
    t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - left, right - ax, ay - top, bottom - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// The stepping of the line a-b: after k steps along the longer axis, the shorter one has
// moved floor((2 k minor + major - 1 + bias) / (2 major)) pixels.
struct LineSteps {
    int64_t major = 0; // pixels along the longer axis
    int64_t minor = 0;
    bool xMajor = true;
    int bias = 0;
    int sx = 1, sy = 1;

    LineSteps(CPoint a, CPoint b)
    {
        const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
        const int64_t ax = std::abs(dx), ay = std::abs(dy);
        xMajor = ax > ay;
        major = xMajor ? ax : ay;
        minor = xMajor ? ay : ax;
        sx = dx < 0 ? -1 : 1;
        sy = dy < 0 ? -1 : 1;
        // Octants counted clockwise from +x, y down: the third (down and left, steep),
        // fifth and sixth (up and left) and eighth (up and right, flat) round halves up.
        const bool third = dy > 0 && dx <= 0 && -dx <= dy;
        const bool fifthOrSixth = dy <= 0 && dx < 0;
        const bool eighth = dy <= 0 && dx >= 0 && dx > -dy;
        bias = third || fifthOrSixth || eighth ? 1 : 0;
    }
    // How far the shorter axis has moved after `step` steps.
    int64_t Across(int64_t step) const
    {
        if (major == 0)
            return 0;
        __extension__ using Wide = __int128;
        return static_cast<int64_t>((Wide{2} * step * minor + major - 1 + bias) / (Wide{2} * major));
    }
};

// Walks every pixel of the line from a up to, not including, b: the short way for lines
// whose ends are both within the bitmap.
template <class Pixel> inline void WalkLine(CPoint a, CPoint b, Pixel&& pixel)
{
    const LineSteps line(a, b);
    int64_t error = 2 * line.minor - line.major;
    const int64_t toMajor = 2 * line.minor, toBoth = 2 * line.minor - 2 * line.major;
    int x = a.x, y = a.y;
    const int majorX = line.xMajor ? line.sx : 0, majorY = line.xMajor ? 0 : line.sy;
    const int minorX = line.xMajor ? 0 : line.sx, minorY = line.xMajor ? line.sy : 0;
    for (int64_t step = 0; step < line.major; ++step) {
        pixel(x, y);
        if (error + line.bias > 0) {
            x += minorX;
            y += minorY;
            error += toBoth;
        } else {
            error += toMajor;
        }
        x += majorX;
        y += majorY;
    }
}

// Walks the pixels of the line from a towards b (b itself only when `withEnd`), each where
// the whole line puts it, but only those of the steps that come near `area`: pixel(x, y,
// step) is called for them, step counting from a. The graphics interface draws a line
// that leaves the bitmap as a whole and clips its pixels, so cutting the line at the edge
// first would move its steps; the steps before the area are skipped, not walked, so a
// line reaching far beyond costs only what it shows.
template <class Pixel> void WalkLineIn(CPoint a, CPoint b, bool withEnd, const QRect& area, Pixel&& pixel)
{
    const LineSteps line(a, b);
    const int64_t last = withEnd ? line.major : line.major - 1;
    // A drawn pixel lies on the line along its longer axis and within a pixel of it
    // across: its step's point of the line is within the area widened by a pixel.
    double t0, t1;
    if (last < 0 || !ClipRange(a.x, a.y, b.x, b.y, area.left() - 1, area.top() - 1, area.right() + 1,
                               area.bottom() + 1, t0, t1))
        return;
    const int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(t0 * double(line.major))) - 1);
    const int64_t end = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(t1 * double(line.major))) + 1);
    if (first > end)
        return;
    int64_t across = line.Across(first);
    // The error term of the walk: 2 minor (k + 1) - major - 2 major across, stepping
    // across when it and the bias are above 0.
    __extension__ using Wide = __int128;
    int64_t error =
        static_cast<int64_t>(Wide{2} * line.minor * (first + 1) - line.major - Wide{2} * line.major * across);
    const int64_t toMajor = 2 * line.minor, toBoth = 2 * line.minor - 2 * line.major;
    int64_t along = first;
    for (int64_t step = first; step <= end; ++step) {
        const int64_t x = line.xMajor ? a.x + line.sx * along : a.x + line.sx * across;
        const int64_t y = line.xMajor ? a.y + line.sy * across : a.y + line.sy * along;
        pixel(static_cast<int>(x), static_cast<int>(y), step);
        if (error + line.bias > 0) {
            ++across;
            error += toBoth;
        } else {
            error += toMajor;
        }
        ++along;
    }
}

} // namespace platform::qt::detail
