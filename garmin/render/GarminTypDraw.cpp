// The drawing operations of the style set: dots, icons, shield boxes, filled polygons and
// lines with pens or patterns, each converting its positions through the map server.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/services/IMapServer.h"
#include "garmin/img/GarminRgnCursor.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/GarminTypBlocks.h"
#include "model/ui/PlaneGeometry.h"

namespace {

// Map objects are drawn from geographic positions: DrawPolygon and DrawLine look up the style,
// drop positions closer than the tolerance, convert the rest to client points in a buffer shared
// per thread, and paint them. Lines are cut into runs wherever a position can't be converted, and
// PaintLineRun strokes each run with pens or maps a bitmap pattern onto it pixel by pixel. Both
// also report where a label may go. Points and label boxes get client positions from the caller.
// Pens, brushes and some colours stay selected in the device context afterwards.
constexpr int kShieldFont = 7;
// Equals the bits of a uint32_t, so one pattern row fits in one word and a column number is a
// shift count.
constexpr int kPatternWidth = 32;
// The largest signed 16-bit value. A polygon with a point beyond it is tested for covering the
// whole view.
constexpr int kCoordinateLimit = 32767;

// Client points of the object being drawn: one buffer per thread (the render thread and
// a printout may draw at once), reused from object to object.
std::vector<CPoint>& ScratchPoints()
{
    // Users must clear the buffer first, and must not call anything that uses it again on the same
    // thread while they still need its points.
    thread_local std::vector<CPoint> points;
    return points;
}

// Compares each axis by itself, limits included, so the tolerance is a box in degrees and not a
// distance.
bool Near(const GarminLatLon& a, const GarminLatLon& b, const GarminLatLon& tolerance)
{
    return std::fabs(a.latitude - b.latitude) <= tolerance.latitude &&
           std::fabs(a.longitude - b.longitude) <= tolerance.longitude;
}

// The server takes longitude first, the reverse of the order in GarminLatLon. On false `out` must
// not be used.
bool Convert(IMapServer* server, const GarminLatLon& position, CPoint& out)
{
    return server->GeoToClientPt(position.longitude, position.latitude, &out, IMapServer::kAllowOutside);
}

COLORREF DibColour(const PackedDib& dib, int index)
{
    // Colours follow the 40-byte header as four bytes each, blue first: colour 1 starts at byte
    // 44. A bitmap too short for the entry gives black.
    const size_t at = 40 + 4 * static_cast<size_t>(index);
    if (at + 3 > dib.size())
        return 0;
    return RGB(dib[at + 2], dib[at + 1], dib[at]);
}

} // namespace

// `extent.cx` is the radius. False means there is no dot; true with a null `dc` lets a caller ask
// without drawing.
bool GarminTyp::DrawPointDot(CDC* dc, CPoint centre, CSize extent, bool noOutline) const
{
    const int r = extent.cx;
    if (r == 0)
        return false;
    // A second extent means the point is not a dot: it is reported as present, but nothing is
    // painted here.
    if (extent.cy != 0)
        return true;
    if (!dc)
        return true;
    dc->SelectStockObject(noOutline ? NULL_PEN : WHITE_PEN);
    dc->SelectStockObject(BLACK_BRUSH);
    // The right and bottom edges of the box are exclusive, hence the + 1: radius 3 at 10 gives 7
    // to 14, seven pixels centred on 10.
    dc->Ellipse(CRect(centre.x - r, centre.y - r, centre.x + r + 1, centre.y + r + 1));
    return true;
}

// False when there is no style, no icon or no usable bitmap, and then nothing has been painted.
bool GarminTyp::DrawPointIcon(uint32_t code, CDC* dc, int x, int y) const
{
    const GarminPointStyle* style = dc ? FindPointStyle(code, kNoLevel) : nullptr;
    if (!style || style->icon.empty())
        return false;
    BITMAPINFOHEADER header;
    if (!ReadDibHeader(style->icon, header))
        return false;
    uint32_t colours = header.biClrUsed;
    // In a DIB header a colour count of 0 means the full palette for 8 bits or fewer: 256 colours
    // at 8 bits, which puts the pixels at byte 40 + 1024 = 1064.
    if (colours == 0 && header.biBitCount <= 8)
        colours = 1u << header.biBitCount;
    const size_t bitsAt = 40 + 4 * static_cast<size_t>(colours);
    if (bitsAt >= style->icon.size())
        return false;
    const int w = header.biWidth;
    // The bitmap holds image and mask one above the other, so the icon is half as high as its
    // header says.
    const int h = header.biHeight / 2;
    const int left = x - w / 2;
    const int top = y - h / 2;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(style->icon.data());
    const uint8_t* bits = style->icon.data() + bitsAt;
    // Bottom-up rows: the mask is the lower half, the image the upper one.
    dc->StretchDIBits(left, top, w, h, 0, 0, w, h, bits, info, DIB_RGB_COLORS, MERGEPAINT);
    // MERGEPAINT has just turned the destination white wherever the mask is black and left it
    // alone where the mask is white. ANDing the image now gives its own colours on the white
    // pixels, while white image pixels keep the background. The two calls can't change places.
    dc->StretchDIBits(left, top, w, h, 0, h, w, h, bits, info, DIB_RGB_COLORS, SRCAND);
    return true;
}

