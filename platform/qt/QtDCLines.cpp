// Lines of CQtDC: one-pixel pens stepped over the pixels, wide solid pens as pixel sets,
// and what the painter strokes (pages, dashed wide pens) cut to the page first.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QPainter>
#include <QPainterPath>

#include "platform/qt/QtDC.h"
#include "platform/qt/detail/DCImpl.h"
#include "platform/qt/detail/LineSteps.h"
#include "platform/qt/detail/PenRegion.h"
#include "platform/qt/detail/Pixels.h"

using platform::qt::detail::DCState;
using platform::qt::detail::PaintShape;
using platform::qt::detail::PixelSet;
using platform::qt::detail::Surface;
using platform::qt::detail::ToPixel;

namespace {

// See kShift in QtDCDraw.cpp: where the painter's pixel centres fall on the graphics
// interface's pixel corners.
constexpr double kShift = 0.5 - 1.0 / 32;

// The dashes and gaps of the cosmetic pen styles, in pixels.
struct Dashes {
    // Dash and gap lengths alternate, starting with a dash, so an even index draws and an odd one
    // leaves a gap.
    const int* lengths = nullptr;
    int count = 0;
    // Sum of the lengths. It stays 0 for a solid pen and DashOn divides by it, so callers test
    // `count` first.
    int period = 0;
};

// Styles without a table, PS_SOLID among them, give a count of 0, which callers take as a line
// without gaps. The tables are static because the result only points at them.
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

// Reduces the position to one period, then takes off length after length until it falls inside
// one. With PS_DASHDOT, position 40 becomes 16, then 7 after the 9 and 1 after the 6, which lies
// in the dash of 3: on. The position must not be negative.
bool DashOn(const Dashes& dashes, int position)
{
    int p = position % dashes.period;
    for (int i = 0; i < dashes.count; ++i) {
        if (p < dashes.lengths[i])
            return i % 2 == 0;
        p -= dashes.lengths[i];
    }
    // Not reached with the tables above: p is below the period, which is the sum of the lengths.
    return true;
}

// The part of a-b within `area` for the painter, which loses precision far out: false when
// none; `skipped` is the length cut from a's end.
bool CutForPainter(QPointF& a, QPointF& b, const QRectF& area, double& skipped)
{
    double t0, t1;
    skipped = 0;
    if (!platform::qt::detail::ClipRange(a.x(), a.y(), b.x(), b.y(), area.left(), area.top(), area.right(),
                                         area.bottom(), t0, t1))
        return false;
    const QPointF d = b - a;
    // t0 is the fraction of the line lost before the area. For a line from x = 0 to 100 that
    // enters at 30 it is 0.3, so 30 pixels are skipped; callers shift the dash phase by that much.
    skipped = t0 * std::hypot(d.x(), d.y());
    // Held apart until b is worked out, since both new ends are measured from the old a.
    const QPointF from = a + t0 * d;
    b = a + t1 * d;
    a = from;
    return true;
}

// How far outside the drawable area a point may lie before the painter is given the line
// cut: its fixed-point rasteriser is exact well within this.
constexpr double kPainterReach = 1 << 14;

} // namespace

