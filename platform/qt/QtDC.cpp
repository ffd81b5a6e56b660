/*
 * Implements a GDI-style device context on top of QPainter and, where QPainter has no matching
 * operation, directly on image memory. Drawing state lives in Impl and the target in a Surface,
 * which copies of a context share; Impl::Dev maps logical points to device pixels. PaintShape
 * sends plain copy drawing through cached masks or the painter, and other raster operations
 * through ApplyCoverage, pixel by pixel. A printer cannot be read back, so there those operations
 * work on a white and a black layer, which FlushLayer must merge and paint before the painter
 * draws again or the page ends.
 */
#include "platform/qt/QtDC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <QPrinter>

#include "platform/qt/Bitmap.h"
#include "platform/qt/detail/DCImpl.h"
#include "platform/qt/detail/Pixels.h"

using platform::qt::detail::DCState;
using platform::qt::detail::PixelSource;
using platform::qt::detail::Surface;
using platform::qt::detail::ToPixel;

namespace {

// Beyond this, device coordinates are cut rather than wrapped.
constexpr double kCoordinateLimit = 1 << 27;

// Clamping comes first because converting an out-of-range double to int is undefined. Halves go up
// for negative values too, so 2.5 gives 3 and -2.5 gives -2, and rounding does not change
// direction at zero.
int Round(double v)
{
    v = std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

QRect Surface::Bounds() const
{
    if (image)
        return image->rect();
    // Only the size of the printable area is used, since device (0, 0) is its corner; its offset
    // on the paper is reported by GetDeviceCaps. A surface with neither image nor printer has
    // empty bounds.
    if (printer)
        return QRect(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    return QRect();
}

namespace platform::qt::detail {

void Surface::SelectBitmap(CQtBitmap* selected)
{
    // The old bitmap's back pointer is cleared before the new one is set, so selecting the same
    // bitmap again leaves it pointing here. The surface does not delete either bitmap.
    if (bitmap)
        bitmap->SetSurface(nullptr);
    bitmap = selected;
    if (bitmap)
        bitmap->SetSurface(this);
    Attach(bitmap ? &bitmap->Image() : nullptr);
}

// Gives the colour at a device position. False means that the destination pixel must stay as it
// is, as in the gaps of a hatch with a transparent background; out may hold a value even then, so
// callers have to check the result.
bool PixelSource::At(int x, int y, uint32_t& out) const
{
    if (solid) {
        out = color;
        return true;
    }
    if (hatch >= 0) {
        if (HatchBit(hatch, x, y)) {
            out = color;
            return true;
        }
        out = back;
        return opaqueBack;
    }
    if (pattern && patternWidth > 0 && patternHeight > 0) {
        // The remainder of a negative number is negative in C++, so the width is added and the
        // remainder taken again: x -3 with width 8 gives -3, then 5. The pattern thus runs on
        // evenly across zero.
        const int px = ((x % patternWidth) + patternWidth) % patternWidth;
        const int py = ((y % patternHeight) + patternHeight) % patternHeight;
        out = 0xFF000000u | (*pattern)[size_t(py) * size_t(patternWidth) + size_t(px)];
        return true;
    }
    out = color;
    return true;
}

QRect ClipBounds(const Surface& surface, const DCState& state)
{
    QRect bounds = surface.Bounds();
    if (state.clipped)
        bounds &= state.clip.boundingRect();
    return bounds;
}

bool InClip(const DCState& state, int x, int y)
{
    return !state.clipped || state.clip.contains(QPoint(x, y));
}

// Merges the two layers into one image with alpha, paints it on the page and forgets the layers.
// It returns at once when nothing is pending, so it may be called freely before any painter use.
void FlushLayer(Surface& surface)
{
    if (surface.layerRect.isEmpty())
        return;
    // Pixels the operations left as the destination (white on white, black on black) are
    // transparent, pixels alike in both opaque; between, alpha follows how much the
    // destination still shows.
    QImage out(surface.layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        const auto* w = reinterpret_cast<const uint32_t*>(surface.layerWhite.constScanLine(y));
        const auto* b = reinterpret_cast<const uint32_t*>(surface.layerBlack.constScanLine(y));
        auto* o = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The largest difference among the three channels sets one alpha for the pixel. A
            // channel of 200 on white and 72 on black shows 128 of the destination, so alpha is
            // 127 and the stored value is 72; over white that gives 72 + 128 = 200 again.
            int shows = 0;
            for (int shift = 0; shift < 24; shift += 8)
                shows = std::max(shows, int((w[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF));
            const uint32_t a = uint32_t(255 - std::clamp(shows, 0, 255));
            uint32_t pixel = a << 24;
            // The black layer already holds the colour multiplied by its alpha. A premultiplied
            // channel may not exceed alpha, hence the cap.
            for (int shift = 0; shift < 24; shift += 8)
                pixel |= std::min((b[x] >> shift) & 0xFF, a) << shift;
            o[x] = pixel;
        }
    }
    const QRect rect = surface.layerRect;
    // The empty rectangle marks the layer as done; without it the next flush would paint the same
    // pixels twice.
    surface.layerRect = QRect();
    surface.layerWhite = QImage();
    surface.layerBlack = QImage();
    if (surface.painter.isActive()) {
        // The image is in device pixels and ApplyCoverage has already applied the clip, so
        // transform and clipping are switched off. Restoring them afterwards keeps the painter in
        // step with surface.clip, which ReadyPainter relies on.
        surface.painter.save();
        surface.painter.resetTransform();
        surface.painter.setClipping(false);
        surface.painter.setRenderHint(QPainter::LosslessImageRendering, true);
        surface.painter.drawImage(rect.topLeft(), out);
        surface.painter.restore();
    }
}

// Fills out with the images that pixel operations must change and returns their number: one for an
// image surface, two for a page, 0 when there is nothing to draw on. Each origin is the device
// position of that image's pixel (0, 0).
int RasterTargets(Surface& surface, const QRect& area, RasterTarget out[2])
{
    if (!surface.IsReady())
        return 0;
    if (surface.image) {
        out[0] = {surface.image, QPoint(0, 0)};
        return 1;
    }
    // A layer that holds the whole area is reused, so an operation sees the results of the ones
    // before it. Otherwise the old layer is painted first, which keeps the drawing order, and a
    // new one is opened for this area.
    if (!surface.layerRect.isEmpty() && !surface.layerRect.contains(area))
        FlushLayer(surface);
    if (surface.layerRect.isEmpty()) {
        const QRect rect = area & surface.Bounds();
        if (rect.isEmpty())
            return 0;
        // Every operation is run on both layers. They start as the two extreme page colours, and
        // comparing them afterwards tells how far the result depends on what lies beneath.
        surface.layerRect = rect;
        surface.layerWhite = QImage(rect.size(), QImage::Format_RGB32);
        surface.layerWhite.fill(0xFFFFFFFFu);
        surface.layerBlack = QImage(rect.size(), QImage::Format_RGB32);
        surface.layerBlack.fill(0xFF000000u);
    }
    out[0] = {&surface.layerWhite, surface.layerRect.topLeft()};
    out[1] = {&surface.layerBlack, surface.layerRect.topLeft()};
    return 2;
}

// Prepares the shared painter for drawing in device pixels with the state's clip. Callers must
// handle null, which means the surface is not ready, and must set pen and brush themselves.
QPainter* ReadyPainter(Surface& surface, const DCState& state)
{
    if (!surface.IsReady())
        return nullptr;
    // Pending pixels were drawn earlier, so they have to reach the page before anything the
    // painter adds on top.
    FlushLayer(surface);
    QPainter& p = surface.painter;
    // Only what differs is set: each setter costs the raster engine a state update, and a
    // paint draws thousands of small shapes.
    if (!p.transform().isIdentity())
        p.resetTransform();
    // Pages keep images exact (PDF would otherwise store them as JPEG).
    constexpr QPainter::RenderHints kOff =
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
    if ((p.renderHints() & kOff) || !p.testRenderHint(QPainter::LosslessImageRendering)) {
        p.setRenderHints(kOff, false);
        p.setRenderHint(QPainter::LosslessImageRendering, true);
    }
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver)
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (p.brushOrigin() != QPoint(0, 0))
        p.setBrushOrigin(0, 0);
    if (p.opacity() != 1)
        p.setOpacity(1);
    if (!state.clipped) {
        if (p.hasClipping())
            p.setClipping(false);
    } else if (!p.hasClipping() || !(surface.clip == state.clip)) {
        // Regions share their data when copied, so an unchanged clip compares at once.
        p.setClipRegion(state.clip);
        // The clip is remembered on the surface rather than in the state: contexts that share the
        // surface may have different clips, and each must compare with what the painter really
        // holds.
        surface.clip = state.clip;
    }
    return &p;
}

// Combines the source colour with the destination wherever the mask is not fully transparent. Any
// coverage counts as full, so edges are hard. origin is the device position of the mask's corner,
// and the loops convert between target, device and mask coordinates.
void ApplyCoverage(Surface& surface, const DCState& state, const QImage& mask, QPoint origin,
                   const PixelSource& source, int rop2)
{
    RasterTarget targets[2];
    const QRect area(origin, mask.size());
    const int n = RasterTargets(surface, area, targets);
    const QRect clip = ClipBounds(surface, state) & area;
    // For a clip of one rectangle ClipBounds is already exact; only a clip of several rectangles
    // needs the test at each pixel.
    const bool complexClip = state.clipped && state.clip.rectCount() > 1;
    for (int t = 0; t < n; ++t) {
        QImage& image = *targets[t].image;
        const QRect rect = clip.translated(-targets[t].origin) & image.rect();
        // RGB32 needs its top byte at 0xFF, which a raster operation would disturb. In other
        // formats this is 0 and the destination's own alpha byte is kept.
        const uint32_t alphaKeep = image.format() == QImage::Format_RGB32 ? 0xFF000000u : 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            // Target row to device row to mask row: with a layer starting at y 40 and a mask at y
            // 45, layer row 10 is device row 50 and mask row 5.
            const int my = y + targets[t].origin.y() - origin.y();
            const auto* m = reinterpret_cast<const uint32_t*>(mask.constScanLine(my));
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const int mx = x + targets[t].origin.x() - origin.x();
                if (!(m[mx] >> 24))
                    continue;
                const int dx = x + targets[t].origin.x(), dy = y + targets[t].origin.y();
                if (complexClip && !state.clip.contains(QPoint(dx, dy)))
                    continue;
                uint32_t color;
                if (!source.At(dx, dy, color))
                    continue;
                row[x] = (Rop2(rop2, color, row[x]) & 0x00FFFFFF) |
                         (alphaKeep ? alphaKeep : (row[x] & 0xFF000000u));
            }
        }
    }
}

} // namespace platform::qt::detail

namespace {

// Small shapes come back at many places in one paint (a waypoint's flag and circle, label
// frames of one size, pointers): their pixels are rasterised once and laid down again at
// whole-pixel offsets, which the rasteriser would cover alike.
struct ShapeMasks {
    QPoint origin; // of the masks' pixel (0, 0), from the shape's own
    QImage fill;
    QImage stroke;
};

// Up to a label of a few words.
constexpr double kMaxMaskSide = 256;
// 12288 pixels: a mask of 100 by 100 fits, one of 200 by 100 does not, although both sides are
// below kMaxMaskSide.
constexpr double kMaxMaskArea = 256 * 48;
// When this many are held the whole cache is emptied, so no order of use has to be tracked.
constexpr size_t kMaxMasks = 512;
constexpr int kMaxMaskPlace = 16384;

// A mask records only where a shape covers, so pen and brush must each be absent or a single
// opaque colour; dashes, hatches and patterns are left to the painter. LayMask writes 32-bit
// pixels with alpha 255, which limits the image formats.
bool Cacheable(const Surface& surface, const QPen& pen, const QBrush& brush)
{
    if (!surface.image || surface.printer)
        return false;
    const QImage::Format format = surface.image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const bool penSolid = pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern &&
                          !pen.isCosmetic() && pen.color().alpha() == 255;
    const bool brushSolid = brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
    return (pen.style() == Qt::NoPen || penSolid) && (brush.style() == Qt::NoBrush || brushSolid);
}

// The shape and pen as bytes, coordinates relative to `origin` in 1/1024 pixel.
std::string MaskKey(const QPainterPath& shape, const QPen& pen, const QBrush& brush, QPoint origin,
                    QSize size)
{
    // The colours are not part of the key because LayMask supplies them: the same shape in red and
    // in blue shares its masks. Anything else that changes the covered pixels has to be added
    // here, or a wrong mask would be reused.
    std::string key;
    auto put = [&key](int64_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(size.width());
    put(size.height());
    put(shape.fillRule());
    put(brush.style());
    put(pen.style());
    put(std::llround(pen.widthF() * 1024));
    put(pen.capStyle());
    put(pen.joinStyle());
    put(std::llround(pen.miterLimit() * 1024));
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element e = shape.elementAt(i);
        put(e.type);
        // Relative to the origin, a shape moved by whole pixels keeps its key: x 10.25 with origin
        // 8 and x 30.25 with origin 28 both store 2304.
        put(std::llround((e.x - origin.x()) * 1024));
        put(std::llround((e.y - origin.y()) * 1024));
    }
    return key;
}

// Where the mask covers, the colour, within the clip.
void LayMask(Surface& surface, const DCState& state, const QImage& mask, QPoint at, QRgb color)
{
    if (mask.isNull())
        return;
    QImage& image = *surface.image;
    // Clipped to mask, surface and clip at once, so the raw pointers below stay within both
    // images.
    const QRect rect = QRect(at, mask.size()) & platform::qt::detail::ClipBounds(surface, state);
    if (rect.isEmpty())
        return;
    const bool complexClip = state.clipped && state.clip.rectCount() > 1;
    const uint32_t pixel = 0xFF000000u | color;
    // The rows once: scanLine checks for sharing on every call, and masks are small.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const uchar* const maskBits = mask.constBits();
    const qsizetype maskStride = mask.bytesPerLine();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + y * stride);
        // The shift by at.x() follows the cast, so it counts pixels rather than bytes, and m can
        // be indexed with the same device x as row.
        const auto* m = reinterpret_cast<const uint32_t*>(maskBits + (y - at.y()) * maskStride) - at.x();
        if (complexClip) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if ((m[x] >> 24) && state.clip.contains(QPoint(x, y)))
                    row[x] = pixel;
            }
        } else {
            for (int x = rect.left(); x <= rect.right(); ++x)
                row[x] = (m[x] >> 24) ? pixel : row[x];
        }
    }
}

