// Lines, shapes and paths of CQtDC.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include <QPainter>
#include <QPainterPath>

#include "platform/qt/QtDC.h"
#include "platform/qt/detail/DCImpl.h"
#include "platform/qt/detail/LineSteps.h"
#include "platform/qt/detail/PenRegion.h"
#include "platform/qt/detail/PixelStamp.h"
#include "platform/qt/detail/Pixels.h"

using platform::qt::detail::DCState;
using platform::qt::detail::PaintShape;
using platform::qt::detail::PixelSet;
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

} // namespace

using platform::qt::detail::StrokeDevice;

namespace {

// The shape must be in device pixels and already moved by kShift. Outlines are drawn apart from
// this, so the painter gets no pen. The raster operation comes from the state in `impl`.
void FillDevice(Surface& surface, CQtDC::Impl& impl, const CBrush& brush, const QPainterPath& shape)
{
    if (brush.IsHollow())
        return;
    PaintShape(surface, impl.state, shape, QPen(Qt::NoPen), impl.ToQBrush(brush), impl.BrushSource(brush));
}

// The pixels of `fill` (device pixels) in the brush, leaving out those of the outlines so
// that raster operations which read the destination meet each pixel once; then the
// outlines.
void FillThenOutline(Surface& surface, CQtDC::Impl& impl, PixelSet& fill,
                     const std::vector<std::vector<CPoint>>& outlines)
{
    const DCState& s = impl.state;
    if (!impl.Brush().IsHollow() && !fill.Empty()) {
        if (!impl.PenIsNull()) {
            // Built over the same area as the fill, so that the two sets line up when one is taken
            // from the other.
            PixelSet pen(fill.Area());
            for (const auto& outline : outlines)
                platform::qt::detail::AddOutline(pen, impl, outline, true);
            // Under R2_XORPEN, for example, a border pixel left in the fill would be combined
            // twice, once with the brush and once with the pen.
            fill.Remove(pen);
        }
        platform::qt::detail::ApplyCoverage(surface, s, fill.Mask(), fill.Area().topLeft(),
                                            impl.BrushSource(impl.Brush()), s.rop2);
    }
    // This runs for a hollow brush or an empty fill too, as the outline does not depend on the
    // fill. Callers that have no pen may pass an empty list.
    for (const auto& outline : outlines)
        StrokeDevice(surface, impl, outline, true);
}

// A polygon's fill under a raster operation that reads the destination: without the
// outline's pixels.
bool FillExclusive(Surface& surface, CQtDC::Impl& impl, const QPainterPath& shape,
                   const std::vector<std::vector<CPoint>>& outlines)
{
    // False means that nothing was drawn and the caller must fill and outline in the usual way.
    // R2_COPYPEN puts its source over whatever is there and R2_NOP changes nothing, so an overlap
    // of fill and outline does no harm under either. Without a pen or a brush there is no overlap
    // at all.
    const DCState& s = impl.state;
    if (s.rop2 == R2_COPYPEN || s.rop2 == R2_NOP || !surface.image || surface.printer || impl.PenIsNull() ||
        impl.Brush().IsHollow())
        return false;
    // One list of all the vertices, used just to find a single area for all the polygons; the
    // outlines themselves stay separate for stroking.
    std::vector<CPoint> all;
    for (const auto& outline : outlines)
        all.insert(all.end(), outline.begin(), outline.end());
    PixelSet fill(platform::qt::detail::OutlineArea(surface, impl, all));
    if (!fill.Empty()) {
        // The painter lives in this block alone, so it has finished with the mask before
        // FillThenOutline changes and reads it.
        QPainter m(&fill.Mask());
        // The mask's pixel (0, 0) stands for the top left of the area, while the shape is in
        // device pixels.
        m.translate(-fill.Area().topLeft());
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::black);
        m.drawPath(shape);
    }
    FillThenOutline(surface, impl, fill, outlines);
    return true;
}