// The margins match DrawLabelBox, which starts the text 4 pixels in and 2 down: text of 40 x 12
// needs a box of 48 x 16. Both must use the same font.
CSize GarminTyp::MeasureLabelBox(CDC* dc, std::wstring_view text) const
{
    if (!dc)
        return CSize();
    CFont* old = dc->SelectFont(GetLineFont(kShieldFont));
    CRect r;
    dc->DrawText(text, r, DT_CALCRECT | DT_NOPREFIX);
    dc->SelectFont(old);
    return CSize(r.Width() + 8, r.Height() + 4);
}

void GarminTyp::DrawLabelBox(CDC* dc, std::wstring_view text, const CRect& box, COLORREF colour) const
{
    if (!dc)
        return;
    // In advanced mode a rectangle includes its right and bottom edges, so the calls below
    // subtract one more pixel there.
    const int mode = dc->SetGraphicsMode(GM_ADVANCED);
    dc->SelectStockObject(DC_BRUSH);
    dc->SelectStockObject(NULL_PEN);
    // The default label colour marks a style without a colour of its own; grey replaces it so that
    // the white text and outline stand out.
    dc->SetDCBrushColor(colour == kTypDefaultLabelColour ? RGB(0x70, 0x70, 0x70) : colour);
    dc->RoundRect(CRect(box.left, box.top, box.right - 1, box.bottom - 1), CPoint(6, 6));
    dc->SelectStockObject(NULL_BRUSH);
    dc->SelectStockObject(WHITE_PEN);
    // Leaves two pixels free on every side: in a box from 0 to 48 the outline runs from 2 to 45.
    dc->RoundRect(CRect(box.left + 2, box.top + 2, box.right - 3, box.bottom - 3), CPoint(6, 6));
    CFont* old = dc->SelectFont(GetLineFont(kShieldFont));
    dc->SetTextColor(RGB(255, 255, 255));
    const unsigned align = dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->TextOut(box.left + 4, box.top + 2, text);
    dc->SetTextAlign(align);
    dc->SelectFont(old);
    dc->SetGraphicsMode(mode);
}

// False means missing input or no style. True with `anchor` at (-1, -1) means there is no place
// for a label.
bool GarminTyp::DrawPolygon(uint32_t code, CDC* dc, IMapServer* server, const GarminLatLon* positions,
                            uint32_t count, const GarminLatLon* tolerance, CPoint* anchor) const
{
    const GarminPolygonStyle* style =
        positions && count && dc && server ? FindPolygonStyle(code, kNoLevel) : nullptr;
    if (!style)
        return false;
    std::vector<CPoint>& points = ScratchPoints();
    points.clear();
    const GarminLatLon* lastTried = nullptr;
    bool outside = false;
    for (uint32_t i = 0; i < count; ++i) {
        // A position is dropped only if it is near both the last one tried and the next one, so
        // the corner before a long edge stays. With tolerance 1 and latitudes 0, 0.5, 0.9, 5 only
        // 0.5 goes. The last position is always tried.
        if (lastTried && tolerance && i + 1 < count && Near(positions[i], *lastTried, *tolerance) &&
            Near(positions[i], positions[i + 1], *tolerance))
            continue;
        // Set before the conversion, so a position that fails still serves as the reference.
        // Failed positions are left out and the outline closes over the gap.
        lastTried = &positions[i];
        CPoint p;
        if (!Convert(server, positions[i], p))
            continue;
        outside = outside || std::abs(p.x) > kCoordinateLimit || std::abs(p.y) > kCoordinateLimit;
        points.push_back(p);
    }
    if (anchor)
        *anchor = CPoint(-1, -1);
    if (points.empty())
        return true;

    const CRect client = *server->GetClientRect();
    bool cover = false;
    // When far-away points enclose all four corners of the view, a plain rectangle over the view
    // gives the same picture as the huge polygon.
    if (outside) {
        const CPoint corners[4] = {{client.left, client.top},
                                   {client.right, client.top},
                                   {client.right, client.bottom},
                                   {client.left, client.bottom}};
        cover = PolygonContainsAll(points.data(), static_cast<int>(points.size()), corners, 4);
    }
    const int n = static_cast<int>(points.size());
    // Without a pen a rectangle leaves out its last column and row: one more covers the view.
    const CRect whole(client.left, client.top, client.right + 1, client.bottom + 1);
    auto fill = [&] { cover ? dc->Rectangle(whole) : dc->Polygon(points.data(), n); };
    dc->SelectStockObject(NULL_PEN);
    // Transparent pattern in two steps. Merging the mask turns set pixels white and keeps the
    // others; ANDing the pattern then puts its colour on the white pixels, and its white
    // background leaves the rest unchanged.
    if (style->twoPass) {
        const int rop = dc->SetROP2(R2_MERGEPEN);
        dc->SelectObject(style->GetMaskBrush());
        fill();
        dc->SetROP2(R2_MASKPEN);
        dc->SelectObject(style->GetFillBrush());
        fill();
        dc->SetROP2(rop);
    } else {
        dc->SelectObject(style->GetFillBrush());
        fill();
    }

    if (anchor) {
        // Centroid by the shoelace formula. `area` is twice the signed area, so the sums are
        // divided by 3 times it, and the sign cancels for either direction. A 10 x 10 square at
        // the origin gives area 200 and sx 3000, so x = 5. Below 50 square pixels the anchor stays
        // unset.
        double area = 0, sx = 0, sy = 0;
        for (int i = 0; i < n; ++i) {
            const CPoint& a = points[static_cast<size_t>(i)];
            const CPoint& b = points[static_cast<size_t>((i + 1) % n)];
            const double c = double(a.x) * b.y - double(b.x) * a.y;
            area += c;
            sx += c * (double(a.x) + b.x);
            sy += c * (double(a.y) + b.y);
        }
        if (std::fabs(area) >= 100)
            *anchor = CPoint(static_cast<int>(sx / area / 3), static_cast<int>(sy / area / 3));
    }
    return true;
}