// Draws the shape from its cached masks; false when it is not one to cache.
bool PaintCached(Surface& surface, const DCState& state, const QPainterPath& shape, const QPen& pen,
                 const QBrush& brush)
{
    if (!Cacheable(surface, pen, brush))
        return false;
    // The rectangle of the control points encloses the curves as well, without computing their
    // exact extent.
    const QRectF bounds = shape.controlPointRect();
    // Miter joins reach out up to the miter limit times half the width.
    const double grow = pen.style() == Qt::NoPen ? 1 : pen.widthF() * std::max(1.0, pen.miterLimit()) + 2;
    const double w = bounds.width() + 2 * grow, h = bounds.height() + 2 * grow;
    // Written as a negated condition so that a size that is not a number is refused as well.
    if (!(w < kMaxMaskSide && h < kMaxMaskSide && w * h < kMaxMaskArea))
        return false;
    // Rounded down to whole pixels, so that the mask keeps the shape's fraction of a pixel and can
    // be laid down without resampling.
    const QPoint origin(int(std::floor(bounds.left() - grow)), int(std::floor(bounds.top() - grow)));
    const QSize size(int(std::ceil(bounds.right() + grow)) - origin.x() + 1,
                     int(std::ceil(bounds.bottom() + grow)) - origin.y() + 1);
    // The rasteriser rounds negative coordinates otherwise, and loses fractions far out.
    if (origin.x() < 0 || origin.y() < 0 || origin.x() + size.width() > kMaxMaskPlace ||
        origin.y() + size.height() > kMaxMaskPlace)
        return false;
    // One cache per thread, so no lock is needed. It outlives the context and serves all surfaces
    // the thread paints on.
    thread_local std::unordered_map<std::string, ShapeMasks> cache;
    const std::string key = MaskKey(shape, pen, brush, origin, size);
    auto found = cache.find(key);
    if (found == cache.end()) {
        // Clearing invalidates iterators; found is set again by emplace below before it is used.
        if (cache.size() >= kMaxMasks)
            cache.clear();
        ShapeMasks masks;
        auto draw = [&](const QPen& maskPen, const QBrush& maskBrush) {
            QImage mask(size, QImage::Format_ARGB32_Premultiplied);
            mask.fill(0);
            QPainter m(&mask);
            m.translate(-origin);
            m.setPen(maskPen);
            m.setBrush(maskBrush);
            m.drawPath(shape);
            return mask;
        };
        // A part the shape does not have stays a null image, which LayMask skips.
        if (brush.style() != Qt::NoBrush)
            masks.fill = draw(QPen(Qt::NoPen), QBrush(Qt::black));
        if (pen.style() != Qt::NoPen) {
            QPen black = pen;
            black.setColor(Qt::black);
            masks.stroke = draw(black, QBrush(Qt::NoBrush));
        }
        found = cache.emplace(key, std::move(masks)).first;
    }
    // As the painter does: the fill, then the outline over it.
    LayMask(surface, state, found->second.fill, origin, brush.color().rgb());
    LayMask(surface, state, found->second.stroke, origin, pen.color().rgb());
    return true;
}

} // namespace