namespace platform::qt::detail {

// Cap and join come from the pen only when it is geometric; a cosmetic pen keeps the defaults of
// WidePen.
WidePen CQtDCWidePen(const CQtDC::Impl& impl)
{
    WidePen pen;
    pen.width = impl.PenDeviceWidth();
    const CPen& p = impl.Pen();
    if (p.IsGeometric()) {
        pen.endCap = p.GetFullStyle() & PS_ENDCAP_MASK;
        pen.join = p.GetFullStyle() & PS_JOIN_MASK;
    }
    return pen;
}

// A line of the selected one-pixel pen from a up to, not including, b (device pixels).
void ThinLine(Surface& surface, CQtDC::Impl& impl, CPoint a, CPoint b)
{
    const DCState& s = impl.state;
    if (impl.PenIsNull() || s.rop2 == R2_NOP)
        return;
    const Dashes dashes = CosmeticDashes(impl.Pen().GetStyle());
    if (surface.printer) {
        QPointF from(a.x + kShift, a.y + kShift), to(b.x + kShift, b.y + kShift);
        double skipped = 0;
        // The two-pixel margin puts the cut ends outside the clip bounds, where they don't show.
        const QRectF page = QRectF(ClipBounds(surface, s)).adjusted(-2, -2, 2, 2);
        if (!page.contains(from) || !page.contains(to)) {
            if (!CutForPainter(from, to, page, skipped))
                return;
        }
        QPainterPath line(from);
        line.lineTo(to);
        // A flat cap adds nothing beyond b, in keeping with the end point being left out.
        QPen pen(ToQColor(impl.PenColor()), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (dashes.count) {
            // Gaps in the background colour first, under the dashes.
            if (s.bkMode == OPAQUE) {
                QPen back = pen;
                back.setColor(ToQColor(s.bkColor));
                PaintShape(surface, s, line, back, Qt::NoBrush, impl.PenSource());
            }
            // Qt counts dash patterns in pen widths; at width 1 these are the pixel lengths
            // unchanged.
            QList<qreal> pattern;
            for (int i = 0; i < dashes.count; ++i)
                pattern.append(dashes.lengths[i]);
            pen.setDashPattern(pattern);
            // Starts the pattern where the uncut line would have been: with 50 pixels skipped and
            // a period of 24 the offset is 2.
            pen.setDashOffset(std::fmod(skipped, double(dashes.period)));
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
    // Formats other than RGB32 keep the alpha byte already in the bitmap; drawing changes just the
    // colour bytes.
    const bool keepAlpha = image.format() != QImage::Format_RGB32;
    const uint32_t pen = ToPixel(impl.PenColor());
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // A clip of one rectangle is left to the test against `bounds`; several rectangles need a test
    // at each pixel.
    const bool complexClip = s.clipped && s.clip.rectCount() > 1;
    if (!dashes.count && s.rop2 == R2_COPYPEN && !complexClip) {
        // The common case, a solid line.
        const uint32_t value = keepAlpha ? (pen & 0x00FFFFFFu) : pen;
        // With a mask of 0 the RGB32 pixel is replaced whole; otherwise the old alpha is merged
        // into a value whose top byte was cleared.
        const uint32_t alphaMask = keepAlpha ? 0xFF000000u : 0;
        // A rectangle holding both ends holds every pixel between them, so this walk can write
        // without a test for each pixel.
        if (bounds.contains(a.x, a.y) && bounds.contains(b.x, b.y)) {
            WalkLine(a, b, [&](int x, int y) {
                auto* pixel = reinterpret_cast<uint32_t*>(bits + y * stride) + x;
                *pixel = value | (*pixel & alphaMask);
            });
            return;
        }
        WalkLineIn(a, b, false, bounds, [&](int x, int y, int64_t) {
            if (bounds.contains(x, y)) {
                auto* pixel = reinterpret_cast<uint32_t*>(bits + y * stride) + x;
                *pixel = value | (*pixel & alphaMask);
            }
        });
        return;
    }
    // The dash pattern runs on over the lines of one call; every period divides 24.
    const int dashStart = impl.dashPos;
    // One step per pixel along the longer axis: (0,0) to (30,10) takes 30. Widened to 64 bits
    // because the difference of two far-apart coordinates can overflow an int.
    const int64_t steps = std::max(std::abs(int64_t{b.x} - a.x), std::abs(int64_t{b.y} - a.y));
    // Advances by the full length, clipped parts included, so the next line's dashes don't depend
    // on the clip. From 20, a line of 30 steps leads to 26, kept as 2. The old value was saved
    // first for this line.
    impl.dashPos = int((impl.dashPos + steps % 24) % 24);
    const uint32_t back = ToPixel(s.bkColor);
    const bool opaqueGaps = s.bkMode == OPAQUE;
    const int rop = s.rop2;
    WalkLineIn(a, b, false, bounds, [&](int px, int py, int64_t step) {
        if (bounds.contains(px, py) && (!complexClip || s.clip.contains(QPoint(px, py)))) {
            const bool on = !dashes.count || DashOn(dashes, int((dashStart + step % 24) % 24));
            // In transparent mode a gap leaves the bitmap as it is; in opaque mode it gets the
            // background colour, through the same raster operation as the dashes.
            if (on || opaqueGaps) {
                auto* pixel = reinterpret_cast<uint32_t*>(bits + py * stride) + px;
                const uint32_t color = on ? pen : back;
                const uint32_t result = rop == R2_COPYPEN ? color : Rop2(rop, color, *pixel);
                *pixel = keepAlpha ? (result & 0x00FFFFFFu) | (*pixel & 0xFF000000u) : (result | 0xFF000000u);
            }
        }
    });
}

// Picks the pens that StrokeDevice draws as pixel sets on a bitmap. Wide geometric pens with
// dashes fail the test and go to the painter.
bool PenIsSolidWide(const CQtDC::Impl& impl)
{
    if (impl.PenIsNull() || impl.PenIsThin())
        return false;
    const CPen& pen = impl.Pen();
    // Cosmetic styles wider than a pixel draw solid.
    return !pen.IsGeometric() || pen.GetStyle() == PS_SOLID;
}

// The box is 64-bit so that a pen's reach can be added at the far ends of the int range without
// overflow.
PointBox BoxOf(const std::vector<CPoint>& points)
{
    PointBox box;
    for (const CPoint& p : points) {
        box.left = std::min<int64_t>(box.left, p.x);
        box.top = std::min<int64_t>(box.top, p.y);
        box.right = std::max<int64_t>(box.right, p.x);
        box.bottom = std::max<int64_t>(box.bottom, p.y);
    }
    return box;
}

// How far the pen may mark beyond its points, for sizing areas. A wide pen of 5 with round joins
// gives 5 + 2 = 7; a miter join multiplies the width by the miter limit first.
int64_t PenReach(const CQtDC::Impl& impl)
{
    return impl.PenIsThin() ? 1 : WidePenReach(CQtDCWidePen(impl));
}

// The points' box grown by the pen's reach and cut to the clip bounds, or an empty rectangle when
// nothing can show. Callers size their pixel sets by it, so its size is bounded by the clip and
// not by the coordinates.
QRect OutlineArea(const Surface& surface, const CQtDC::Impl& impl, const std::vector<CPoint>& points)
{
    const int64_t reach = PenReach(impl);
    const PointBox box = BoxOf(points);
    const QRect bounds = ClipBounds(surface, impl.state);
    if (points.empty() || bounds.isEmpty())
        return QRect();
    const int64_t l = std::max<int64_t>(box.left - reach, bounds.left());
    const int64_t t = std::max<int64_t>(box.top - reach, bounds.top());
    const int64_t r = std::min<int64_t>(box.right + reach, bounds.right());
    const int64_t b = std::min<int64_t>(box.bottom + reach, bounds.bottom());
    if (l > r || t > b)
        return QRect();
    // The cut to `bounds` makes the narrowing to int lossless. Both corners are inclusive, as
    // QRect takes them.
    return QRect(QPoint(int(l), int(t)), QPoint(int(r), int(b)));
}

// Collects the pixels the outline would cover, without drawing. The dash phase is a local that
// follows the same steps as ThinLine, so `impl.dashPos` is left alone.
void AddOutline(PixelSet& set, CQtDC::Impl& impl, const std::vector<CPoint>& points, bool closed)
{
    if (points.size() < 2 || impl.PenIsNull())
        return;
    if (!impl.PenIsThin()) {
        // Dashed wide pens count as solid here: only the fill under them is left out.
        AddWidePolyline(set, points, closed, CQtDCWidePen(impl));
        return;
    }
    const Dashes dashes = CosmeticDashes(impl.Pen().GetStyle());
    const bool opaqueGaps = impl.state.bkMode == OPAQUE;
    int dashPos = 0;
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const CPoint a = points[i], b = points[(i + 1) % points.size()];
        const int start = dashPos;
        WalkLineIn(a, b, false, set.Area(), [&](int x, int y, int64_t step) {
            // Opaque gaps belong to the outline too, because ThinLine paints them in the
            // background colour.
            if (opaqueGaps || !dashes.count || DashOn(dashes, int((start + step % 24) % 24)))
                set.AddPixel(x, y);
        });
        const int64_t steps = std::max(std::abs(int64_t{b.x} - a.x), std::abs(int64_t{b.y} - a.y));
        dashPos = int((dashPos + steps % 24) % 24);
    }
}

// A polyline in device pixels with the selected pen.
void StrokeDevice(Surface& surface, CQtDC::Impl& impl, const std::vector<CPoint>& points, bool closed)
{
    if (points.size() < 2 || impl.PenIsNull() || impl.state.rop2 == R2_NOP)
        return;
    // Each polyline begins with a full dash; from here ThinLine carries the phase from segment to
    // segment.
    impl.dashPos = 0;
    if (impl.PenIsThin()) {
        // Each line leaves out its end and the next one starts there, so a shared corner is drawn
        // once. Under R2_XORPEN a second drawing would undo the first. The last point of an open
        // polyline stays undrawn.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            ThinLine(surface, impl, points[i], points[i + 1]);
        if (closed)
            ThinLine(surface, impl, points.back(), points.front());
        return;
    }
    const DCState& s = impl.state;
    if (surface.image && !surface.printer && PenIsSolidWide(impl)) {
        const QRect area = OutlineArea(surface, impl, points);
        if (area.isEmpty())
            return;
        const bool complexClip = s.clipped && s.clip.rectCount() > 1;
        // When copying, overlapping segments and joins just write the same colour again, so they
        // can go straight into the bitmap. Other raster operations need the whole mask first, so
        // that each pixel is combined once.
        if (s.rop2 == R2_COPYPEN && !complexClip) {
            PixelSet direct(area, surface.image, ToPixel(impl.PenColor()));
            AddWidePolyline(direct, points, closed, CQtDCWidePen(impl));
        } else {
            PixelSet mask(area);
            AddWidePolyline(mask, points, closed, CQtDCWidePen(impl));
            ApplyCoverage(surface, s, mask.Mask(), area.topLeft(), impl.PenSource(), s.rop2);
        }
        return;
    }
    QPen pen = impl.ToQPen();
    // Repeating the first point lets the loops over `all` treat the closing segment like the
    // others.
    std::vector<CPoint> all = points;
    if (closed)
        all.push_back(points.front());
    // Points far outside: the painter gets the lines cut to the page in floating point,
    // each cut piece with the dash phase it had.
    const QRectF near =
        QRectF(ClipBounds(surface, s)).adjusted(-kPainterReach, -kPainterReach, kPainterReach, kPainterReach);
    const bool far = std::any_of(all.begin(), all.end(),
                                 [&](const CPoint& p) { return !near.contains(QPointF(p.x, p.y)); });
    if (far) {
        // The page is widened by the pen's reach so that the ends made by cutting, with their
        // caps, fall outside what is shown.
        const double reach = double(WidePenReach(CQtDCWidePen(impl)));
        const QRectF page = QRectF(ClipBounds(surface, s)).adjusted(-reach, -reach, reach, reach);
        // Divisor for the dash offset, which Qt counts in pen widths: 300 pixels along plus 60
        // skipped at width 10 give 36.
        const double width = std::max(1.0, pen.widthF());
        double along = 0;
        QPainterPath piece;
        auto flush = [&] {
            if (!piece.isEmpty())
                PaintShape(surface, s, piece, pen, Qt::NoBrush, impl.PenSource());
            piece = QPainterPath();
        };
        for (size_t i = 0; i + 1 < all.size(); ++i) {
            QPointF a(all[i].x, all[i].y), b(all[i + 1].x, all[i + 1].y);
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            const QPointF start = a, end = b;
            double skipped = 0;
            const bool inside = CutForPainter(a, b, page, skipped);
            if (inside) {
                // A start moved by the cut, or no open piece, begins a new path; otherwise the
                // segment joins the current one and keeps its corner. The flush must come before
                // the new dash offset, as it strokes the earlier piece with the same pen.
                if (a != start || piece.isEmpty()) {
                    flush();
                    pen.setDashOffset((along + skipped) / width);
                    piece.moveTo(a + QPointF(kShift, kShift));
                }
                piece.lineTo(b + QPointF(kShift, kShift));
                // The line leaves the page here, so the next visible segment must not be connected
                // to this one.
                if (b != end)
                    flush();
            }
            // Counts the uncut length, for segments wholly outside as well, or the dashes after
            // them would shift.
            along += length;
        }
        flush();
        return;
    }
    // The painter's stroker slows down far more than linearly with the length of a path:
    // long solid lines go in pieces, which look the same when copied.
    constexpr size_t kPiece = 256;
    // Neighbouring pieces overlap at their shared point, which would show under other raster
    // operations, and a dash pattern would start afresh in each piece.
    if (all.size() > 2 * kPiece && s.rop2 == R2_COPYPEN && pen.style() == Qt::SolidLine) {
        // Pieces share their end point, so no segment is lost: 600 points give 0 to 256, 256 to
        // 512 and 512 to 599.
        for (size_t first = 0; first + 1 < all.size(); first += kPiece) {
            const size_t last = std::min(first + kPiece, all.size() - 1);
            QPainterPath piece(QPointF(all[first].x + kShift, all[first].y + kShift));
            for (size_t i = first + 1; i <= last; ++i)
                piece.lineTo(QPointF(all[i].x + kShift, all[i].y + kShift));
            PaintShape(surface, s, piece, pen, Qt::NoBrush, impl.PenSource());
        }
        return;
    }
    QPainterPath path(QPointF(points[0].x + kShift, points[0].y + kShift));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(QPointF(points[i].x + kShift, points[i].y + kShift));
    // Closing the subpath makes a join at the first point, where a line merely drawn back to it
    // would end in two caps.
    if (closed)
        path.closeSubpath();
    PaintShape(surface, s, path, pen, Qt::NoBrush, impl.PenSource());
}

} // namespace platform::qt::detail
