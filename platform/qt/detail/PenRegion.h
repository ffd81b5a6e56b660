// The pixels of wide lines, ellipses and polygons as the Windows graphics interface
// rasterises them, in exact integer arithmetic: a point is a pixel's top-left corner, a
// polygon holds the pixels whose corner lies inside it or on its left or top edge, wide
// lines are the union of a polygon per segment and a round, square or mitred piece at each
// end and joint. Lines reaching far beyond the bitmap cost only the rows they show. Only
// the QtDC*.cpp files include it.
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>

#include "platform/gui/Gdi.h"

namespace platform::qt::detail {

struct Point64 {
    int64_t x = 0;
    int64_t y = 0;
};

// A set of pixels within `area` (device pixels): a mask image whose covered pixels are
// opaque, or, when drawing straight, the target image itself painted with one colour.
class PixelSet {
public:
    // A mask over `area`.
    explicit PixelSet(const QRect& area);
    // Painting `pixel` into `target` (an RGB32 or premultiplied image) within `area`.
    PixelSet(const QRect& area, QImage* target, uint32_t pixel);

    const QRect& Area() const { return m_area; }
    bool Empty() const { return m_area.isEmpty(); }
    // Pixels x0 <= x < x1 of row y.
    void AddSpan(int64_t y, int64_t x0, int64_t x1);
    void AddPixel(int x, int y);
    bool Contains(int x, int y) const;
    // Takes away the pixels of another mask.
    void Remove(const PixelSet& other);
    // The mask: opaque where covered, its pixel (0, 0) at Area().topLeft().
    const QImage& Mask() const { return m_mask; }
    QImage& Mask() { return m_mask; }

private:
    QRect m_area;
    QImage m_mask;
    QImage* m_target = nullptr;
    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
    uint32_t m_pixel = 0;
};

// Fills the polygon by the alternate or winding rule.
void AddPolygon(PixelSet& set, const Point64* points, int count, bool winding);
// A rectangle with rounded corners, each corner a quarter of an ellipse cornerWidth x
// cornerHeight, in the box left..right, top..bottom, right and bottom outside and one more
// pixel left out there (CreateRoundRectRgn).
void AddRoundRectRegion(PixelSet& set, int64_t left, int64_t top, int64_t right, int64_t bottom,
                        int64_t cornerWidth, int64_t cornerHeight);
// An elliptic region in the box left..right, top..bottom, right and bottom outside and one
// more pixel left out there (CreateEllipticRgn).
void AddEllipticRegion(PixelSet& set, int64_t left, int64_t top, int64_t right, int64_t bottom);
// The outline pixels of an ellipse in the box (right and bottom outside, each side at least
// 3), counter-clockwise from the right: a closed polyline of one-pixel steps, the same
// mirrored left and right, top and bottom.
std::vector<CPoint> EllipseOutline(int left, int top, int right, int bottom);
// The outline of a rectangle with rounded corners (each corner more than 2 across), the same
// way; the straight sides join the corners.
std::vector<CPoint> RoundRectOutline(int left, int top, int right, int bottom, int cornerWidth,
                                     int cornerHeight);

struct WidePen {
    int width = 2;
    int endCap = PS_ENDCAP_ROUND;
    int join = PS_JOIN_ROUND;
    double miterLimit = 10;
};
// The pixels of a polyline drawn with a wide pen.
void AddWidePolyline(PixelSet& set, const std::vector<CPoint>& points, bool closed, const WidePen& pen);
// How far a wide pen may reach from its points.
int64_t WidePenReach(const WidePen& pen);

} // namespace platform::qt::detail