namespace platform::qt::detail {

// Draws a path given in device pixels. In copy mode pen and brush supply the colours and source is
// not used. In the other modes pen and brush only decide which pixels are covered and source
// colours them all, so a fill and an outline of different colours need separate calls.
void PaintShape(Surface& surface, const DCState& state, const QPainterPath& shape, const QPen& pen,
                const QBrush& brush, const PixelSource& source)
{
    if (state.rop2 == R2_NOP)
        return;
    if (state.rop2 == R2_COPYPEN) {
        if (PaintCached(surface, state, shape, pen, brush))
            return;
        QPainter* p = ReadyPainter(surface, state);
        if (!p)
            return;
        p->setPen(pen);
        p->setBrush(brush);
        p->drawPath(shape);
        return;
    }
    // Half the pen's width lies outside the path; the 2 pixels on top leave room for rounding.
    const double grow = pen.style() == Qt::NoPen ? 1 : pen.widthF() / 2 + 2;
    // Cut in floating point first: a shape may reach far beyond what ints hold.
    const QRectF box =
        shape.boundingRect().adjusted(-grow, -grow, grow, grow) & QRectF(ClipBounds(surface, state));
    const QRect area = box.isEmpty() ? QRect() : box.toAlignedRect() & ClipBounds(surface, state);
    if (area.isEmpty())
        return;
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        // The inner block ends this painter before the mask's pixels are read.
        QPainter m(&mask);
        m.translate(-area.topLeft());
        QPen maskPen = pen;
        if (maskPen.style() != Qt::NoPen)
            maskPen.setColor(Qt::black);
        m.setPen(maskPen);
        // A hatched or patterned brush covers the whole inside here; its colours and gaps come
        // from source.At in ApplyCoverage.
        m.setBrush(brush.style() == Qt::NoBrush ? QBrush(Qt::NoBrush) : QBrush(Qt::black));
        m.drawPath(shape);
    }
    ApplyCoverage(surface, state, mask, area.topLeft(), source, state.rop2);
}

} // namespace platform::qt::detail

