// Wide lines, ellipses and polygons of CQtDC as pixel sets in exact integer arithmetic.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/qt/detail/PenRegion.h"

namespace platform::qt::detail {

namespace {

__extension__ using Wide = __int128;

// floor(n / d) and ceil(n / d) for d > 0.
int64_t FloorDiv(Wide n, Wide d)
{
    Wide q = n / d;
    if ((n % d != 0) && (n < 0))
        --q;
    return static_cast<int64_t>(q);
}

int64_t CeilDiv(Wide n, Wide d)
{
    return -FloorDiv(-n, d);
}

int64_t CeilDiv64(int64_t n, int64_t d)
{
    const int64_t q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

// GDI rounds halves away from zero.
int64_t RoundHalfAway(double v)
{
    return static_cast<int64_t>(v > 0 ? v + 0.5 : v - 0.5);
}

} // namespace

PixelSet::PixelSet(const QRect& area) : m_area(area)
{
    if (!m_area.isEmpty()) {
        m_mask = QImage(m_area.size(), QImage::Format_ARGB32_Premultiplied);
        m_mask.fill(0);
    }
}

PixelSet::PixelSet(const QRect& area, QImage* target, uint32_t pixel)
    : m_area(area & target->rect()), m_target(target), m_pixel(pixel)
{
    // The rows once: scanLine checks for sharing on every call.
    m_bits = target->bits();
    m_stride = target->bytesPerLine();
}

void PixelSet::AddSpan(int64_t y, int64_t x0, int64_t x1)
{
    if (y < m_area.top() || y > m_area.bottom())
        return;
    x0 = std::max<int64_t>(x0, m_area.left());
    x1 = std::min<int64_t>(x1, int64_t{m_area.right()} + 1);
    if (x0 >= x1)
        return;
    if (m_target) {
        auto* row = reinterpret_cast<uint32_t*>(m_bits + y * m_stride);
        const uint32_t keep = m_target->format() == QImage::Format_RGB32 ? 0xFF000000u : 0;
        const uint32_t value = keep ? m_pixel : (m_pixel & 0x00FFFFFFu);
        for (int64_t x = x0; x < x1; ++x)
            row[x] = value | (keep ? 0 : (row[x] & 0xFF000000u));
        return;
    }
    auto* row = reinterpret_cast<uint32_t*>(m_mask.scanLine(int(y - m_area.top())));
    std::fill(row + (x0 - m_area.left()), row + (x1 - m_area.left()), 0xFF000000u);
}

void PixelSet::AddPixel(int x, int y)
{
    AddSpan(y, x, int64_t{x} + 1);
}

bool PixelSet::Contains(int x, int y) const
{
    if (m_target || !m_area.contains(x, y))
        return false;
    return reinterpret_cast<const uint32_t*>(m_mask.constScanLine(y - m_area.top()))[x - m_area.left()] != 0;
}

void PixelSet::Remove(const PixelSet& other)
{
    if (m_target || other.m_target)
        return;
    const QRect common = m_area & other.m_area;
    for (int y = common.top(); y <= common.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(m_mask.scanLine(y - m_area.top()));
        const auto* away =
            reinterpret_cast<const uint32_t*>(other.m_mask.constScanLine(y - other.m_area.top()));
        for (int x = common.left(); x <= common.right(); ++x) {
            if (away[x - other.m_area.left()])
                row[x - m_area.left()] = 0;
        }
    }
}

void AddPolygon(PixelSet& set, const Point64* points, int count, bool winding)
{
    if (count < 3 || set.Empty())
        return;
    int64_t top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    // Edges hold their upper end and not their lower one, so a row through a vertex counts
    // each edge once.
    const int64_t first = std::max<int64_t>(top, set.Area().top());
    const int64_t last = std::min<int64_t>(bottom - 1, set.Area().bottom());
    constexpr int64_t kSmall = int64_t{1} << 29;
    bool small = true;
    for (int i = 0; i < count; ++i)
        small = small && std::abs(points[i].x) < kSmall && std::abs(points[i].y) < kSmall;
    struct Crossing {
        int64_t x; // the first pixel at or right of the edge
        int direction;
    };
    std::vector<Crossing> many;
    std::array<Crossing, 8> few{};
    Crossing* crossings = few.data();
    if (count > int(few.size())) {
        many.resize(size_t(count));
        crossings = many.data();
    }
    for (int64_t y = first; y <= last; ++y) {
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const Point64& a = points[i];
            const Point64& b = points[(i + 1) % count];
            if (a.y == b.y)
                continue;
            const Point64& upper = a.y < b.y ? a : b;
            const Point64& lower = a.y < b.y ? b : a;
            if (y < upper.y || y >= lower.y)
                continue;
            const int64_t dy = lower.y - upper.y;
            // Within the bitmap's reach the products fit 64 bits, whose division is quick.
            const int64_t x = small
                                  ? CeilDiv64(upper.x * dy + (y - upper.y) * (lower.x - upper.x), dy)
                                  : CeilDiv(Wide{upper.x} * dy + Wide{y - upper.y} * (lower.x - upper.x), dy);
            // Few crossings: sorted as they come.
            int at = n++;
            for (; at > 0 && crossings[at - 1].x > x; --at)
                crossings[at] = crossings[at - 1];
            crossings[at] = {x, a.y < b.y ? 1 : -1};
        }
        int inside = 0;
        for (int i = 0; i + 1 < n; ++i) {
            inside += winding ? crossings[i].direction : 1;
            const bool filled = winding ? inside != 0 : (inside & 1) != 0;
            if (filled)
                set.AddSpan(y, crossings[i].x, crossings[i + 1].x);
        }
    }
}

namespace {

// The insets from the left and right of rows first..last (cut to 0..height-1) of an
// elliptic region width x height pixels (both at least 2), by Zingl's midpoint stepping
// of the lower right quarter, mirrored to the upper half; element 0 is row first. The
// stepping stops below the lowest row asked for and keeps only the rows asked for, so a
// region far taller than the bitmap costs the rows the bitmap shows.
std::vector<int64_t> EllipseInsets(int64_t width, int64_t height, int64_t first, int64_t last)
{
    first = std::max<int64_t>(first, 0);
    last = std::min(last, height - 1);
    if (first > last)
        return {};
    std::vector<int64_t> inset(size_t(last - first + 1), 0);
    const int64_t a = width - 1, b = height - 1, middle = height / 2;
    // A row of the upper half takes the inset of the lower-half row it mirrors.
    const auto lower = [&](int64_t row) { return row < middle ? b - row : row; };
    const int64_t lowest = std::max(lower(first), lower(last));
    const auto keep = [&](int64_t row, int64_t x) {
        if (row >= first && row <= last)
            inset[size_t(row - first)] = x;
    };
    const Wide aa8 = Wide{8} * a * a, bb8 = Wide{8} * b * b;
    Wide dx = Wide{4} * b * b * (1 - a);
    Wide dy = Wide{4} * a * a * (1 + b % 2);
    Wide error = dx + dy + Wide{a} * a * (b % 2);
    int64_t x = 0, y = middle;
    while (x <= width / 2 && y <= lowest) {
        const Wide e2 = 2 * error;
        if (e2 >= dx) {
            ++x;
            dx += bb8;
            error += dx;
        }
        if (e2 <= dy) {
            ++y;
            dy += aa8;
            error += dy;
            if (y < height) {
                keep(y, x);
                if (b - y < middle)
                    keep(b - y, x);
            }
        }
    }
    return inset;
}

void AddRect(PixelSet& set, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    const int64_t first = std::max<int64_t>(top, set.Area().top());
    const int64_t last = std::min<int64_t>(bottom - 1, set.Area().bottom());
    for (int64_t y = first; y <= last; ++y)
        set.AddSpan(y, left, right);
}

} // namespace

void AddRoundRectRegion(PixelSet& set, int64_t left, int64_t top, int64_t right, int64_t bottom,
                        int64_t cornerWidth, int64_t cornerHeight)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    --right;
    --bottom;
    const QRect& area = set.Area();
    if (set.Empty() || right <= area.left() - 1 || left > area.right() || bottom <= area.top() - 1 ||
        top > area.bottom())
        return;
    const int64_t width = std::min(right - left, std::abs(cornerWidth));
    const int64_t height = std::min(bottom - top, std::abs(cornerHeight));
    if (width < 2 || height < 2) {
        AddRect(set, left, top, right, bottom);
        return;
    }
    // The corners' rows from the ellipse, the rows between them whole; of the corners only
    // the rows within the set are worked out.
    const int64_t lowerTop = bottom - height;
    const int64_t upperFirst = std::max<int64_t>(area.top() - top, 0);
    const int64_t upperLast = std::min<int64_t>(int64_t{area.bottom()} - top, height / 2 - 1);
    const std::vector<int64_t> upper = EllipseInsets(width, height, upperFirst, upperLast);
    for (int64_t i = upperFirst; i <= upperLast; ++i)
        set.AddSpan(top + i, left + upper[size_t(i - upperFirst)], right - upper[size_t(i - upperFirst)]);
    AddRect(set, left, top + height / 2, right, lowerTop + height / 2 + 1);
    const int64_t lowerFirst = std::max<int64_t>(area.top() - lowerTop, height / 2 + 1);
    const int64_t lowerLast = std::min<int64_t>(int64_t{area.bottom()} - lowerTop, height - 1);
    const std::vector<int64_t> lowerRows = EllipseInsets(width, height, lowerFirst, lowerLast);
    for (int64_t i = lowerFirst; i <= lowerLast; ++i)
        set.AddSpan(lowerTop + i, left + lowerRows[size_t(i - lowerFirst)],
                    right - lowerRows[size_t(i - lowerFirst)]);
}