bool GarminTyp::DrawLine(uint32_t code, CDC* dc, IMapServer* server, const GarminLatLon* positions,
                         uint32_t count, const GarminLatLon* tolerance, CPoint* anchor,
                         CPoint* direction) const
{
    const GarminLineStyle* style =
        positions && count && dc && server ? FindLineStyle(code, kNoLevel) : nullptr;
    if (!style)
        return false;
    // The label search needs both outputs and ends with the first run that offers a segment.
    bool searching = anchor && direction;
    if (searching)
        *anchor = *direction = CPoint(-1, -1);
    const CRect client = *server->GetClientRect();
    std::vector<CPoint>& run = ScratchPoints();
    run.clear();
    auto flush = [&] {
        if (run.empty())
            return;
        PaintLineRun(dc, client, *style, run.data(), static_cast<int>(run.size()));
        if (searching &&
            FindLineLabelSegment(client, run.data(), static_cast<int>(run.size()), *anchor, *direction))
            searching = false;
        run.clear();
    };
    const GarminLatLon* reference = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        // Compared with the last reference only, so small steps add up until one is kept; the
        // final position is always tried.
        if (reference && tolerance && i + 1 < count && Near(positions[i], *reference, *tolerance))
            continue;
        CPoint p;
        if (Convert(server, positions[i], p)) {
            run.push_back(p);
            reference = &positions[i];
        } else if (run.empty()) {
            // While no run is open, a failed position becomes the reference, which spares
            // converting its close neighbours.
            reference = &positions[i];
        } else {
            flush();
            // After a break the next position is tried however near it is.
            reference = nullptr;
        }
    }
    flush();
    return true;
}