CQtDC::Impl::Impl()
{
    // With stock objects selected from the start, the selection is not empty before the first
    // SelectObject, and that call has a previous object to return.
    state.pen = static_cast<CPen*>(GetStockObject(BLACK_PEN));
    state.brush = static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
    state.font = static_cast<CFont*>(GetStockObject(SYSTEM_FONT));
}

// Builds the map from logical units to device pixels: the world transform first, then window to
// viewport. With window extent 100 and origin 10, viewport extent 200 and origin 5, the scale is 2
// and the shift 5 - 20 = -15, so x 10 lands on 5. A zero window extent is divided as 1.
QTransform CQtDC::Impl::ToDevice() const
{
    const double sx = double(state.viewportExt.cx) / (state.windowExt.cx ? state.windowExt.cx : 1);
    const double sy = double(state.viewportExt.cy) / (state.windowExt.cy ? state.windowExt.cy : 1);
    const QTransform page(sx, 0, 0, sy, state.viewportOrg.x - state.windowOrg.x * sx,
                          state.viewportOrg.y - state.windowOrg.y * sy);
    if (state.graphicsMode != GM_ADVANCED)
        return page;
    const XFORM& w = state.world;
    // In QTransform products the left factor is applied first, so world comes before page. Outside
    // the advanced mode a stored world transform has no effect.
    return QTransform(w.eM11, w.eM12, w.eM21, w.eM22, w.eDx, w.eDy) * page;
}

bool CQtDC::Impl::IsIdentity() const
{
    // Equal extents scale by 1 whatever their size, so they need not be 1 by 1.
    return state.windowExt == state.viewportExt && state.windowOrg == CPoint() &&
           state.viewportOrg == CPoint() && (state.graphicsMode != GM_ADVANCED || state.world == XFORM());
}

CPoint CQtDC::Impl::Dev(CPoint p) const
{
    // Besides saving time, this returns the integers untouched, without the cut at
    // kCoordinateLimit.
    if (IsIdentity())
        return p;
    const QPointF d = ToDevice().map(QPointF(p.x, p.y));
    return CPoint(Round(d.x()), Round(d.y()));
}

QPointF CQtDC::Impl::DevF(CPoint p) const
{
    const CPoint d = Dev(p);
    // Going through Dev puts the point on a whole pixel, so paths and single points round alike.
    return QPointF(d.x, d.y);
}

double CQtDC::Impl::DeviceScale() const
{
    const QTransform t = ToDevice();
    // The determinant is the factor by which areas grow, so its root is the mean of both
    // directions: scales of 2 and 8 give 4. Mirrored axes make it negative, hence the abs.
    return std::sqrt(std::abs(t.determinant()));
}

int CQtDC::Impl::PenDeviceWidth() const
{
    const CPen& pen = Pen();
    // Width 0, and cosmetic pens made by ExtCreatePen, are one pixel whatever the mapping;
    // any other width is in logical units, measured along x, whole pixels.
    if (pen.GetWidth() == 0 || (pen.IsExtended() && !pen.IsGeometric()))
        return 1;
    // Taking the distance between two mapped points cancels the origins and also works under
    // rotation. Width 3 at scale 1.5 maps to 4.5, which Dev rounds to 5. The result is at least 1,
    // so a strongly reduced pen does not vanish.
    const CPoint o = Dev(CPoint(0, 0)), w = Dev(CPoint(pen.GetWidth(), 0));
    const double width = std::floor(std::hypot(double(w.x) - o.x, double(w.y) - o.y));
    return int(std::clamp(width, 1.0, kCoordinateLimit));
}

bool CQtDC::Impl::PenIsThin() const
{
    const CPen& pen = Pen();
    if (PenDeviceWidth() != 1)
        return false;
    // A geometric pen one pixel wide steps as a cosmetic one, but its dashes scale.
    return !pen.IsGeometric() || pen.GetStyle() == PS_SOLID;
}

