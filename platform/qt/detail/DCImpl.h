// The state of a CQtDC and the drawing steps its calls share; only the QtDC*.cpp files
// include it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include "platform/qt/QtDC.h"
#include "platform/qt/detail/Surface.h"

namespace platform::qt::detail {

class PixelSet;
struct WidePen;

// What SaveDC keeps.
struct DCState {
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    unsigned textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int fillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    CPoint windowOrg;
    CPoint viewportOrg;
    CSize windowExt{1, 1};
    CSize viewportExt{1, 1};
    int graphicsMode = GM_COMPATIBLE;
    XFORM world;
    bool clipped = false;
    QRegion clip; // device pixels
    CPoint position;
};

// Where a pixel's colour comes from: a pen's colour, or a brush laid on the device origin.
struct PixelSource {
    bool solid = true;
    uint32_t color = 0xFF000000;
    int hatch = -1;
    bool opaqueBack = false; // hatch spaces in the background colour
    uint32_t back = 0xFFFFFFFF;
    const std::vector<uint32_t>* pattern = nullptr;
    int patternWidth = 0;
    int patternHeight = 0;

    // False where a hatch leaves the pixel alone.
    bool At(int x, int y, uint32_t& out) const;
};

} // namespace platform::qt::detail

struct CQtDC::Impl {
    platform::qt::detail::DCState state;
    std::vector<platform::qt::detail::DCState> saved;
    bool inPath = false;
    bool pathDone = false;
    QPainterPath path; // device pixels
    // The position within the dash pattern of a styled one-pixel line.
    int dashPos = 0;
    // The Qt font of the selected font and its metrics, made again only when the font's
    // description changes: text calls ask for them several times per label.
    struct FontCache {
        LOGFONT logFont;
        QFont font;
        std::optional<QFontMetricsF> metrics;
        std::optional<TEXTMETRIC> textMetrics;
    };
    mutable FontCache fontCache;

    Impl();

    // Logical to device.
    QTransform ToDevice() const;
    bool IsIdentity() const;
    CPoint Dev(CPoint p) const;
    QPointF DevF(CPoint p) const;
    double DeviceScale() const;

    CPen& Pen() const { return *state.pen; }
    CBrush& Brush() const { return *state.brush; }
    COLORREF PenColor() const { return Pen().IsDcPen() ? state.dcPenColor : Pen().GetColor(); }
    bool PenIsNull() const { return Pen().GetStyle() == PS_NULL; }
    // The pen's width in device pixels, at least 1.
    int PenDeviceWidth() const;
    // A line one device pixel wide drawn by the pixel code.
    bool PenIsThin() const;
    QPen ToQPen() const;
    QBrush ToQBrush(const CBrush& brush) const;
    platform::qt::detail::PixelSource BrushSource(const CBrush& brush) const;
    platform::qt::detail::PixelSource PenSource() const;
};

namespace platform::qt::detail {

// The painter ready for drawing in device pixels: the printer's raster layer put on the
// page, the clip set, no transform, no antialiasing. Null without a surface.
QPainter* ReadyPainter(Surface& surface, const DCState& state);
// The surface's pixels, or those of the printer's raster layer, that a raster operation on
// `area` (device pixels) writes: up to two images, each with the device position of its
// pixel (0, 0). Returns how many.
struct RasterTarget {
    QImage* image = nullptr;
    QPoint origin;
};
int RasterTargets(Surface& surface, const QRect& area, RasterTarget out[2]);
// Puts the printer's raster layer on the page.
void FlushLayer(Surface& surface);
// The device pixels drawing may touch: the surface within the clip.
QRect ClipBounds(const Surface& surface, const DCState& state);
bool InClip(const DCState& state, int x, int y);
// Writes `source` through the binary raster operation at the pixels the mask covers
// (alpha above 0); the mask's pixel (0, 0) lies at `origin`.
void ApplyCoverage(Surface& surface, const DCState& state, const QImage& mask, QPoint origin,
                   const PixelSource& source, int rop2);
// Draws a filled or stroked shape (device pixels) with a painter when the raster
// operation copies, else through a coverage mask.
// A line of the selected one-pixel pen from a up to, not including, b (device pixels).
void ThinLine(Surface& surface, CQtDC::Impl& impl, CPoint a, CPoint b);
// A polyline of the selected pen in device pixels, closed when asked.
void StrokeDevice(Surface& surface, CQtDC::Impl& impl, const std::vector<CPoint>& points, bool closed);
// The selected pen as a wide pen of the pixel sets.
WidePen CQtDCWidePen(const CQtDC::Impl& impl);
// The pixels the selected pen draws along the points.
void AddOutline(PixelSet& set, CQtDC::Impl& impl, const std::vector<CPoint>& points, bool closed);
// Whether the selected pen is drawn as a solid pixel set wider than a pixel.
bool PenIsSolidWide(const CQtDC::Impl& impl);
// The smallest box holding the points, right and bottom inside; left > right for none.
struct PointBox {
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
};
PointBox BoxOf(const std::vector<CPoint>& points);
// How far from its points the selected pen may draw, in device pixels.
int64_t PenReach(const CQtDC::Impl& impl);
// Where the selected pen may draw along the points, within what may be drawn; empty for
// nowhere.
QRect OutlineArea(const Surface& surface, const CQtDC::Impl& impl, const std::vector<CPoint>& points);
// The font of a LOGFONT, sized in logical units.
QFont ToQFont(const LOGFONT& font);
void PaintShape(Surface& surface, const DCState& state, const QPainterPath& shape, const QPen& pen,
                const QBrush& brush, const PixelSource& source);

} // namespace platform::qt::detail