void AddEllipticRegion(PixelSet& set, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    AddRoundRectRegion(set, left, top, right, bottom, right - left, bottom - top);
}

std::vector<CPoint> RoundRectOutline(int left, int top, int right, int bottom, int cornerWidth,
                                     int cornerHeight)
{
    const int64_t width = cornerWidth, height = cornerHeight;
    std::vector<CPoint> quarter;
    // The upper right corner from its lowest point at the right, by Zingl's stepping
    // (x shrinking towards the middle column, y growing away from the middle row).
    const int64_t a = width - 1, b = height - 1;
    const Wide aa8 = Wide{8} * a * a, bb8 = Wide{8} * b * b;
    Wide dx = Wide{4} * b * b * (1 - a);
    Wide dy = Wide{4} * a * a * (1 + b % 2);
    Wide error = dx + dy + Wide{a} * a * (b % 2);
    int64_t x = a, y = height / 2;
    while (x >= width / 2) {
        quarter.push_back(CPoint(int(right - width + x), int(top + height - 1 - y)));
        const Wide e2 = 2 * error;
        if (e2 >= dx) {
            --x;
            dx += bb8;
            error += dx;
        }
        if (e2 <= dy) {
            ++y;
            dy += aa8;
            error += dy;
        }
    }
    // Mirrored left and right, then top and bottom; a middle point is kept once.
    std::vector<CPoint> half(quarter);
    const bool middleColumn = width % 2 && width == int64_t{right} - left;
    for (size_t i = quarter.size(); i-- > 0;) {
        if (i + 1 == quarter.size() && middleColumn)
            continue;
        half.push_back(CPoint(left + right - 1 - quarter[i].x, quarter[i].y));
    }
    std::vector<CPoint> all(half);
    const bool middleRow = height % 2 && height == int64_t{bottom} - top;
    for (size_t i = half.size(); i-- > 0;) {
        if (i + 1 == half.size() && middleRow)
            continue;
        all.push_back(CPoint(half[i].x, top + bottom - 1 - half[i].y));
    }
    return all;
}