QPen CQtDC::Impl::ToQPen() const
{
    const CPen& pen = Pen();
    if (pen.GetStyle() == PS_NULL)
        return QPen(Qt::NoPen);
    QPen q(platform::qt::detail::ToQColor(PenColor()));
    q.setWidthF(PenIsThin() ? 1.0 : PenDeviceWidth());
    q.setCosmetic(false);
    const int cap = pen.GetFullStyle() & PS_ENDCAP_MASK;
    const int join = pen.GetFullStyle() & PS_JOIN_MASK;
    q.setCapStyle(cap == PS_ENDCAP_FLAT     ? Qt::FlatCap
                  : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap
                                            : Qt::RoundCap);
    q.setJoinStyle(join == PS_JOIN_BEVEL   ? Qt::BevelJoin
                   : join == PS_JOIN_MITER ? Qt::MiterJoin
                                           : Qt::RoundJoin);
    // One-pixel lines override the caps and joins chosen above, since a round or square cap would
    // reach past the end points.
    if (PenIsThin()) {
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
    }
    // Dashes in pen widths, as Qt counts them. Cosmetic styles wider than a pixel (a
    // CreatePen width under a mapping) draw solid.
    if (!pen.IsGeometric() && !PenIsThin())
        return q;
    auto dashes = [&](std::initializer_list<double> lengths) {
        QList<qreal> pattern;
        for (double l : lengths)
            pattern.append(l);
        // This also changes the pen's style to Qt's custom dash, so Cacheable turns dashed pens
        // away.
        q.setDashPattern(pattern);
    };
    switch (pen.GetStyle()) {
    case PS_DASH:
        dashes({3, 1});
        break;
    case PS_DOT:
        dashes({1, 1});
        break;
    case PS_DASHDOT:
        dashes({3, 1, 1, 1});
        break;
    case PS_DASHDOTDOT:
        dashes({3, 1, 1, 1, 1, 1});
        break;
    case PS_USERSTYLE: {
        QList<qreal> pattern;
        // User lengths are in the pen's logical units and Qt counts in pen widths: length 12 with
        // width 4 becomes 3. The small minimum below keeps a zero length positive.
        const double w = std::max(1, pen.GetWidth());
        for (uint32_t l : pen.GetUserStyle())
            pattern.append(std::max(l / w, 1e-3));
        if (pattern.size() % 2)
            pattern.append(pattern.back());
        q.setDashPattern(pattern);
        break;
    }
    default:
        break;
    }
    return q;
}

platform::qt::detail::PixelSource CQtDC::Impl::PenSource() const
{
    PixelSource s;
    s.color = ToPixel(PenColor());
    return s;
}

platform::qt::detail::PixelSource CQtDC::Impl::BrushSource(const CBrush& brush) const
{
    PixelSource s;
    s.color = ToPixel(brush.IsDcBrush() ? state.dcBrushColor : brush.GetColor());
    if (brush.GetStyle() == BS_HATCHED) {
        s.solid = false;
        s.hatch = brush.GetHatch();
        // In opaque mode the gaps between hatch lines take the background colour; otherwise At
        // returns false there and the destination shows through.
        s.opaqueBack = state.bkMode == OPAQUE;
        s.back = ToPixel(state.bkColor);
    } else if (brush.GetStyle() == BS_DIBPATTERN) {
        s.solid = false;
        // Points into the brush, so the source must not be used after the brush is gone or its
        // pattern has changed.
        s.pattern = &brush.GetPattern();
        s.patternWidth = brush.GetPatternWidth();
        s.patternHeight = brush.GetPatternHeight();
    }
    return s;
}

QBrush CQtDC::Impl::ToQBrush(const CBrush& brush) const
{
    if (brush.IsHollow())
        return QBrush(Qt::NoBrush);
    // The tile is filled from the same source that ApplyCoverage reads, starting at (0, 0), and
    // ReadyPainter keeps the brush origin there. Patterns therefore line up whether the painter or
    // a raster operation draws them. Positions without a colour become transparent.
    const PixelSource source = BrushSource(brush);
    if (source.solid)
        return QBrush(QColor::fromRgb(source.color));
    const int w = source.hatch >= 0 ? 8 : source.patternWidth;
    const int h = source.hatch >= 0 ? 8 : source.patternHeight;
    QImage tile(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            tile.setPixel(x, y, source.At(x, y, c) ? c : 0u);
        }
    }
    return QBrush(tile);
}

CQtDC::CQtDC(QImage* image) : m_surface(std::make_shared<Surface>()), m_impl(std::make_unique<Impl>())
{
    m_surface->Attach(image);
}

// The copy draws on the same surface with a state of its own. Saved levels and an open path stay
// with the original, so RestoreDC on the copy cannot go back to levels saved there.
CQtDC::CQtDC(const CQtDC& other)
    : CDC(), m_surface(other.m_surface), m_impl(std::make_unique<Impl>(*other.m_impl))
{
    m_impl->saved.clear();
    m_impl->inPath = false;
    m_impl->path = QPainterPath();
}

CQtDC::CQtDC(std::shared_ptr<Surface> surface)
    : m_surface(std::move(surface)), m_impl(std::make_unique<Impl>())
{
}

CQtDC::~CQtDC() = default;

void CQtDC::FlushRaster()
{
    platform::qt::detail::FlushLayer(*m_surface);
}

CPoint CQtDC::MoveTo(CPoint point)
{
    const CPoint previous = m_impl->state.position;
    m_impl->state.position = point;
    // Path points are mapped when they are added, so a later change of the mapping does not move
    // them.
    if (m_impl->inPath)
        m_impl->path.moveTo(m_impl->DevF(point));
    return previous;
}

CPoint CQtDC::GetCurrentPosition() const
{
    return m_impl->state.position;
}

// Returns the pen selected before, which the caller can select again when done. The state holds a
// plain pointer, so the pen must live as long as it is selected. Null is refused and changes
// nothing.
CPen* CQtDC::SelectObject(CPen* pen)
{
    if (!pen)
        return nullptr;
    return std::exchange(m_impl->state.pen, pen);
}

CBrush* CQtDC::SelectObject(CBrush* brush)
{
    if (!brush)
        return nullptr;
    return std::exchange(m_impl->state.brush, brush);
}

