// Lines, shapes and paths of CQtDC.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QPainter>
#include <QPainterPath>

#include "platform/qt/QtDC.h"
#include "platform/qt/detail/DCImpl.h"
#include "platform/qt/detail/Pixels.h"

using platform::qt::detail::DCState;
using platform::qt::detail::PaintShape;
using platform::qt::detail::PixelSource;
using platform::qt::detail::RasterTarget;
using platform::qt::detail::Surface;
using platform::qt::detail::ToPixel;

namespace {

// Qt samples a pixel at its centre, half a pixel right and below its coordinates, where
// the graphics interface samples at the coordinates themselves: fills and wide lines are
// moved by a little less than half a pixel, so that a pixel on a left or top edge is
// filled and one on a right or bottom edge is not, as there.
constexpr double kShift = 0.5 - 1.0 / 32;

QPointF Centre(CPoint p)
{
    return QPointF(p.x + kShift, p.y + kShift);
}

// The part of the line a-b inside the rectangle as the parameters t0 <= t1 of its ends
// (0 at a, 1 at b; Liang and Barsky); false when nothing is inside.
bool ClipRange(double ax, double ay, double bx, double by, double left, double top, double right,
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

// Walks the pixels of a line from (x, y) towards (x1, y1) (Bresenham), the end itself
// only when `withEnd`, calling pixel(x, y) on each.
template <class Pixel> inline void WalkLine(int x, int y, int x1, int y1, bool withEnd, Pixel&& pixel)
{
    const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    int error = dx + dy;
    while (x != x1 || y != y1) {
        pixel(x, y);
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
    if (withEnd)
        pixel(x, y);
}

// WalkLine's pixels from a towards b (the end only when `withEnd`), each where the whole
// line puts it, but only those of the steps that come near `area`: pixel(x, y, step) is
// called for them, step counting from a. The graphics interface draws a line that leaves
// the bitmap as a whole and clips its pixels, so cutting the line at the edge first
// would move its steps; the steps before the area are skipped, not walked, so a line
// reaching far beyond costs only what it shows.
template <class Pixel> void WalkLineIn(CPoint a, CPoint b, bool withEnd, const QRect& area, Pixel&& pixel)
{
    __extension__ using Wide = __int128; // products of two 32-bit spans, doubled
    const int64_t spanX = std::abs(int64_t{b.x} - a.x), spanY = std::abs(int64_t{b.y} - a.y);
    const int64_t major = std::max(spanX, spanY);
    const int64_t last = withEnd ? major : major - 1;
    // A drawn pixel lies on the line along its longer axis and within half a pixel of it
    // across: its step's point of the line is within the area widened by a pixel.
    double t0, t1;
    if (last < 0 || !ClipRange(a.x, a.y, b.x, b.y, area.left() - 1, area.top() - 1, area.right() + 1,
                               area.bottom() + 1, t0, t1))
        return;
    const int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(t0 * double(major))) - 1);
    const int64_t end = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(t1 * double(major))) + 1);
    if (first > end)
        return;
    // After k steps the longer axis has moved k pixels and the shorter one k * short /
    // long rounded half up; the error term of WalkLine follows from both.
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int64_t x, y, error;
    if (spanX >= spanY) {
        // A step 0 is the start itself, also of a line of no length.
        const auto m =
            first == 0 ? 0 : static_cast<int64_t>((Wide{2} * first * spanY + spanX) / (Wide{2} * spanX));
        x = a.x + sx * first;
        y = a.y + sy * m;
        error = static_cast<int64_t>(Wide{spanX} - spanY - Wide{first} * spanY + Wide{m} * spanX);
    } else {
        const auto m =
            first == 0 ? 0 : static_cast<int64_t>((Wide{2} * first * spanX + spanY) / (Wide{2} * spanY));
        y = a.y + sy * first;
        x = a.x + sx * m;
        error = static_cast<int64_t>(Wide{spanX} - spanY + Wide{first} * spanX - Wide{m} * spanY);
    }
    for (int64_t step = first; step <= end; ++step) {
        pixel(static_cast<int>(x), static_cast<int>(y), step);
        const int64_t e2 = 2 * error;
        if (e2 >= -spanY) {
            error -= spanY;
            x += sx;
        }
        if (e2 <= spanX) {
            error += spanX;
            y += sy;
        }
    }
}