void GarminTyp::PaintLineRun(CDC* dc, const CRect& client, const GarminLineStyle& style, const CPoint* points,
                             int count) const
{
    if (!dc || !points || count <= 0)
        return;
    int rows = 0;
    BITMAPINFOHEADER header;
    // Without a readable pattern the line is stroked with its pens, the first below the second.
    if (style.pattern.empty() || !ReadDibHeader(style.pattern, header) || header.biHeight <= 0) {
        if (style.firstPen) {
            dc->SelectObject(style.firstPen.get());
            dc->Polyline(points, count);
        }
        if (style.secondPen) {
            dc->SelectObject(style.secondPen.get());
            dc->Polyline(points, count);
        }
        return;
    }
    if (count < 2)
        return;
    rows = header.biHeight;
    const COLORREF colour0 = DibColour(style.pattern, 0);
    const COLORREF colour1 = DibColour(style.pattern, 1);
    // The pattern's bits, unpacked once for the run: a row of 32 bits a word.
    thread_local std::vector<uint32_t> bits;
    bits.assign(static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kPatternWidth; ++c)
            if (TypPatternBit(style.pattern, c, r))
                bits[static_cast<size_t>(r)] |= 1u << c;
    // Each segment runs along its own x axis from p, rows centred across it; the tiles
    // continue from segment to segment. The pixels are found from the device side (each
    // pixel of the segment's box mapped back into the pattern), so that a rotated segment
    // leaves no holes, and only within the view widened by the pattern height: a segment
    // reaching far outside costs no more than the view.
    CRect view = client;
    view.InflateRect(rows, rows);
    // Column of the 32-pixel tile at which the next segment starts.
    int phase = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const CPoint p = points[i];
        const CPoint q = points[i + 1];
        const double dx = double(q.x) - p.x;
        const double dy = double(q.y) - p.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len == 0)
            continue;
        const int length = static_cast<int>(std::floor(len + 0.5));
        // Rejects a segment only when both ends lie beyond the same side, allowing for the pattern
        // height.
        const bool visible = (q.x + rows >= client.left || p.x + rows >= client.left) &&
                             (q.x - rows < client.right || p.x - rows < client.right) &&
                             (q.y + rows >= client.top || p.y + rows >= client.top) &&
                             (q.y - rows < client.bottom || p.y - rows < client.bottom);
        if (visible) {
            const double ux = dx / len, uy = dy / len;
            const int half = rows / 2;
            CRect box(std::min(p.x, q.x) - rows, std::min(p.y, q.y) - rows, std::max(p.x, q.x) + rows + 1,
                      std::max(p.y, q.y) + rows + 1);
            if (box.IntersectRect(box, view)) {
                for (int y = box.top; y < box.bottom; ++y) {
                    for (int x = box.left; x < box.right; ++x) {
                        // Pixel centres back into segment space.
                        const double rx = x + 0.5 - p.x, ry = y + 0.5 - p.y;
                        // `t` runs along the segment and `s` across it. For a segment going right
                        // with 4 rows, a pixel two above p.y has s = -1.5 + 2 = 0.5, row 0; going
                        // left, the rows are mirrored.
                        const double t = rx * ux + ry * uy;
                        const double s = -rx * uy + ry * ux + half;
                        if (t < 0 || t >= length || s < 0 || s >= rows)
                            continue;
                        const int column = (phase + static_cast<int>(t)) % kPatternWidth;
                        const bool bit = (bits[static_cast<size_t>(s)] >> column & 1u) != 0;
                        if (bit) {
                            dc->SetPixel(CPoint(x, y), colour1);
                        } else if (style.transparentPattern) {
                            // ANDing with white changes nothing, so the slow GetPixel is left out
                            // in that case.
                            if (colour0 != RGB(255, 255, 255)) {
                                const COLORREF under = dc->GetPixel(CPoint(x, y));
                                if (under != CLR_INVALID)
                                    dc->SetPixel(CPoint(x, y), under & colour0);
                            }
                        } else {
                            dc->SetPixel(CPoint(x, y), colour0);
                        }
                    }
                }
            }
        }
        // Hidden segments advance the phase too, or the pattern would shift as the map is
        // scrolled. A length of 40 moves it from 0 to 8.
        phase = (phase + length) % kPatternWidth;
    }
}

bool GarminTyp::FindLineLabelSegment(const CRect& client, const CPoint* points, int count, CPoint& anchor,
                                     CPoint& direction)
{
    if (!points || count < 2)
        return false;
    // Segments with both ends in view win over any with one end, however long. `bestLength` is a
    // squared length, so a segment must be longer than about 7 pixels; equal lengths keep the
    // earlier one.
    for (int ends = 2; ends >= 1; --ends) {
        int best = -1;
        double bestLength = 50;
        for (int i = 0; i + 1 < count; ++i) {
            const int inside = int(client.PtInRect(points[i])) + int(client.PtInRect(points[i + 1]));
            if (inside != ends)
                continue;
            const double dx = double(points[i + 1].x) - points[i].x;
            const double dy = double(points[i + 1].y) - points[i].y;
            const double d = dx * dx + dy * dy;
            if (d > bestLength) {
                bestLength = d;
                best = i;
            }
        }
        if (best >= 0) {
            anchor = points[best];
            direction = points[best + 1];
            SegmentLabelAnchor(anchor, direction);
            return true;
        }
    }
    return false;
}

void GarminTyp::SegmentLabelAnchor(CPoint& a, CPoint& b)
{
    // Orders the ends so that text reads left to right, or upwards on a vertical segment. (100,
    // 50) and (20, 10) give the anchor (60, 30) and the direction point (100, 50).
    if (b.x < a.x || (a.x == b.x && a.y < b.y))
        std::swap(a, b);
    a = CPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}