CFont* CQtDC::SelectFont(CFont* font)
{
    if (!font)
        return nullptr;
    return std::exchange(m_impl->state.font, font);
}

CBitmap* CQtDC::SelectBitmap(CBitmap* bitmap)
{
    // The cast also turns a null argument into a refusal. The bitmap belongs to the surface, so
    // contexts sharing it switch together.
    auto* qt = dynamic_cast<CQtBitmap*>(bitmap);
    if (!m_surface->memory || !qt)
        return nullptr;
    CBitmap* previous = m_surface->bitmap;
    m_surface->SelectBitmap(qt);
    return previous;
}

CGdiObject* CQtDC::SelectStockObject(int index)
{
    CGdiObject* object = GetStockObject(index);
    if (!object)
        return nullptr;
    switch (object->GetKind()) {
    case CGdiObject::Kind::Pen:
        return SelectObject(static_cast<CPen*>(object));
    case CGdiObject::Kind::Brush:
        return SelectObject(static_cast<CBrush*>(object));
    case CGdiObject::Kind::Font:
        return SelectFont(static_cast<CFont*>(object));
    default:
        return nullptr;
    }
}

COLORREF CQtDC::SetDCBrushColor(COLORREF color)
{
    // Only the three colour bytes are kept; any flags in the top byte are dropped.
    return std::exchange(m_impl->state.dcBrushColor, color & 0xFFFFFF);
}

COLORREF CQtDC::SetDCPenColor(COLORREF color)
{
    return std::exchange(m_impl->state.dcPenColor, color & 0xFFFFFF);
}

int CQtDC::SetMapMode(int mode)
{
    DCState& s = m_impl->state;
    const int previous = s.mapMode;
    // Units of the fixed modes per millimetre (or per inch) on this device, y up.
    const int horzRes = GetDeviceCaps(HORZRES), vertRes = GetDeviceCaps(VERTRES);
    const int horzSize = std::max(1, GetDeviceCaps(HORZSIZE)),
              vertSize = std::max(1, GetDeviceCaps(VERTSIZE));
    // The argument counts units per 10 millimetres. In MM_LOMETRIC a device 300 mm wide gets 300 *
    // 100 / 10 = 3000 units across its full pixel width. The negative viewport height turns the y
    // axis upwards.
    auto metric = [&](int perMm10) {
        s.windowExt = CSize(horzSize * perMm10 / 10, vertSize * perMm10 / 10);
        s.viewportExt = CSize(horzRes, -vertRes);
    };
    auto english = [&](int perInch) {
        // Millimetres become inches by 10 / 254: at 100 units per inch, 254 mm give 254 * 1000 /
        // 254 = 1000 units.
        s.windowExt = CSize(MulDiv(horzSize, perInch * 10, 254), MulDiv(vertSize, perInch * 10, 254));
        s.viewportExt = CSize(horzRes, -vertRes);
    };
    switch (mode) {
    case MM_TEXT:
        s.windowExt = s.viewportExt = CSize(1, 1);
        break;
    case MM_LOMETRIC:
        metric(100);
        break;
    case MM_HIMETRIC:
        metric(1000);
        break;
    case MM_LOENGLISH:
        english(100);
        break;
    case MM_HIENGLISH:
        english(1000);
        break;
    case MM_TWIPS:
        english(1440);
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // Keeps the extents of the mode before, as the graphics interface does.
        break;
    default:
        return 0;
    }
    // An unknown mode has returned 0 before this point with the state unchanged.
    s.mapMode = mode;
    return previous;
}

int CQtDC::GetMapMode() const
{
    return m_impl->state.mapMode;
}

CPoint CQtDC::SetWindowOrg(CPoint origin)
{
    return std::exchange(m_impl->state.windowOrg, origin);
}

CPoint CQtDC::GetWindowOrg() const
{
    return m_impl->state.windowOrg;
}

CPoint CQtDC::SetViewportOrg(CPoint origin)
{
    return std::exchange(m_impl->state.viewportOrg, origin);
}

CPoint CQtDC::GetViewportOrg() const
{
    return m_impl->state.viewportOrg;
}

namespace {

// In the isotropic mode the viewport extent shrinks so that a unit is as long both ways.
void MakeIsotropic(DCState& s)
{
    if (s.mapMode != MM_ISOTROPIC || !s.windowExt.cx || !s.windowExt.cy)
        return;
    const double xs = std::abs(double(s.viewportExt.cx) / s.windowExt.cx);
    const double ys = std::abs(double(s.viewportExt.cy) / s.windowExt.cy);
    // The axis with the larger scale is cut back to the smaller one. A window of 100 by 100 on a
    // viewport of 400 by 200 has scales 4 and 2, so the width becomes 400 * 2 / 4 = 200.
    // Multiplying the old extent keeps its sign, and with it the axis direction.
    if (xs < ys)
        s.viewportExt.cy = int(std::lround(s.viewportExt.cy * xs / ys));
    else if (ys < xs)
        s.viewportExt.cx = int(std::lround(s.viewportExt.cx * ys / xs));
}

} // namespace

CSize CQtDC::SetWindowExt(CSize extent)
{
    DCState& s = m_impl->state;
    const CSize previous = s.windowExt;
    // The fixed modes own their extents, and a zero extent would leave no usable scale. The
    // previous extent is returned either way, so the result does not tell whether the call took
    // effect.
    if ((s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) || !extent.cx || !extent.cy)
        return previous;
    s.windowExt = extent;
    MakeIsotropic(s);
    return previous;
}

CSize CQtDC::GetWindowExt() const
{
    return m_impl->state.windowExt;
}

CSize CQtDC::SetViewportExt(CSize extent)
{
    DCState& s = m_impl->state;
    const CSize previous = s.viewportExt;
    if ((s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) || !extent.cx || !extent.cy)
        return previous;
    // In isotropic mode the viewport is shrunk against the current window extent, and the size
    // asked for is not remembered. Setting the window extent first therefore avoids shrinking it
    // against an outdated one.
    s.viewportExt = extent;
    MakeIsotropic(s);
    return previous;
}