// The dashes and gaps of the cosmetic pen styles, in pixels.
struct Dashes {
    const int* lengths = nullptr;
    int count = 0;
    int period = 0;
};

Dashes CosmeticDashes(int style)
{
    static const int kDash[] = {18, 6};
    static const int kDot[] = {3, 3};
    static const int kDashDot[] = {9, 6, 3, 6};
    static const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return {kDash, 2, 24};
    case PS_DOT:
        return {kDot, 2, 6};
    case PS_DASHDOT:
        return {kDashDot, 4, 24};
    case PS_DASHDOTDOT:
        return {kDashDotDot, 6, 24};
    default:
        return {};
    }
}

bool DashOn(const Dashes& dashes, int position)
{
    int p = position % dashes.period;
    for (int i = 0; i < dashes.count; ++i) {
        if (p < dashes.lengths[i])
            return i % 2 == 0;
        p -= dashes.lengths[i];
    }
    return true;
}

} // namespace

namespace platform::qt::detail {

// A line of the selected one-pixel pen from a up to, not including, b (device pixels), cut
// to what may be drawn with a margin of one pixel so that cut ends stay outside.
void ThinLine(Surface& surface, CQtDC::Impl& impl, CPoint a, CPoint b)
{
    const DCState& s = impl.state;
    if (impl.PenIsNull() || s.rop2 == R2_NOP)
        return;
    const Dashes dashes = CosmeticDashes(impl.Pen().GetStyle());
    if (surface.printer) {
        QPainterPath line(Centre(a));
        line.lineTo(Centre(b));
        QPen pen(ToQColor(impl.PenColor()), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (dashes.count) {
            // Gaps in the background colour first, under the dashes.
            if (s.bkMode == OPAQUE) {
                QPen back = pen;
                back.setColor(ToQColor(s.bkColor));
                PaintShape(surface, s, line, back, Qt::NoBrush, impl.PenSource());
            }
            QList<qreal> pattern;
            for (int i = 0; i < dashes.count; ++i)
                pattern.append(dashes.lengths[i]);
            pen.setDashPattern(pattern);
        }
        PaintShape(surface, s, line, pen, Qt::NoBrush, impl.PenSource());
        return;
    }
    if (!surface.image || a == b)
        return;
    const QRect bounds = ClipBounds(surface, s);
    if (bounds.isEmpty())
        return;
    QImage& image = *surface.image;
    const bool keepAlpha = image.format() != QImage::Format_RGB32;
    const uint32_t pen = ToPixel(impl.PenColor());
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const bool complexClip = s.clipped && s.clip.rectCount() > 1;
    if (!dashes.count && s.rop2 == R2_COPYPEN && !complexClip && bounds.contains(a.x, a.y) &&
        bounds.contains(b.x, b.y)) {
        // The common case, a solid line within what may be drawn.
        const uint32_t value = keepAlpha ? (pen & 0x00FFFFFFu) : pen;
        const uint32_t alphaMask = keepAlpha ? 0xFF000000u : 0;
        WalkLine(a.x, a.y, b.x, b.y, false, [&](int x, int y) {
            auto* pixel = reinterpret_cast<uint32_t*>(bits + y * stride) + x;
            *pixel = value | (*pixel & alphaMask);
        });
        return;
    }
    // The dash pattern runs on over the lines of one call; every period divides 24.
    const int dashStart = impl.dashPos;
    const int64_t steps = std::max(std::abs(int64_t{b.x} - a.x), std::abs(int64_t{b.y} - a.y));
    impl.dashPos = int((impl.dashPos + steps % 24) % 24);
    const uint32_t back = ToPixel(s.bkColor);
    const bool opaqueGaps = s.bkMode == OPAQUE;
    const int rop = s.rop2;
    WalkLineIn(a, b, false, bounds, [&](int px, int py, int64_t step) {
        if (bounds.contains(px, py) && (!complexClip || s.clip.contains(QPoint(px, py)))) {
            const bool on = !dashes.count || DashOn(dashes, int((dashStart + step % 24) % 24));
            if (on || opaqueGaps) {
                auto* pixel = reinterpret_cast<uint32_t*>(bits + py * stride) + px;
                const uint32_t color = on ? pen : back;
                const uint32_t result = rop == R2_COPYPEN ? color : Rop2(rop, color, *pixel);
                *pixel = keepAlpha ? (result & 0x00FFFFFFu) | (*pixel & 0xFF000000u) : (result | 0xFF000000u);
            }
        }
    });
}

} // namespace platform::qt::detail

namespace {

// A round pen of an odd number of pixels, drawn by laying its disc on every pixel of the
// line, ends included: the fast way for long polylines, where the painter's stroker slows
// down with the length of the path. Only for copying a solid colour within a rectangle.
struct Disc {
    int radius = 0;
    int halfWidth[16] = {}; // of row dy + radius
};

bool StampablePen(const Surface& surface, const CQtDC::Impl& impl, Disc& disc)
{
    const DCState& s = impl.state;
    const CPen& pen = impl.Pen();
    if (!surface.image || s.rop2 != R2_COPYPEN || (s.clipped && s.clip.rectCount() > 1) ||
        pen.GetStyle() != PS_SOLID || (pen.GetFullStyle() & (PS_ENDCAP_MASK | PS_JOIN_MASK)) != 0)
        return false;
    const double width = pen.GetWidth() * impl.DeviceScale();
    const int w = int(std::lround(width));
    if (std::abs(width - w) > 1e-9 || w % 2 == 0 || w > 15)
        return false;
    disc.radius = w / 2;
    const double r2 = (w / 2.0) * (w / 2.0);
    for (int dy = -disc.radius; dy <= disc.radius; ++dy) {
        int h = 0;
        while ((h + 1) * (h + 1) + dy * dy <= r2)
            ++h;
        disc.halfWidth[dy + disc.radius] = h;
    }
    return true;
}

void StampLine(Surface& surface, const CQtDC::Impl& impl, const Disc& disc, CPoint a, CPoint b)
{
    const QRect bounds = platform::qt::detail::ClipBounds(surface, impl.state);
    const int r = disc.radius;
    if (bounds.isEmpty())
        return;
    QImage& image = *surface.image;
    const bool keepAlpha = image.format() != QImage::Format_RGB32;
    const uint32_t pen = ToPixel(impl.PenColor());
    const uint32_t value = keepAlpha ? (pen & 0x00FFFFFFu) : pen;
    const uint32_t alphaMask = keepAlpha ? 0xFF000000u : 0;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Discs whose centres lie up to the radius outside still reach in.
    WalkLineIn(a, b, true, bounds.adjusted(-r, -r, r, r), [&](int cx, int cy, int64_t) {
        for (int row = -r; row <= r; ++row) {
            const int py = cy + row;
            if (py < bounds.top() || py > bounds.bottom())
                continue;
            const int h = disc.halfWidth[row + r];
            const int from = std::max(cx - h, bounds.left()), to = std::min(cx + h, bounds.right());
            auto* line = reinterpret_cast<uint32_t*>(bits + py * stride);
            for (int px = from; px <= to; ++px)
                line[px] = value | (line[px] & alphaMask);
        }
    });
}

// A polyline in device pixels with the selected pen.
void StrokeDevice(Surface& surface, CQtDC::Impl& impl, const std::vector<CPoint>& points, bool closed)
{
    if (points.size() < 2 || impl.PenIsNull())
        return;
    impl.dashPos = 0;
    if (impl.PenIsThin()) {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            platform::qt::detail::ThinLine(surface, impl, points[i], points[i + 1]);
        if (closed)
            platform::qt::detail::ThinLine(surface, impl, points.back(), points.front());
        return;
    }
    Disc disc;
    if (StampablePen(surface, impl, disc)) {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            StampLine(surface, impl, disc, points[i], points[i + 1]);
        if (closed)
            StampLine(surface, impl, disc, points.back(), points.front());
        return;
    }
    const QPen pen = impl.ToQPen();
    // The painter's stroker slows down far more than linearly with the length of a path:
    // long solid lines go in pieces, which look the same when copied.
    constexpr size_t kPiece = 256;
    if (points.size() > 2 * kPiece && impl.state.rop2 == R2_COPYPEN && pen.style() == Qt::SolidLine) {
        std::vector<CPoint> all = points;
        if (closed)
            all.push_back(points.front());
        for (size_t first = 0; first + 1 < all.size(); first += kPiece) {
            const size_t last = std::min(first + kPiece, all.size() - 1);
            QPainterPath piece(Centre(all[first]));
            for (size_t i = first + 1; i <= last; ++i)
                piece.lineTo(Centre(all[i]));
            PaintShape(surface, impl.state, piece, pen, Qt::NoBrush, impl.PenSource());
        }
        return;
    }
    QPainterPath path(Centre(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(Centre(points[i]));
    if (closed)
        path.closeSubpath();
    PaintShape(surface, impl.state, path, pen, Qt::NoBrush, impl.PenSource());
}

void FillDevice(Surface& surface, CQtDC::Impl& impl, const CBrush& brush, const QPainterPath& shape)
{
    if (brush.IsHollow())
        return;
    PaintShape(surface, impl.state, shape, QPen(Qt::NoPen), impl.ToQBrush(brush), impl.BrushSource(brush));
}

std::vector<CPoint> ToDevice(const CQtDC::Impl& impl, const CPoint* points, int count)
{
    std::vector<CPoint> out(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = impl.Dev(points[i]);
    return out;
}

QPainterPath PolygonPath(const std::vector<CPoint>& points, int fillMode)
{
    QPainterPath path;
    path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    if (points.empty())
        return path;
    path.moveTo(Centre(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(Centre(points[i]));
    path.closeSubpath();
    return path;
}

// The points of a Bezier run (1 + 3n) flattened, in device pixels.
std::vector<CPoint> FlattenBezier(const std::vector<CPoint>& points)
{
    QPainterPath path(QPointF(points[0].x, points[0].y));
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(QPointF(points[i].x, points[i].y), QPointF(points[i + 1].x, points[i + 1].y),
                     QPointF(points[i + 2].x, points[i + 2].y));
    std::vector<CPoint> out;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (const QPointF& p : polygon) {
            const CPoint c(int(std::lround(p.x())), int(std::lround(p.y())));
            if (out.empty() || !(out.back() == c))
                out.push_back(c);
        }
    }
    if (out.empty() || !(out.back() == points.back()))
        out.push_back(points.back());
    return out;
}

} // namespace

bool CQtDC::LineTo(CPoint point)
{
    const CPoint from = m_impl->state.position;
    m_impl->state.position = point;
    if (m_impl->inPath) {
        m_impl->path.lineTo(m_impl->DevF(point));
        return true;
    }
    if (!m_surface->IsReady())
        return false;
    StrokeDevice(*m_surface, *m_impl, {m_impl->Dev(from), m_impl->Dev(point)}, false);
    return true;
}

bool CQtDC::Polyline(const CPoint* points, int count)
{
    if (!points || count < 2)
        return false;
    if (m_impl->inPath) {
        m_impl->path.moveTo(m_impl->DevF(points[0]));
        for (int i = 1; i < count; ++i)
            m_impl->path.lineTo(m_impl->DevF(points[i]));
        return true;
    }
    if (!m_surface->IsReady())
        return false;
    StrokeDevice(*m_surface, *m_impl, ToDevice(*m_impl, points, count), false);
    return true;
}

bool CQtDC::PolylineTo(const CPoint* points, int count)
{
    if (!points || count < 1)
        return false;
    std::vector<CPoint> all(1, m_impl->state.position);
    all.insert(all.end(), points, points + count);
    m_impl->state.position = points[count - 1];
    if (m_impl->inPath) {
        for (int i = 0; i < count; ++i)
            m_impl->path.lineTo(m_impl->DevF(points[i]));
        return true;
    }
    if (!m_surface->IsReady())
        return false;
    StrokeDevice(*m_surface, *m_impl, ToDevice(*m_impl, all.data(), int(all.size())), false);
    return true;
}

bool CQtDC::PolyBezier(const CPoint* points, int count)
{
    if (!points || count < 4 || (count - 1) % 3)
        return false;
    const std::vector<CPoint> device = ToDevice(*m_impl, points, count);
    if (m_impl->inPath) {
        m_impl->path.moveTo(QPointF(device[0].x, device[0].y));
        for (size_t i = 1; i + 2 < device.size(); i += 3)
            m_impl->path.cubicTo(QPointF(device[i].x, device[i].y), QPointF(device[i + 1].x, device[i + 1].y),
                                 QPointF(device[i + 2].x, device[i + 2].y));
        return true;
    }
    if (!m_surface->IsReady())
        return false;
    // Curves keep their last point, unlike lines.
    std::vector<CPoint> flat = FlattenBezier(device);
    StrokeDevice(*m_surface, *m_impl, flat, false);
    if (m_impl->PenIsThin() && flat.size() >= 2) {
        m_impl->dashPos = 0;
        platform::qt::detail::ThinLine(*m_surface, *m_impl, flat.back(),
                                       CPoint(flat.back().x + 1, flat.back().y));
    }
    return true;
}

bool CQtDC::Polygon(const CPoint* points, int count)
{
    if (!points || count < 2)
        return false;
    const std::vector<CPoint> device = ToDevice(*m_impl, points, count);
    if (m_impl->inPath) {
        m_impl->path.addPath(PolygonPath(device, m_impl->state.fillMode).translated(-kShift, -kShift));
        return true;
    }
    if (!m_surface->IsReady())
        return false;
    FillDevice(*m_surface, *m_impl, m_impl->Brush(), PolygonPath(device, m_impl->state.fillMode));
    // Every edge from its first vertex on, so that all vertices show.
    StrokeDevice(*m_surface, *m_impl, device, true);
    return true;
}

bool CQtDC::PolyPolygon(const CPoint* points, const int* counts, int polygons)
{
    if (!points || !counts || polygons < 1)
        return false;
    QPainterPath fill;
    fill.setFillRule(m_impl->state.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    std::vector<std::vector<CPoint>> outlines;
    int offset = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2)
            return false;
        outlines.push_back(ToDevice(*m_impl, points + offset, counts[i]));
        fill.addPath(PolygonPath(outlines.back(), m_impl->state.fillMode));
        offset += counts[i];
    }
    if (!m_surface->IsReady())
        return false;
    FillDevice(*m_surface, *m_impl, m_impl->Brush(), fill);
    for (const auto& outline : outlines)
        StrokeDevice(*m_surface, *m_impl, outline, true);
    return true;
}

namespace {

// A shape given by its bounding rectangle (right and bottom outside) in device pixels,
// when the mapping keeps axes; else null.
bool DeviceBox(const CQtDC::Impl& impl, const CRect& rect, QRectF& box)
{
    const QTransform t = impl.ToDevice();
    if (t.m12() != 0 || t.m21() != 0)
        return false;
    CPoint a = impl.Dev(CPoint(rect.left, rect.top)), b = impl.Dev(CPoint(rect.right, rect.bottom));
    if (a.x > b.x)
        std::swap(a.x, b.x);
    if (a.y > b.y)
        std::swap(a.y, b.y);
    box = QRectF(a.x, a.y, double(b.x) - a.x, double(b.y) - a.y);
    return true;
}

enum class Shape { Rectangle, RoundRect, Ellipse };

} // namespace

static bool DrawShape(Surface& surface, CQtDC::Impl& impl, const CRect& rect, Shape kind, CPoint corner)
{
    QRectF box;
    QPainterPath path;
    const bool axes = DeviceBox(impl, rect, box);
    const double cornerX = corner.x * (axes ? std::abs(impl.ToDevice().m11()) : 1);
    const double cornerY = corner.y * (axes ? std::abs(impl.ToDevice().m22()) : 1);
    // The outline runs through the outer pixels: one less than the box on the right and
    // at the bottom.
    const QRectF outline =
        axes ? QRectF(box.left(), box.top(), std::max(0.0, box.width() - 1), std::max(0.0, box.height() - 1))
             : QRectF(rect.left, rect.top, double(rect.right) - rect.left - 1,
                      double(rect.bottom) - rect.top - 1);
    switch (kind) {
    case Shape::Rectangle:
        path.addRect(outline);
        break;
    case Shape::RoundRect:
        path.addRoundedRect(outline, cornerX / 2, cornerY / 2);
        break;
    case Shape::Ellipse:
        path.addEllipse(outline);
        break;
    }
    if (!axes)
        path = impl.ToDevice().map(path);
    if (impl.inPath) {
        impl.path.addPath(path);
        return true;
    }
    if (!surface.IsReady())
        return false;
    if (axes && (box.width() < 1 || box.height() < 1))
        return true;
    FillDevice(surface, impl, impl.Brush(), path.translated(kShift, kShift));
    if (impl.PenIsNull())
        return true;
    if (impl.PenIsThin() && kind == Shape::Rectangle && axes) {
        const int l = int(outline.left()), t = int(outline.top()), r = int(outline.right()),
                  b = int(outline.bottom());
        StrokeDevice(surface, impl, {{l, t}, {r, t}, {r, b}, {l, b}}, true);
        if (r == l || b == t)
            platform::qt::detail::ThinLine(surface, impl, CPoint(r, b), CPoint(r + 1, b));
        return true;
    }
    QPen pen = impl.ToQPen();
    // A one-pixel outline through pixel centres.
    const double shift = impl.PenIsThin() ? 0.5 : kShift;
    PaintShape(surface, impl.state, path.translated(shift, shift), pen, Qt::NoBrush, impl.PenSource());
    return true;
}

bool CQtDC::Rectangle(const CRect& rect)
{
    return DrawShape(*m_surface, *m_impl, rect, Shape::Rectangle, CPoint());
}

bool CQtDC::RoundRect(const CRect& rect, CPoint ellipse)
{
    return DrawShape(*m_surface, *m_impl, rect, Shape::RoundRect, ellipse);
}

bool CQtDC::Ellipse(const CRect& rect)
{
    return DrawShape(*m_surface, *m_impl, rect, Shape::Ellipse, CPoint());
}

void CQtDC::FillRect(const CRect& rect, CBrush* brush)
{
    if (!brush || !m_surface->IsReady())
        return;
    const CPoint corners[4] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    std::vector<CPoint> device = ToDevice(*m_impl, corners, 4);
    QPainterPath path;
    path.moveTo(device[0].x, device[0].y);
    for (int i = 1; i < 4; ++i)
        path.lineTo(device[size_t(i)].x, device[size_t(i)].y);
    path.closeSubpath();
    // Fills ignore the mix mode of pens.
    DCState copy = m_impl->state;
    copy.rop2 = R2_COPYPEN;
    if (brush->IsHollow())
        return;
    PaintShape(*m_surface, copy, path.translated(kShift, kShift), QPen(Qt::NoPen), m_impl->ToQBrush(*brush),
               m_impl->BrushSource(*brush));
}

void CQtDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    CBrush brush(color);
    FillRect(rect, &brush);
    m_impl->state.bkColor = color & 0xFFFFFF;
}

void CQtDC::FrameRect(const CRect& rect, CBrush* brush)
{
    if (!brush || rect.IsRectEmpty())
        return;
    FillRect(CRect(rect.left, rect.top, rect.right, rect.top + 1), brush);
    FillRect(CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), brush);
    FillRect(CRect(rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1), brush);
    FillRect(CRect(rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1), brush);
}

namespace {

// Inverts the device pixels of the area where `pattern` says so.
template <class Pattern>
void InvertArea(Surface& surface, const DCState& state, const QRect& area, Pattern pattern)
{
    RasterTarget targets[2];
    const QRect rect = area & platform::qt::detail::ClipBounds(surface, state);
    if (rect.isEmpty())
        return;
    const int n = platform::qt::detail::RasterTargets(surface, rect, targets);
    for (int t = 0; t < n; ++t) {
        QImage& image = *targets[t].image;
        const QRect local = rect.translated(-targets[t].origin) & image.rect();
        for (int y = local.top(); y <= local.bottom(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = local.left(); x <= local.right(); ++x) {
                const int dx = x + targets[t].origin.x(), dy = y + targets[t].origin.y();
                if (pattern(dx, dy) && platform::qt::detail::InClip(state, dx, dy))
                    row[x] ^= 0x00FFFFFFu;
            }
        }
    }
}

} // namespace

void CQtDC::DrawFocusRect(const CRect& rect)
{
    if (!m_surface->IsReady() || rect.IsRectEmpty())
        return;
    CRect d = rect;
    LPtoDP(d);
    const QRect area(QPoint(std::min(d.left, d.right), std::min(d.top, d.bottom)),
                     QPoint(std::max(d.left, d.right) - 1, std::max(d.top, d.bottom) - 1));
    // Every other pixel of the outline, the dots on the device origin.
    InvertArea(*m_surface, m_impl->state, area, [&](int x, int y) {
        const bool edge = x == area.left() || x == area.right() || y == area.top() || y == area.bottom();
        return edge && ((x + y) & 1) == 0;
    });
}

void CQtDC::DrawDragRect(const CRect& rect, CSize size, const CRect* last, CSize lastSize)
{
    if (!m_surface->IsReady())
        return;
    auto frame = [&](const CRect& r, CSize s) {
        CRect d = r;
        LPtoDP(d);
        const QRect area(QPoint(std::min(d.left, d.right), std::min(d.top, d.bottom)),
                         QPoint(std::max(d.left, d.right) - 1, std::max(d.top, d.bottom) - 1));
        InvertArea(*m_surface, m_impl->state, area, [&](int x, int y) {
            const bool edge = x < area.left() + s.cx || x > area.right() - s.cx || y < area.top() + s.cy ||
                              y > area.bottom() - s.cy;
            // The half-tone pattern: a chequerboard on the device origin.
            return edge && ((x + y) & 1) == 0;
        });
    };
    if (last)
        frame(*last, lastSize);
    frame(rect, size);
}

COLORREF CQtDC::SetPixel(CPoint point, COLORREF color)
{
    const CPoint d = m_impl->Dev(point);
    RasterTarget targets[2];
    if (!platform::qt::detail::ClipBounds(*m_surface, m_impl->state).contains(d.x, d.y) ||
        !platform::qt::detail::InClip(m_impl->state, d.x, d.y))
        return CLR_INVALID;
    const int n = platform::qt::detail::RasterTargets(*m_surface, QRect(d.x, d.y, 1, 1), targets);
    for (int t = 0; t < n; ++t) {
        QImage& image = *targets[t].image;
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(d.y - targets[t].origin.y()));
        row[d.x - targets[t].origin.x()] = ToPixel(color);
    }
    return n ? color & 0xFFFFFF : CLR_INVALID;
}

COLORREF CQtDC::GetPixel(CPoint point) const
{
    const CPoint d = m_impl->Dev(point);
    if (!m_surface->image || !m_surface->image->valid(d.x, d.y))
        return CLR_INVALID;
    return platform::qt::detail::ToColorRef(m_surface->image->pixel(d.x, d.y));
}

bool CQtDC::BeginPath()
{
    m_impl->inPath = true;
    m_impl->pathDone = false;
    m_impl->path = QPainterPath();
    m_impl->path.moveTo(m_impl->DevF(m_impl->state.position));
    return true;
}

bool CQtDC::EndPath()
{
    if (!m_impl->inPath)
        return false;
    m_impl->inPath = false;
    m_impl->pathDone = true;
    return true;
}

bool CQtDC::AbortPath()
{
    m_impl->inPath = false;
    m_impl->pathDone = false;
    m_impl->path = QPainterPath();
    return true;
}

namespace {

bool UsePath(Surface& surface, CQtDC::Impl& impl, bool fill, bool stroke)
{
    if (!impl.pathDone || !surface.IsReady())
        return false;
    QPainterPath path = impl.path;
    path.setFillRule(impl.state.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    impl.pathDone = false;
    impl.path = QPainterPath();
    if (fill)
        FillDevice(surface, impl, impl.Brush(), path.translated(kShift, kShift));
    if (stroke && !impl.PenIsNull())
        PaintShape(surface, impl.state, path.translated(kShift, kShift), impl.ToQPen(), Qt::NoBrush,
                   impl.PenSource());
    return true;
}

} // namespace

bool CQtDC::StrokePath()
{
    return UsePath(*m_surface, *m_impl, false, true);
}

bool CQtDC::FillPath()
{
    return UsePath(*m_surface, *m_impl, true, false);
}

bool CQtDC::StrokeAndFillPath()
{
    return UsePath(*m_surface, *m_impl, true, true);
}