std::vector<CPoint> EllipseOutline(int left, int top, int right, int bottom)
{
    return RoundRectOutline(left, top, right, bottom, right - left, bottom - top);
}

int64_t WidePenReach(const WidePen& pen)
{
    const double reach = pen.join == PS_JOIN_MITER ? pen.width * std::max(1.0, pen.miterLimit) : pen.width;
    return int64_t(std::ceil(reach)) + 2;
}

namespace {

// The sides of a segment's polygon at its two ends, from which joins are made.
struct Face {
    Point64 start, end;
    int64_t dx = 0, dy = 0;
};

// The round end or joint of a pen `width` wide at p: an elliptic region width pixels
// across, its rows worked out once per width (a polyline has one at every point).
void AddRoundPiece(PixelSet& set, const Point64& p, int width)
{
    const int64_t left = p.x - width / 2, top = p.y - width / 2;
    const QRect& area = set.Area();
    if (left + width <= area.left() || left > area.right() || top + width <= area.top() ||
        top > area.bottom())
        return;
    // Only the rows within the set; a polyline asks for the same rows at every point along
    // a row of the bitmap, so they are kept for the next piece.
    const int64_t first = std::max<int64_t>(area.top() - top, 0);
    const int64_t last = std::min<int64_t>(int64_t{area.bottom()} - top, width - 1);
    thread_local int64_t cachedWidth = -1, cachedFirst = 0, cachedLast = -1;
    thread_local std::vector<int64_t> inset;
    if (cachedWidth != width || cachedFirst != first || cachedLast != last) {
        inset = EllipseInsets(width, width, first, last);
        cachedWidth = width;
        cachedFirst = first;
        cachedLast = last;
    }
    for (int64_t i = first; i <= last; ++i)
        set.AddSpan(top + i, left + inset[size_t(i - first)], left + width - inset[size_t(i - first)]);
}

// The polygon of the segment a-b (its direction dx, dy), square ends where asked; its
// faces at a and at b.
bool AddSegment(PixelSet& set, const WidePen& pen, Point64 a, Point64 b, int64_t dx, int64_t dy, bool squareA,
                bool squareB, Face& faceA, Face& faceB)
{
    const int64_t w = pen.width;
    if (dx == 0 && dy == 0)
        return false;
    if (dy == 0) {
        int64_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const int64_t top = a.y - w / 2, bottom = top + w;
        if ((squareA && dx > 0) || (squareB && dx < 0))
            left -= w / 2;
        if ((squareB && dx > 0) || (squareA && dx < 0))
            right += w / 2;
        AddRect(set, left, top, right, bottom);
        if (dx > 0) {
            faceA.start = {left, bottom};
            faceA.end = {left, top};
            faceB.start = {right - 1, top};
            faceB.end = {right - 1, bottom};
        } else {
            faceA.start = {right, top};
            faceA.end = {right, bottom};
            faceB.start = {left + 1, bottom};
            faceB.end = {left + 1, top};
        }
    } else if (dx == 0) {
        int64_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        const int64_t left = a.x - w / 2, right = left + w;
        if ((squareA && dy > 0) || (squareB && dy < 0))
            top -= w / 2;
        if ((squareB && dy > 0) || (squareA && dy < 0))
            bottom += w / 2;
        AddRect(set, left, top, right, bottom);
        if (dy > 0) {
            faceA.start = {left, top};
            faceA.end = {right, top};
            faceB.start = {right, bottom - 1};
            faceB.end = {left, bottom - 1};
        } else {
            faceA.start = {right, bottom};
            faceA.end = {left, bottom};
            faceB.start = {left, top + 1};
            faceB.end = {right, top + 1};
        }
    } else {
        // Half the width across each axis, rounded once down-ish and once up-ish, so that
        // the two sides together make the width.
        const double length = std::hypot(double(dx), double(dy));
        const double widthX = double(w) * double(std::abs(dy)) / length;
        const double widthY = double(w) * double(std::abs(dx)) / length;
        Point64 narrow{RoundHalfAway(widthX / 2), RoundHalfAway(widthY / 2)};
        Point64 wide{RoundHalfAway((widthX + 1) / 2), RoundHalfAway((widthY + 1) / 2)};
        if (dx < 0) {
            wide.y = -wide.y;
            narrow.y = -narrow.y;
        }
        if (dy < 0) {
            std::swap(narrow, wide);
            wide.x = -wide.x;
            narrow.x = -narrow.x;
        }
        Point64 corner[4] = {{a.x - narrow.x, a.y + narrow.y},
                             {a.x + wide.x, a.y - wide.y},
                             {b.x + wide.x, b.y - wide.y},
                             {b.x - narrow.x, b.y + narrow.y}};
        if (squareA) {
            corner[0].x -= narrow.y;
            corner[1].x -= narrow.y;
            corner[0].y -= narrow.x;
            corner[1].y -= narrow.x;
        }
        if (squareB) {
            corner[2].x += wide.y;
            corner[3].x += wide.y;
            corner[2].y += wide.x;
            corner[3].y += wide.x;
        }
        AddPolygon(set, corner, 4, false);
        faceA.start = corner[0];
        faceA.end = corner[1];
        faceB.start = corner[2];
        faceB.end = corner[3];
    }
    faceA.dx = faceB.dx = dx;
    faceA.dy = faceB.dy = dy;
    return true;
}

void AddJoin(PixelSet& set, const WidePen& pen, const Point64& p, Face one, Face two)
{
    if (pen.join == PS_JOIN_ROUND) {
        AddRoundPiece(set, p, pen.width);
        return;
    }
    if (pen.join == PS_JOIN_MITER) {
        Wide det = Wide{one.dx} * two.dy - Wide{one.dy} * two.dx;
        if (det != 0) {
            if (det < 0) {
                std::swap(one, two);
                det = -det;
            }
            // Where the outer sides meet, kept within the miter limit.
            const double a = double(Wide{two.end.x} * two.dy - Wide{two.end.y} * two.dx) / double(det);
            const double b = double(Wide{one.start.x} * one.dy - Wide{one.start.y} * one.dx) / double(det);
            const double x = a * double(one.dx) - b * double(two.dx);
            const double y = a * double(one.dy) - b * double(two.dy);
            const double ex = x - double(p.x), ey = y - double(p.y);
            if ((ex * ex + ey * ey) * 4 <= pen.miterLimit * pen.miterLimit * double(pen.width) * pen.width) {
                const Point64 miter[5] = {
                    two.start, one.start, {RoundHalfAway(x), RoundHalfAway(y)}, two.end, one.end};
                AddPolygon(set, miter, 5, false);
                return;
            }
        }
    }
    const Point64 bevel[4] = {one.start, two.end, one.end, two.start};
    AddPolygon(set, bevel, 4, false);
}

} // namespace