CSize CQtDC::GetViewportExt() const
{
    return m_impl->state.viewportExt;
}

bool CQtDC::LPtoDP(CPoint* points, int count) const
{
    if (!points || count < 0)
        return false;
    // Points are converted in place, each rounded to a whole pixel, so converting back need not
    // give the same logical point.
    for (int i = 0; i < count; ++i)
        points[i] = m_impl->Dev(points[i]);
    return true;
}

bool CQtDC::DPtoLP(CPoint* points, int count) const
{
    if (!points || count < 0)
        return false;
    bool invertible = false;
    // The check comes before the loop, so on failure all points are unchanged.
    const QTransform back = m_impl->ToDevice().inverted(&invertible);
    if (!invertible)
        return false;
    for (int i = 0; i < count; ++i) {
        const QPointF l = back.map(QPointF(points[i].x, points[i].y));
        points[i] = CPoint(Round(l.x()), Round(l.y()));
    }
    return true;
}

int CQtDC::SetGraphicsMode(int mode)
{
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED)
        return 0;
    // Back to the compatible mode only with an identity world transform.
    if (mode == GM_COMPATIBLE && !(m_impl->state.world == XFORM()))
        return 0;
    return std::exchange(m_impl->state.graphicsMode, mode);
}

int CQtDC::GetGraphicsMode() const
{
    return m_impl->state.graphicsMode;
}

bool CQtDC::SetWorldTransform(const XFORM& transform)
{
    if (m_impl->state.graphicsMode != GM_ADVANCED)
        return false;
    // A zero determinant would flatten the plane to a line or point, and DPtoLP could not be
    // undone through it.
    if (transform.eM11 * transform.eM22 - transform.eM12 * transform.eM21 == 0)
        return false;
    m_impl->state.world = transform;
    return true;
}

bool CQtDC::GetWorldTransform(XFORM& transform) const
{
    transform = m_impl->state.world;
    return true;
}

bool CQtDC::ModifyWorldTransform(const XFORM& t, int mode)
{
    if (m_impl->state.graphicsMode != GM_ADVANCED)
        return false;
    const XFORM& w = m_impl->state.world;
    const QTransform current(w.eM11, w.eM12, w.eM21, w.eM22, w.eDx, w.eDy);
    const QTransform given(t.eM11, t.eM12, t.eM21, t.eM22, t.eDx, t.eDy);
    QTransform result;
    switch (mode) {
    // result starts as the identity, so the given transform is ignored here.
    case MWT_IDENTITY:
        break;
    // The left factor acts first. With a current scale of 2 and a given shift of 10, x 1 becomes
    // (1 + 10) * 2 = 22 for a left multiply and 1 * 2 + 10 = 12 for a right one.
    case MWT_LEFTMULTIPLY:
        result = given * current;
        break;
    case MWT_RIGHTMULTIPLY:
        result = current * given;
        break;
    default:
        return false;
    }
    m_impl->state.world = XFORM{float(result.m11()), float(result.m12()), float(result.m21()),
                                float(result.m22()), float(result.dx()),  float(result.dy())};
    return true;
}

int CQtDC::SetROP2(int rop)
{
    // The operations are numbered consecutively from R2_BLACK to R2_WHITE, so a range check covers
    // them. None is 0, which leaves 0 free to report failure.
    if (rop < R2_BLACK || rop > R2_WHITE)
        return 0;
    return std::exchange(m_impl->state.rop2, rop);
}

int CQtDC::GetROP2() const
{
    return m_impl->state.rop2;
}

int CQtDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(m_impl->state.fillMode, mode);
}

int CQtDC::GetPolyFillMode() const
{
    return m_impl->state.fillMode;
}

int CQtDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_impl->state.stretchMode, mode);
}

int CQtDC::GetStretchBltMode() const
{
    return m_impl->state.stretchMode;
}

COLORREF CQtDC::SetTextColor(COLORREF color)
{
    return std::exchange(m_impl->state.textColor, color & 0xFFFFFF);
}

COLORREF CQtDC::GetTextColor() const
{
    return m_impl->state.textColor;
}

COLORREF CQtDC::SetBkColor(COLORREF color)
{
    return std::exchange(m_impl->state.bkColor, color & 0xFFFFFF);
}

COLORREF CQtDC::GetBkColor() const
{
    return m_impl->state.bkColor;
}

int CQtDC::SetBkMode(int mode)
{
    if (mode != OPAQUE && mode != TRANSPARENT)
        return 0;
    return std::exchange(m_impl->state.bkMode, mode);
}

int CQtDC::GetBkMode() const
{
    return m_impl->state.bkMode;
}

unsigned CQtDC::SetTextAlign(unsigned align)
{
    return std::exchange(m_impl->state.textAlign, align);
}

unsigned CQtDC::GetTextAlign() const
{
    return m_impl->state.textAlign;
}

int CQtDC::SaveDC()
{
    // The returned level counts from 1 and can be handed to RestoreDC. The state includes the clip
    // and the selected objects, but not the open path or the surface's bitmap.
    m_impl->saved.push_back(m_impl->state);
    return int(m_impl->saved.size());
}

bool CQtDC::RestoreDC(int level)
{
    const int count = int(m_impl->saved.size());
    // Negative levels count back from the latest: with three saved, -1 means level 3 and -3 means
    // level 1. Level 0 is refused by the range check.
    if (level < 0)
        level = count + 1 + level;
    if (level < 1 || level > count)
        return false;
    m_impl->state = m_impl->saved[size_t(level - 1)];
    // The restored level and all above it are dropped, so each can be restored once.
    m_impl->saved.resize(size_t(level - 1));
    return true;
}