// Maps logical points to whole device pixels, keeping their order. A count of zero or less gives
// an empty list.
std::vector<CPoint> ToDevice(const CQtDC::Impl& impl, const CPoint* points, int count)
{
    std::vector<CPoint> out(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = impl.Dev(points[i]);
    return out;
}

// Closed path of one polygon, with kShift already in it. An empty list gives an empty path that
// still has its fill rule.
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
    // Needs at least one point. PolyBezier ensures this by refusing counts below four.
    QPainterPath path(QPointF(points[0].x, points[0].y));
    // Each curve takes two control points and an end point, and starts where the one before it
    // ended. With 7 points, i is 1 and then 4.
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(QPointF(points[i].x, points[i].y), QPointF(points[i + 1].x, points[i + 1].y),
                     QPointF(points[i + 2].x, points[i + 2].y));
    std::vector<CPoint> out;
    // Qt breaks the curves into short straight pieces here; rounding then brings their ends back
    // to whole pixels.
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (const QPointF& p : polygon) {
            const CPoint c(int(std::lround(p.x())), int(std::lround(p.y())));
            // Neighbouring pieces often round to the same pixel. Dropping the repeats keeps steps
            // without length out of the stroke.
            if (out.empty() || !(out.back() == c))
                out.push_back(c);
        }
    }
    // The run must end exactly on the given end point, since PolyBezier draws that pixel
    // separately. This also yields one point when the path gave no polygon.
    if (out.empty() || !(out.back() == points.back()))
        out.push_back(points.back());
    return out;
}

// Within this the painter that fills treats every whole-pixel place alike.
constexpr int kStampMaxPlace = 16384;

// Draws a shape through its stamp (see PixelStamp.h): `reach` holds every device pixel
// the shape may draw, and `draw` draws it with its device coordinates less `shift`.
// `shape` tells shapes apart under one pen and brush. False when the shape is not one
// to stamp, having drawn nothing.
bool DrawStamped(Surface& surface, CQtDC::Impl& impl, const std::vector<int64_t>& shape, const QRect& reach,
                 const std::function<void(Surface&, CQtDC::Impl&, QPoint)>& draw)
{
    using platform::qt::detail::PutKey;
    const CPen& pen = impl.Pen();
    const CBrush& brush = impl.Brush();
    // Dashed and other styled pens are left to direct drawing.
    const bool penPlain =
        pen.GetStyle() == PS_NULL || (pen.GetStyle() == PS_SOLID && pen.GetUserStyle().empty());
    // Hatches and patterns lie on the device origin.
    if (!platform::qt::detail::CanStamp(surface, impl.state) || !penPlain ||
        !(brush.IsHollow() || brush.GetStyle() == BS_SOLID) || reach.left() < 0 || reach.top() < 0 ||
        reach.right() >= kStampMaxPlace || reach.bottom() >= kStampMaxPlace)
        return false;
    // Colours are compared as the pixels they end up as, and the same two values are handed to
    // DrawStamp below.
    const uint32_t penPixel = ToPixel(impl.PenColor());
    const uint32_t brushPixel = ToPixel(brush.IsDcBrush() ? impl.state.dcBrushColor : brush.GetColor());
    // Made again for every shape: the buffer keeps its room.
    thread_local std::string key;
    // Without this the values of the previous shape would stay in front of the new ones.
    key.clear();
    // The key must hold everything that changes the pixels of the shape: size, pen, brush, fill
    // mode and the caller's own numbers. Whatever new setting affects the drawing has to be added
    // here, or a stamp made under another setting would be used. The position is left out on
    // purpose, so that one stamp serves the shape wherever it lies.
    PutKey(key, reach.width());
    PutKey(key, reach.height());
    PutKey(key, pen.GetFullStyle());
    PutKey(key, pen.IsExtended());
    PutKey(key, impl.PenDeviceWidth());
    PutKey(key, impl.PenIsThin());
    // A pixel is an unsigned 32-bit value widened to 64 bits, so it cannot be -1. A null pen is
    // therefore never mixed up with a colour, and its own colour does not split the stamps. The
    // hollow brush below works the same way.
    PutKey(key, pen.GetStyle() == PS_NULL ? -1 : int64_t{penPixel});
    PutKey(key, brush.IsHollow() ? -1 : int64_t{brushPixel});
    PutKey(key, impl.state.fillMode);
    for (const int64_t v : shape)
        PutKey(key, v);
    // Draws the shape on a scratch surface with the corner of `reach` at (0, 0). It works on a
    // copy of `impl` without the clip, because the clip of this one call must not be baked into a
    // stamp that later calls share. The real state goes to Lay instead.
    const auto make = [&](Surface& scratch) {
        CQtDC::Impl plain = impl;
        plain.state.clipped = false;
        plain.state.clip = QRegion();
        draw(scratch, plain, reach.topLeft());
    };
    const platform::qt::detail::PixelStamp* stamp = platform::qt::detail::FindStamp(key, [&] {
        return platform::qt::detail::DrawStamp(reach.size(), QPoint(), {penPixel, brushPixel}, make);
    });
    // Nothing has reached the surface yet, so the caller can still draw the shape directly.
    if (!stamp)
        return false;
    stamp->Lay(surface, impl.state, reach.topLeft());
    return true;
}