void AddWidePolyline(PixelSet& set, const std::vector<CPoint>& input, bool closed, const WidePen& pen)
{
    if (input.size() < 2 || set.Empty())
        return;
    std::vector<Point64> pts;
    pts.reserve(input.size());
    for (const CPoint& p : input)
        pts.push_back({p.x, p.y});
    // Empty segments at the ends are dropped.
    size_t from = 0, to = pts.size();
    while (to - from > 2 && pts[from].x == pts[from + 1].x && pts[from].y == pts[from + 1].y)
        ++from;
    while (to - from > 2 && pts[to - 1].x == pts[to - 2].x && pts[to - 1].y == pts[to - 2].y)
        --to;
    const size_t n = to - from;
    auto at = [&](size_t i) -> const Point64& { return pts[from + i % n]; };
    const bool round = pen.endCap == PS_ENDCAP_ROUND;
    const bool square = pen.endCap == PS_ENDCAP_SQUARE;
    if (!closed && round) {
        AddRoundPiece(set, at(0), pen.width);
        AddRoundPiece(set, at(n - 1), pen.width);
    }
    const size_t segments = closed ? n : n - 1;
    // A point far outside cannot reach the set: its pieces are skipped, not drawn.
    const int64_t reach = WidePenReach(pen);
    const QRect& area = set.Area();
    auto near = [&](const Point64& p) {
        return p.x >= area.left() - reach && p.x <= area.right() + reach && p.y >= area.top() - reach &&
               p.y <= area.bottom() + reach;
    };
    Face first, previous, faceA, faceB;
    bool havePrevious = false, haveFirst = false;
    for (size_t i = 0; i < segments; ++i) {
        const Point64& a = at(i);
        const Point64& b = at(i + 1);
        const bool capA = !closed && i == 0, capB = !closed && i + 1 == segments;
        if (!AddSegment(set, pen, a, b, b.x - a.x, b.y - a.y, capA && square, capB && square, faceA, faceB))
            continue;
        if (!haveFirst) {
            first = faceA;
            haveFirst = true;
        } else if (havePrevious && near(a)) {
            AddJoin(set, pen, a, previous, faceA);
        }
        previous = faceB;
        havePrevious = true;
    }
    if (closed && haveFirst && havePrevious && segments > 1 && near(at(0)))
        AddJoin(set, pen, at(0), previous, first);
}

} // namespace platform::qt::detail