namespace {

// Maps a logical rectangle to the device pixels it covers, mapping all four corners because a
// world transform may turn or skew it.
QRegion DeviceRect(const CQtDC::Impl& impl, const CRect& rect)
{
    // A rectangle under a turning world transform clips to its turned outline.
    const CPoint corners[4] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    QPolygon polygon;
    for (const CPoint& c : corners) {
        const CPoint d = impl.Dev(c);
        polygon.append(QPoint(d.x, d.y));
    }
    const QRect box = polygon.boundingRect();
    // A level top edge and an upright right edge mean that the rectangle is still aligned with the
    // axes. Min and max put mirrored corners in order, and the -1 leaves out the right and bottom
    // edges: 0 to 10 covers pixels 0 to 9.
    if (polygon[0].y() == polygon[1].y() && polygon[1].x() == polygon[2].x())
        return QRegion(
            QRect(QPoint(std::min(polygon[0].x(), polygon[2].x()), std::min(polygon[0].y(), polygon[2].y())),
                  QPoint(std::max(polygon[0].x(), polygon[2].x()) - 1,
                         std::max(polygon[0].y(), polygon[2].y()) - 1)));
    (void)box;
    return QRegion(polygon);
}

int RegionKind(const QRegion& region)
{
    return region.isEmpty() ? NULLREGION : region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Evaluates a region's tree from the leaves up. A leaf holds a polygon, whose points are taken as
// device pixels without mapping; the other nodes combine two children, and an absent child counts
// as empty.
QRegion ToQRegion(const CRgn::Node& node)
{
    if (node.combine == RGN_COPY) {
        QPolygon polygon;
        for (const CPoint& p : node.polygon)
            polygon.append(QPoint(p.x, p.y));
        // A rectangle's corners lie on its outside edges.
        if (polygon.size() == 4 && polygon[0].y() == polygon[1].y() && polygon[1].x() == polygon[2].x() &&
            polygon[2].y() == polygon[3].y() && polygon[3].x() == polygon[0].x())
            return QRegion(QRect(polygon[0], polygon[2] - QPoint(1, 1)).normalized());
        return QRegion(polygon, node.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    }
    const QRegion a = node.a ? ToQRegion(*node.a) : QRegion();
    const QRegion b = node.b ? ToQRegion(*node.b) : QRegion();
    switch (node.combine) {
    case RGN_AND:
        return a & b;
    case RGN_OR:
        return a | b;
    case RGN_XOR:
        return a ^ b;
    default:
        // The difference is the one combination here whose operands cannot be swapped.
        return a - b;
    }
}

} // namespace

int CQtDC::IntersectClipRect(const CRect& rect)
{
    DCState& s = m_impl->state;
    const QRegion area = DeviceRect(*m_impl, rect);
    // Without a clip the whole surface is the starting area. The clip is stored in device pixels,
    // so later changes to the mapping do not move it.
    s.clip = s.clipped ? (s.clip & area) : (area & m_surface->Bounds());
    s.clipped = true;
    return RegionKind(s.clip);
}

int CQtDC::ExcludeClipRect(const CRect& rect)
{
    DCState& s = m_impl->state;
    const QRegion area = DeviceRect(*m_impl, rect);
    // Subtracting needs something to subtract from, so an unclipped context starts with the full
    // bounds.
    s.clip = (s.clipped ? s.clip : QRegion(m_surface->Bounds())) - area;
    s.clipped = true;
    return RegionKind(s.clip);
}

int CQtDC::SelectClipRgn(const CRgn* region)
{
    DCState& s = m_impl->state;
    if (!region) {
        s.clipped = false;
        s.clip = QRegion();
        return SIMPLEREGION;
    }
    if (!region->GetRoot())
        return ERROR;
    // Replaces the clip instead of narrowing it. The region is converted into a separate QRegion,
    // so the caller's object is not needed afterwards.
    s.clip = ToQRegion(*region->GetRoot());
    s.clipped = true;
    return RegionKind(s.clip);
}

int CQtDC::GetClipBox(CRect& rect) const
{
    const QRect box = platform::qt::detail::ClipBounds(*m_surface, m_impl->state);
    if (box.isEmpty()) {
        rect = CRect();
        return NULLREGION;
    }
    // The device box in logical units, ordered.
    CPoint corners[2] = {{box.left(), box.top()}, {box.right() + 1, box.bottom() + 1}};
    // The +1 above makes the right and bottom edges exclusive before the conversion. Under a
    // mapping with y up the corners swap, which the min and max below put right. If the mapping
    // cannot be inverted, the corners stay in device pixels.
    DPtoLP(corners, 2);
    rect = CRect(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                 std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
    return m_impl->state.clipped && m_impl->state.clip.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

bool CQtDC::IsPrinting() const
{
    return m_surface->printer != nullptr;
}

int CQtDC::GetDeviceCaps(int index) const
{
    const Surface& s = *m_surface;
    const QRect bounds = s.Bounds();
    QRect paper = bounds;
    // The full sheet with its margins, whereas bounds covers the printable area alone.
    if (s.printer)
        paper = s.printer->pageLayout().fullRectPixels(s.printer->resolution());
    const QPoint offset =
        s.printer ? s.printer->pageLayout().paintRectPixels(s.printer->resolution()).topLeft() : QPoint(0, 0);
    switch (index) {
    case TECHNOLOGY:
        return s.printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES:
        return bounds.width();
    case VERTRES:
        return bounds.height();
    case HORZSIZE:
        // Pixels to millimetres at 25.4 per inch, in integers: 960 pixels at 96 dpi give 960 * 254
        // / 960 = 254. SetMapMode builds its fixed modes on this value.
        return MulDiv(bounds.width(), 254, s.dpiX * 10);
    case VERTSIZE:
        return MulDiv(bounds.height(), 254, s.dpiY * 10);
    case LOGPIXELSX:
        return s.dpiX;
    case LOGPIXELSY:
        return s.dpiY;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case PHYSICALWIDTH:
        // Paper size and margins exist for printers only; for images these queries give 0.
        return s.printer ? paper.width() : 0;
    case PHYSICALHEIGHT:
        return s.printer ? paper.height() : 0;
    case PHYSICALOFFSETX:
        return s.printer ? offset.x() : 0;
    case PHYSICALOFFSETY:
        return s.printer ? offset.y() : 0;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case SHADEBLENDCAPS:
        return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_PREMULT_ALPHA;
    default:
        return 0;
    }
}