// Every device pixel a polygon's fill and outline may draw.
QRect PolygonReach(const CQtDC::Impl& impl, const std::vector<CPoint>& points)
{
    // An empty rectangle means that the polygon has no points or is too large for a stamp; Polygon
    // then draws directly. Otherwise the box of the vertices grows by the reach of the pen. A
    // QRect made of two points includes both: with x from 10 to 20 and a reach of 1 it runs from 9
    // to 22, 14 pixels wide.
    const int64_t reach = platform::qt::detail::PenReach(impl);
    const platform::qt::detail::PointBox box = platform::qt::detail::BoxOf(points);
    if (points.empty() || box.right - box.left > platform::qt::detail::kStampMaxSide ||
        box.bottom - box.top > platform::qt::detail::kStampMaxSide)
        return QRect();
    // The fill may take the pixel right and below the last point.
    return QRect(QPoint(int(box.left - reach), int(box.top - reach)),
                 QPoint(int(box.right + reach + 1), int(box.bottom + reach + 1)));
}

} // namespace

bool CQtDC::LineTo(CPoint point)
{
    // The start is saved before the position moves. The position moves even if the surface turns
    // out not to be ready, so a chain of LineTo calls stays in step.
    const CPoint from = m_impl->state.position;
    m_impl->state.position = point;
    if (m_impl->inPath) {
        // Paths are kept in device coordinates, mapped when the point is added. A later change of
        // the mapping does not move what is already recorded.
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
    // A single point makes no line and is refused. The current position is neither used nor
    // changed here, unlike in PolylineTo.
    if (!points || count < 2)
        return false;
    if (m_impl->inPath) {
        // Begins a new part of the path, so that no line joins it to what was recorded before.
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
    // The line starts at the current position, which has to be copied before it is set to the last
    // point given. Both are logical, and ToDevice maps the whole list later.
    std::vector<CPoint> all(1, m_impl->state.position);
    all.insert(all.end(), points, points + count);
    m_impl->state.position = points[count - 1];
    if (m_impl->inPath) {
        // There is no moveTo here, as the lines continue from the last point of the path.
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
    // Valid counts are 4, 7, 10 and so on: one start and three points for each curve. With 6
    // points, 5 % 3 leaves 2 and the call fails before anything is drawn or recorded.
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
    // A one-pixel step to the right covers the end point alone, because a line leaves out its own
    // last pixel. When all points fell on one pixel there is no run to complete.
    if (m_impl->PenIsThin() && flat.size() >= 2) {
        // The end pixel begins the dash pattern anew instead of taking it up where the curve left
        // off.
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
        // PolygonPath adds kShift, but a recorded path is kept without it, since UsePath adds it
        // when the path is drawn. Leaving it in would move the polygon twice.
        m_impl->path.addPath(PolygonPath(device, m_impl->state.fillMode).translated(-kShift, -kShift));
        return true;
    }
    if (!m_surface->IsReady())
        return false;
    // Only a raster operation that reads the destination fills apart (the path is dear).
    if (m_impl->state.rop2 != R2_COPYPEN &&
        FillExclusive(*m_surface, *m_impl, PolygonPath(device, m_impl->state.fillMode), {device}))
        return true;
    // Serves both routes below: the stamp passes the corner of its reach as `shift`, direct
    // drawing passes zero. It must use the surface and `impl` it is given, not the members, or a
    // stamp would be drawn straight on the target.
    const auto polygon = [&device](Surface& surface, Impl& impl, QPoint shift) {
        std::vector<CPoint> moved = device;
        for (CPoint& p : moved)
            p = CPoint(p.x - shift.x(), p.y - shift.y());
        FillDevice(surface, impl, impl.Brush(), PolygonPath(moved, impl.state.fillMode));
        // Every edge from its first vertex on, so that all vertices show.
        StrokeDevice(surface, impl, moved, true);
    };
    const QRect reach = PolygonReach(*m_impl, device);
    if (!reach.isEmpty()) {
        // The leading 1 keeps polygons apart from the shapes of DrawShape, which start with 2.
        // Vertices are taken relative to the reach, so the same polygon elsewhere gives the same
        // numbers: (10, 10) with a reach starting at 9 gives 1, 1.
        std::vector<int64_t> shape{1};
        for (const CPoint& p : device) {
            shape.push_back(p.x - reach.left());
            shape.push_back(p.y - reach.top());
        }
        if (DrawStamped(*m_surface, *m_impl, shape, reach, polygon))
            return true;
    }
    polygon(*m_surface, *m_impl, QPoint());
    return true;
}

bool CQtDC::PolyPolygon(const CPoint* points, const int* counts, int polygons)
{
    if (!points || !counts || polygons < 1)
        return false;
    QPainterPath fill;
    // All polygons go into one path, so the fill rule works across them. In the alternate mode a
    // polygon inside another leaves a hole, which separate fills would not.
    fill.setFillRule(m_impl->state.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    std::vector<std::vector<CPoint>> outlines;
    int offset = 0;
    for (int i = 0; i < polygons; ++i) {
        // All the counts are checked while the path is built and before any drawing, so a bad one
        // leaves the surface untouched.
        if (counts[i] < 2)
            return false;
        outlines.push_back(ToDevice(*m_impl, points + offset, counts[i]));
        fill.addPath(PolygonPath(outlines.back(), m_impl->state.fillMode));
        // The points of all polygons lie one after another in a single array.
        offset += counts[i];
    }
    if (!m_surface->IsReady())
        return false;
    if (FillExclusive(*m_surface, *m_impl, fill, outlines))
        return true;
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
    // Under a rotation or a shear the result is no longer an upright box. `box` is left as it was
    // and must not be read then.
    if (t.m12() != 0 || t.m21() != 0)
        return false;
    CPoint a = impl.Dev(CPoint(rect.left, rect.top)), b = impl.Dev(CPoint(rect.right, rect.bottom));
    // A mapping that mirrors an axis, such as y pointing up, swaps the sides. Ordering them keeps
    // the width and height from being negative.
    if (a.x > b.x)
        std::swap(a.x, b.x);
    if (a.y > b.y)
        std::swap(a.y, b.y);
    // Widened before the subtraction, so that far apart corners do not overflow an int.
    box = QRectF(a.x, a.y, double(b.x) - a.x, double(b.y) - a.y);
    return true;
}

// Selects the path that DrawShape builds and the corner size it passes on: none for a rectangle,
// the whole box for an ellipse.
enum class Shape { Rectangle, RoundRect, Ellipse };

// A rectangle, a rounded one (corners cornerX x cornerY) or an ellipse in the device box
// (right and bottom outside) on an image, as the graphics interface draws them: outlines
// from the top right corner, or the right end of the middle row, counter-clockwise; round
// parts from pixels mirrored about both axes; the fill inside the outline, a pixel
// smaller at the right and bottom without a pen; corners of up to two pixels across
// square.
bool DrawPixelShape(Surface& surface, CQtDC::Impl& impl, const QRect& box, int cornerX, int cornerY)
{
    // The right and bottom sides are worked out from the size, because QRect::right() and bottom()
    // name the last pixel inside, one less than needed here.
    const int l = box.left(), t = box.top(), r = box.left() + box.width(), b = box.top() + box.height();
    // An ellipse arrives as a box whose corners are as large as itself; larger corners of a
    // rounded rectangle are cut down to the same.
    cornerX = std::min(cornerX, box.width());
    cornerY = std::min(cornerY, box.height());
    const bool round = cornerX > 2 && cornerY > 2;
    const std::vector<CPoint> outline =
        round ? platform::qt::detail::RoundRectOutline(l, t, r, b, cornerX, cornerY)
              : std::vector<CPoint>{{r - 1, t}, {l, t}, {l, b - 1}, {r - 1, b - 1}};
    const bool pen = !impl.PenIsNull();
    PixelSet fill(platform::qt::detail::OutlineArea(surface, impl, {{l, t}, {r, b}}));
    if (!impl.Brush().IsHollow()) {
        if (round)
            platform::qt::detail::AddRoundRectRegion(fill, l, t, pen ? r + 1 : r, pen ? b + 1 : b, cornerX,
                                                     cornerY);
        else
            for (int y = t; y < b - 1; ++y)
                fill.AddSpan(y, l, r - 1);
    }
    // Without a pen no outline is passed, and the fill stays whole.
    FillThenOutline(surface, impl, fill,
                    pen ? std::vector<std::vector<CPoint>>{outline} : std::vector<std::vector<CPoint>>{});
    // A box of one pixel: its lines have no length, yet it shows.
    if (pen && impl.PenIsThin() && !round && r - 1 == l && b - 1 == t)
        platform::qt::detail::ThinLine(surface, impl, CPoint(r - 1, b - 1), CPoint(r, b - 1));
    return true;
}

} // namespace

static bool DrawShape(Surface& surface, CQtDC::Impl& impl, const CRect& rect, Shape kind, CPoint corner)
{
    QRectF box;
    QPainterPath path;
    // If the mapping keeps axes, everything below is in device pixels from the start. Otherwise
    // the path is built in logical units and mapped as a whole afterwards, and `box` is not used.
    const bool axes = DeviceBox(impl, rect, box);
    // Corner sizes are logical and must be scaled like the box. The absolute value allows for
    // mirrored axes. The factor is 1 when the whole path is mapped later.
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
        // Qt takes radii, while the corner is given as the full width and height of its ellipse: a
        // corner of 16 has a radius of 8.
        path.addRoundedRect(outline, cornerX / 2, cornerY / 2);
        break;
    case Shape::Ellipse:
        path.addEllipse(outline);
        break;
    }
    if (!axes)
        path = impl.ToDevice().map(path);
    // Recorded without any shift, which UsePath adds later. No surface is needed for this, so it
    // comes before the test for one.
    if (impl.inPath) {
        impl.path.addPath(path);
        return true;
    }
    if (!surface.IsReady())
        return false;
    // A box without width or height shows nothing, yet counts as drawn.
    if (axes && (box.width() < 1 || box.height() < 1))
        return true;
    // Boxes up to a few screens across; larger ones go through the painter.
    constexpr double kLargestPixelShape = 1 << 15;
    if (axes && surface.image && !surface.printer && box.width() <= kLargestPixelShape &&
        box.height() <= kLargestPixelShape) {
        // The box was made from whole device pixels, so nothing is lost by the conversion.
        const QRect device = box.toRect();
        const int cx = kind == Shape::Rectangle ? 0
                       : kind == Shape::Ellipse ? device.width()
                                                : int(std::lround(cornerX));
        const int cy = kind == Shape::Rectangle ? 0
                       : kind == Shape::Ellipse ? device.height()
                                                : int(std::lround(cornerY));
        const int64_t grow = platform::qt::detail::PenReach(impl);
        // The box grown by the reach of the pen, and one pixel more at the right and bottom. A box
        // 20 wide at x = 10 with a reach of 1 gives 23 pixels from x = 9.
        const QRect reach = device.adjusted(int(-grow), int(-grow), int(grow) + 1, int(grow) + 1);
        const auto shape = [&](Surface& target, CQtDC::Impl& plain, QPoint shift) {
            DrawPixelShape(target, plain, device.translated(-shift), cx, cy);
        };
        // The numbers give the kind (2), the place of the box within its reach, its size and its
        // corners. A rectangle, a rounded one and an ellipse need no further mark, since the
        // corner sizes decide which pixels are drawn.
        if (DrawStamped(surface, impl,
                        {2, device.left() - reach.left(), device.top() - reach.top(), device.width(),
                         device.height(), cx, cy},
                        reach, shape))
            return true;
        return DrawPixelShape(surface, impl, device, cx, cy);
    }
    // Reached by printers, surfaces without an image, mappings that turn the axes and very large
    // boxes. The painter fills first, so that the outline lies on top.
    FillDevice(surface, impl, impl.Brush(), path.translated(kShift, kShift));
    if (impl.PenIsNull())
        return true;
    // A thin upright rectangle has whole-pixel corners and can go through the line code, as
    // polygons do.
    if (impl.PenIsThin() && kind == Shape::Rectangle && axes) {
        const int l = int(outline.left()), t = int(outline.top()), r = int(outline.right()),
                  b = int(outline.bottom());
        StrokeDevice(surface, impl, {{l, t}, {r, t}, {r, b}, {l, b}}, true);
        // With a box one pixel wide or high some edges have no length; the extra step makes sure
        // that the corner pixel at (r, b) shows.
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

// `ellipse` is the full width and height of the corner ellipse in logical units, not its radii.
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
    // All four corners are mapped rather than two, so the fill stays right when the mapping turns
    // or shears the rectangle.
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
    // Changed in a copy, so the caller's raster operation is still in force for the next line or
    // shape.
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
    // The background colour stays changed after the call, and it is set even when nothing could be
    // filled. Code that needs the former one must save it first.
    m_impl->state.bkColor = color & 0xFFFFFF;
}

void CQtDC::FrameRect(const CRect& rect, CBrush* brush)
{
    if (!brush || rect.IsRectEmpty())
        return;
    // Four strips one logical unit thick. The side strips leave out the rows of the top and bottom
    // ones: for a rectangle from (0, 0) to (10, 5) these are rows 0 and 4, and the sides take rows
    // 1 to 3.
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
    // Cutting the area to the clip bounds first keeps the loops short; InClip then decides pixel
    // by pixel for clips that are not a plain rectangle.
    const QRect rect = area & platform::qt::detail::ClipBounds(surface, state);
    if (rect.isEmpty())
        return;
    const int n = platform::qt::detail::RasterTargets(surface, rect, targets);
    for (int t = 0; t < n; ++t) {
        QImage& image = *targets[t].image;
        // Each target image has its own origin on the device, so the area is moved into its
        // coordinates and cut to what the image holds.
        const QRect local = rect.translated(-targets[t].origin) & image.rect();
        for (int y = local.top(); y <= local.bottom(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = local.left(); x <= local.right(); ++x) {
                // Back to device coordinates, so that the pattern and the clip agree wherever the
                // image begins.
                const int dx = x + targets[t].origin.x(), dy = y + targets[t].origin.y();
                // The XOR flips the three colour bytes and leaves the top one: 0xFF102030 becomes
                // 0xFFEFDFCF. A second pass over the same pixels brings the first value back,
                // which is how a focus or drag frame is removed.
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
    // Mirrored mappings may swap the sides, hence the minimum and maximum. The second point of a
    // QRect lies inside it, so one is taken off: sides at 10 and 20 give pixels 10 to 19.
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
            // With an area from 10 to 19 and a thickness of 2, columns 10, 11, 18 and 19 belong to
            // the frame. A thickness of zero gives no edge in that direction.
            const bool edge = x < area.left() + s.cx || x > area.right() - s.cx || y < area.top() + s.cy ||
                              y > area.bottom() - s.cy;
            // The half-tone pattern: a chequerboard on the device origin.
            return edge && ((x + y) & 1) == 0;
        });
    };
    // Inverting the last frame again erases it, provided that the rectangle, thickness, mapping
    // and clip are those it was drawn with. Pass null for the first frame of a drag, when there is
    // nothing to erase.
    if (last)
        frame(*last, lastSize);
    frame(rect, size);
}

COLORREF CQtDC::SetPixel(CPoint point, COLORREF color)
{
    const CPoint d = m_impl->Dev(point);
    RasterTarget targets[2];
    // A point outside the bounds or the clip writes nothing. This test also keeps the row and
    // column below within the surface.
    if (!platform::qt::detail::ClipBounds(*m_surface, m_impl->state).contains(d.x, d.y) ||
        !platform::qt::detail::InClip(m_impl->state, d.x, d.y))
        return CLR_INVALID;
    const int n = platform::qt::detail::RasterTargets(*m_surface, QRect(d.x, d.y, 1, 1), targets);
    for (int t = 0; t < n; ++t) {
        QImage& image = *targets[t].image;
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(d.y - targets[t].origin.y()));
        row[d.x - targets[t].origin.x()] = ToPixel(color);
    }
    // Reports the colour asked for, without its top byte, and not a value read back. If there was
    // no target to write to, the result is CLR_INVALID.
    return n ? color & 0xFFFFFF : CLR_INVALID;
}

COLORREF CQtDC::GetPixel(CPoint point) const
{
    const CPoint d = m_impl->Dev(point);
    // Reads need an image that holds the point. The clip is not consulted, so a pixel that
    // SetPixel would refuse can still be read.
    if (!m_surface->image || !m_surface->image->valid(d.x, d.y))
        return CLR_INVALID;
    return platform::qt::detail::ToColorRef(m_surface->image->pixel(d.x, d.y));
}

bool CQtDC::BeginPath()
{
    // Until EndPath or AbortPath, lines and shapes that test `inPath` are recorded instead of
    // drawn. A former path, finished or not, is dropped.
    m_impl->inPath = true;
    m_impl->pathDone = false;
    m_impl->path = QPainterPath();
    // Lets a LineTo right after BeginPath start from the current position.
    m_impl->path.moveTo(m_impl->DevF(m_impl->state.position));
    return true;
}

bool CQtDC::EndPath()
{
    // Fails without an open path, and leaves a path that was already finished as it is.
    if (!m_impl->inPath)
        return false;
    m_impl->inPath = false;
    m_impl->pathDone = true;
    return true;
}

bool CQtDC::AbortPath()
{
    // Drops an open path as well as a finished one, and succeeds when there is neither.
    m_impl->inPath = false;
    m_impl->pathDone = false;
    m_impl->path = QPainterPath();
    return true;
}

namespace {

bool UsePath(Surface& surface, CQtDC::Impl& impl, bool fill, bool stroke)
{
    // The path must have been closed by EndPath. If the surface is not ready, the path is kept for
    // a later try.
    if (!impl.pathDone || !surface.IsReady())
        return false;
    QPainterPath path = impl.path;
    // The fill mode in force now counts, not the one from the time of recording.
    path.setFillRule(impl.state.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    // A path is used up by one call: FillPath followed by StrokePath would fail on the second.
    // StrokeAndFillPath exists for doing both.
    impl.pathDone = false;
    impl.path = QPainterPath();
    // The fill comes first, so that the stroke covers its edge. Recorded paths hold no shift, so
    // kShift is added here for both.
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
