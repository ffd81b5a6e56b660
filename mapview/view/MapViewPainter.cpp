/*
 * Paints what lies on top of the map: the rectangle or arrow of a running gesture, the map marker,
 * the overlay outlines, the position marker with its info box and a notice about too many items.
 * The state of the gesture is only read from MapViewMouse, while the markers' positions, colours
 * and styles are kept here. Setters store values that the next paint picks up, and some of them
 * ask the view to redraw. Pens, fonts and brushes are local or members, so the drawing methods
 * select the former ones back before they return.
 */
#include "mapview/view/MapViewPainter.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "mapview/items/CMapItem.h"
#include "mapview/view/MapViewMouse.h"
#include "mapview/view/ScaleBar.h"
#include "mapview/view/TextGrid.h"
#include "model/items/Waypoint.h"
#include "model/ui/Arrow.h"
#include "platform/gui/DC.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// A COLORREF holds blue in its high byte and red in the low one, so this is a dark blue and the
// two overlay colours below are light reds.
constexpr COLORREF kInfoColor = 0x9F0000;
constexpr COLORREF kOverlayColor = 0xC4C4FF;
constexpr COLORREF kCurrentOverlayColor = 0xA0A0FF;
constexpr wchar_t kBudgetText[] = L"Too many items to display, zoom in or reduce items!";

// Sorts the corners so that a drag in any direction gives a proper rectangle: (50, 80) and (20,
// 100) become left 20, top 80, right 50, bottom 100.
CRect Normalised(CPoint a, CPoint b)
{
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

CRect Around(CPoint centre, int radius)
{
    return CRect(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
}

// Rotates a point about the centre by `degrees`, clockwise on screen.
CPoint Rotate(CPoint point, CPoint centre, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    const double dx = point.x - centre.x, dy = point.y - centre.y;
    // The usual rotation turns clockwise here because y grows downwards. A point 10 above the
    // centre, offset (0, -10), lands at (10, 0), to its right, for 90 degrees.
    const double x = dx * std::cos(a) - dy * std::sin(a);
    const double y = dx * std::sin(a) + dy * std::cos(a);
    // Floor after adding a half rounds negative offsets the same way as positive ones; a bare cast
    // would pull both towards the centre.
    return CPoint(centre.x + static_cast<int>(std::floor(x + 0.5)),
                  centre.y + static_cast<int>(std::floor(y + 0.5)));
}

} // namespace

MapViewPainter::MapViewPainter(CMapView& view, const MapViewMouse& mouse) : m_view(view), m_mouse(mouse)
{
    // The size is in tenths of a point, so this is a 9 point font.
    m_infoFont.CreatePointFont(90, L"Monospace");
}

void MapViewPainter::DrawTracking(CDC& dc)
{
    if (!m_mouse.IsTracking())
        return;
    CPoint cursor;
    switch (m_mouse.Mode()) {
    case kModeZoom:
    case kModeRect:
        // Follows the cursor as it is at the time of painting. The null last rectangle means there
        // is no earlier one to erase.
        if (m_view.GetCursorClientPos(&cursor) && cursor != m_mouse.PressPoint())
            dc.DrawDragRect(Normalised(m_mouse.PressPoint(), cursor), CSize(2, 2), nullptr, CSize(2, 2));
        return;
    case kModeTool:
        m_view.OnToolDraw(dc, m_mouse.ToolId());
        return;
    case kModeLinking:
    case kModeBranching: {
        if (!m_view.GetCursorClientPos(&cursor))
            return;
        CPoint start;
        // Converted from the stored position at each paint, so the line stays on its waypoint if
        // the map scrolls or zooms during the gesture. The pressed pixel serves only when the
        // conversion fails.
        if (!m_view.GetServer()->GeoToClientPt(m_mouse.PressPosition()[0], m_mouse.PressPosition()[1], &start,
                                               IMapServer::kAllowOutside))
            start = m_mouse.PressPoint();
        if (start == cursor)
            return;
        CPen pen(PS_SOLID, 3, kRed), outline(PS_SOLID, 1, kRed);
        CBrush brush(kRed);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        // The arrow shows the direction of the connection. If it hangs on the first point of the
        // source, it runs from the cursor to that point, otherwise from the anchor to the cursor.
        // Without an anchor a plain line is drawn.
        if (m_mouse.LinkSource() && m_mouse.LinkAnchor()) {
            const ArrowSize head{9, std::numbers::pi / 4};
            const bool towardsStart = m_mouse.LinkAnchor() == m_mouse.LinkSource()->GetFirstPoint();
            dc.MoveTo(towardsStart ? cursor : start);
            DrawArrow(dc, towardsStart ? start : cursor, head, &brush, &outline);
        } else {
            dc.MoveTo(start);
            dc.LineTo(cursor);
        }
        // A circle round the cursor shows that a release here would be accepted. The hollow brush
        // keeps the map visible inside it.
        if (m_mouse.LinkTarget()) {
            dc.SelectStockObject(HOLLOW_BRUSH);
            dc.Ellipse(Around(cursor, 10));
        }
        // The old objects go back before the local pens and brush are destroyed, as GDI objects
        // must not be deleted while selected.
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        return;
    }
    default:
        return;
    }
}

// Returns true only if the marker was really drawn, that is, switched on, convertible to a pixel
// and inside the client area.
bool MapViewPainter::DrawMarker(CDC& dc, double lon, double lat)
{
    CPoint point;
    if (!m_bMarkerShown || !m_view.GetServer()->GeoToClientPt(lon, lat, &point, 0) ||
        !m_view.GetClientRect().PtInRect(point))
        return false;
    const COLORREF color = m_markerColor == ::kDefaultColor ? kRed : m_markerColor;
    CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    CPen pen(PS_SOLID, 2, color);
    CPen* oldPen = dc.SelectObject(&pen);
    // Style 1 is a cross over the whole client area. The white lines, 4 wide, come first and the
    // coloured ones, 2 wide, on top, which leaves a light edge on dark maps. Any other style gives
    // two circles with short arms.
    if (m_nMarkerStyle == 1) {
        CPen white(PS_SOLID, 4, kWhite);
        for (CPen* line : {&white, &pen}) {
            dc.SelectObject(line);
            dc.MoveTo(CPoint(m_view.GetClientRect().left, point.y));
            dc.LineTo(CPoint(m_view.GetClientRect().right, point.y));
            dc.MoveTo(CPoint(point.x, m_view.GetClientRect().top));
            dc.LineTo(CPoint(point.x, m_view.GetClientRect().bottom));
        }
    } else {
        dc.Ellipse(Around(point, 10));
        dc.Ellipse(Around(point, 15));
        dc.MoveTo(CPoint(point.x - 20, point.y));
        dc.LineTo(CPoint(point.x + 20, point.y));
        dc.MoveTo(CPoint(point.x, point.y - 20));
        dc.LineTo(CPoint(point.x, point.y + 20));
    }
    dc.SelectObject(oldPen);
    // SelectStockObject returns the general base type, so the former brush has to be cast before
    // it can be selected again.
    if (auto* brush = dynamic_cast<CBrush*>(oldBrush))
        dc.SelectObject(brush);
    return true;
}

void MapViewPainter::DrawOverlays(CDC& dc)
{
    CPen thin(PS_SOLID, 1, kOverlayColor), thick(PS_SOLID, 3, kCurrentOverlayColor);
    CPen* oldPen = dc.SelectObject(&thin);
    // The current overlay stands out only while overlays are being chosen. Panning that began in
    // that mode counts too, so the highlight does not vanish during the pan.
    const bool selecting =
        m_mouse.Mode() == kModeMapSelect ||
        (m_mouse.Mode() == kModeMove && m_mouse.IsTracking() && m_mouse.PressMode() == kModeMapSelect);
    for (Sheetline* overlay : m_view.GetOverlays()) {
        const int count = overlay->GetPointCount();
        if (count < 1)
            continue;
        dc.SelectObject(overlay == m_view.GetCurrentOverlay() && selecting ? &thick : &thin);
        double first[2] = {0, 0};
        overlay->GetPoint(0, &first[1], &first[0]);
        // A point that does not convert breaks the outline; the next one starts it again.
        bool down = m_view.GeoMoveTo(dc, first);
        // Runs one step past the last point to close the outline: with 4 points, i = 1 to 3 draws
        // to those points and i = 4 returns to the first.
        for (int i = 1; i <= count; ++i) {
            double position[2] = {first[0], first[1]};
            if (i < count)
                overlay->GetPoint(static_cast<unsigned>(i), &position[1], &position[0]);
            down = down ? m_view.GeoLineTo(dc, position) : m_view.GeoMoveTo(dc, position);
        }
    }
    dc.SelectObject(oldPen);
}

// Draws the info box and then the marker. The box appears even if the marker is out of view; the
// result speaks of the marker alone.
bool MapViewPainter::DrawDecorations(CDC& dc)
{
    const int size = m_view.GetOptions().posMarkerSize;
    if (m_nPosMarkerMode == 0) {
        m_nInfoCorner = 0;
        return false;
    }
    CPoint point;
    bool shown = false;
    // Mode 1 has no position and puts its sign in the middle of the client area; other modes need
    // a position that is in view.
    if (m_nPosMarkerMode == 1) {
        point = CPoint((m_view.GetClientRect().left + m_view.GetClientRect().right) / 2,
                       (m_view.GetClientRect().top + m_view.GetClientRect().bottom) / 2);
        shown = true;
    } else {
        shown = m_view.GetServer()->GeoToClientPt(m_posMarker.lon, m_posMarker.lat, &point, 0) &&
                m_view.GetClientRect().PtInRect(point);
    }
    if (!m_posMarker.info.empty()) {
        TextGrid grid;
        grid.Parse(m_posMarker.info.c_str());
        CFont* oldFont = dc.SelectFont(&m_infoFont);
        const COLORREF oldColor = dc.SetTextColor(kInfoColor);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        CPen pen(PS_SOLID, 2, kInfoColor);
        CPen* oldPen = dc.SelectObject(&pen);
        CRect measured(0, 0, 0, 0);
        // The first pass only measures. The box is the measured size plus 20, which leaves 10
        // pixels on each side of the text in the second pass.
        grid.Draw(dc, measured, true);
        if (grid.GetColumnCount() > 1)
            grid.SetColumnFormat(1, DT_RIGHT);
        CRect box(0, 0, measured.Width() + 20, measured.Height() + 20);
        box.OffsetRect(m_view.GetClientRect().left, m_view.GetClientRect().top);
        // Bit 2 of the corner means right and bit 8 means bottom, so 0 is top left and 10 bottom
        // right. The box is always taken back to the top left first, which makes repeated calls
        // independent of one another.
        const auto place = [&](int corner) {
            box.OffsetRect(-box.left + m_view.GetClientRect().left, -box.top + m_view.GetClientRect().top);
            if (corner & 2)
                box.OffsetRect(m_view.GetClientRect().right - box.right, 0);
            if (corner & 8)
                box.OffsetRect(0, m_view.GetClientRect().bottom - box.bottom);
        };
        // The corner is remembered between paints, so the box stays where it is until the marker
        // gets in its way.
        place(m_nInfoCorner);
        if (shown) {
            CRect square = Around(point, size / 2);
            CRect overlap;
            if (overlap.IntersectRect(square, box)) {
                const int cx = (m_view.GetClientRect().left + m_view.GetClientRect().right) / 2;
                const int cy = (m_view.GetClientRect().top + m_view.GetClientRect().bottom) / 2;
                int corner = m_nInfoCorner;
                // The box changes sides only if the marker is clearly on its side of the centre,
                // which stops it from jumping to and fro. In an area 400 wide with size 40, a left
                // box moves right for x below 190 and back for x above 210; between them it stays.
                if (!(corner & 2) && point.x < cx - size / 4)
                    corner |= 2;
                else if ((corner & 2) && point.x > cx + size / 4)
                    corner &= ~2;
                if (!(corner & 8) && point.y < cy - size / 4)
                    corner |= 8;
                else if ((corner & 8) && point.y > cy + size / 4)
                    corner &= ~8;
                m_nInfoCorner = corner;
                place(corner);
            }
        }
        CRect frame = box;
        frame.DeflateRect(5, 5);
        dc.Rectangle(frame);
        CRect text = box;
        text.DeflateRect(10, 10);
        grid.Draw(dc, text, false);
        dc.SelectObject(oldPen);
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColor);
        dc.SelectFont(oldFont);
    } else {
        m_nInfoCorner = 0;
    }
    if (!shown)
        return false;
    const int a = size / 25;
    // The first pass draws everything wider in white, the second in colour on top, so a white rim
    // remains. For size 50 the ring is 5 wide in white and 3 in colour, one pixel of rim on each
    // side.
    for (int pass = 0; pass < 2; ++pass) {
        const int w = pass == 0 ? size / 25 : 0;
        const COLORREF color = pass == 0 ? kWhite : kInfoColor;
        CPen ring(PS_SOLID, a + w + 1, color);
        CPen* oldPen = dc.SelectObject(&ring);
        CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
        dc.Ellipse(Around(point, (size + 4) / 2));
        CBrush fill(color);
        dc.SelectObject(&fill);
        const int x = point.x, y = point.y;
        if (m_nPosMarkerMode == 1) {
            CPen mark(PS_SOLID, a + w + 2, color);
            dc.SelectObject(&mark);
            // Two joined Bezier curves form the bow of a question mark, and the small ellipse
            // below is its dot. For size 100 the curve starts 25 left of and 25 above the centre
            // and ends 25 below it.
            const CPoint curve[7] = {{x - size / 4, y - size / 4},
                                     {x - size / 4, y - size / 2},
                                     {x + size / 4, y - size / 2},
                                     {x + size / 4, y - size / 4},
                                     {x + size / 4, y},
                                     {x, y - size / 8},
                                     {x, y + size / 4}};
            dc.PolyBezier(curve, 7);
            dc.Ellipse(Around(CPoint(x, y + size / 2 - size / 8), 2));
            // Takes the branch's own pen out of the DC before it is destroyed at the end of the
            // block.
            dc.SelectObject(&ring);
        } else if (m_posMarker.course == PositionMarker::kNone) {
            // Without a course there is no direction to show, so a plain cross is drawn.
            CPen cross(PS_SOLID, a + w, color);
            dc.SelectObject(&cross);
            dc.MoveTo(CPoint(x - size / 2, y));
            dc.LineTo(CPoint(x + size / 2, y));
            dc.MoveTo(CPoint(x, y - size / 2));
            dc.LineTo(CPoint(x, y + size / 2));
            dc.SelectObject(&ring);
        } else {
            // In the second pass the width is 0, which GDI draws as one pixel.
            CPen edge(PS_SOLID, w, color);
            dc.SelectObject(&edge);
            // h is half the gap between the two halves of the arrow, and d is how far the notch at
            // its tail is cut in. Size 50 gives h = 2 and d = 14.
            const int h = (size / 25 + 2) / 2, d = 2 * size / 7;
            const double course = m_posMarker.course;
            // Each half is a triangle of tip, notch and tail, built pointing up and then turned by
            // the course, so course 0 points to the top of the screen. The tail corner is first
            // swung 35 degrees outwards about the centre.
            const CPoint left[3] = {Rotate(CPoint(x - h, y - size / 2), point, course),
                                    Rotate(CPoint(x - h, y + size / 2 - d), point, course),
                                    Rotate(Rotate(CPoint(x - h, y + size / 2), point, 35), point, course)};
            const CPoint right[3] = {Rotate(CPoint(x + h, y - size / 2), point, course),
                                     Rotate(Rotate(CPoint(x + h, y + size / 2), point, -35), point, course),
                                     Rotate(CPoint(x + h, y + size / 2 - d), point, course)};
            dc.Polygon(left, 3);
            dc.Polygon(right, 3);
            dc.SelectObject(&ring);
        }
        dc.SelectObject(oldPen);
        if (auto* brush = dynamic_cast<CBrush*>(oldBrush))
            dc.SelectObject(brush);
    }
    return true;
}

void MapViewPainter::DrawBudgetMessage(CDC& dc, IMapServer* server)
{
    CRect box = *server->GetClientRect();
    box.DeflateRect(10, 10);
    const CSize text = dc.GetTextExtent(kBudgetText);
    // Keeps the top edge and makes the box just high enough for one line with 10 pixels above and
    // below.
    box.bottom = box.top + text.cy + 20;
    CBrush white(kWhite);
    CPen red(PS_SOLID, 2, kRed);
    CBrush* oldBrush = dc.SelectObject(&white);
    CPen* oldPen = dc.SelectObject(&red);
    const COLORREF oldColor = dc.SetTextColor(kRed);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(box);
    unsigned format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    // Centred only if the whole text fits. Otherwise it stays left-aligned and ends in an
    // ellipsis, so the beginning can still be read.
    if (box.Width() >= text.cx + 20)
        format |= DT_CENTER;
    dc.DrawText(kBudgetText, box, format);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// ---- the map cursor and the position marker

bool MapViewPainter::SetMarker(const MapMarker& marker)
{
    m_bMarkerShown = marker.shown;
    m_markerPos[0] = marker.lon;
    m_markerPos[1] = marker.lat;
    IMapServer* server = m_view.GetServer();
    // If the view cannot bring the position into sight itself, the map is moved there, and the
    // result tells whether that worked. Without ensureVisible the map stays put and the result
    // only says whether the position is in view.
    if (marker.ensureVisible) {
        if (m_view.EnsureVisible(marker.lon, marker.lat, false))
            return true;
        return server->MoveTo(marker.lon, marker.lat) && m_view.ScrollBy(0, 0);
    }
    CPoint point;
    return server->GeoToClientPt(marker.lon, marker.lat, &point, 0) && m_view.GetClientRect().PtInRect(point);
}

// The position is always written, so lon and lat must not be null, while shown and visible may be.
// Visible refers to the position alone and can be true for a marker that is switched off.
void MapViewPainter::GetMarker(double* lon, double* lat, bool* shown, bool* visible) const
{
    *lon = m_markerPos[0];
    *lat = m_markerPos[1];
    if (shown)
        *shown = m_bMarkerShown;
    if (visible) {
        CPoint point;
        *visible = m_view.GetServer()->GeoToClientPt(m_markerPos[0], m_markerPos[1], &point, 0) &&
                   m_view.GetClientRect().PtInRect(point);
    }
}

// Returns the former value, so a caller can put it back later. Like the two setters below, it does
// not ask for a redraw.
bool MapViewPainter::ShowMarker(bool show)
{
    return std::exchange(m_bMarkerShown, show);
}

COLORREF MapViewPainter::SetMarkerColor(COLORREF color)
{
    return std::exchange(m_markerColor, color);
}

int MapViewPainter::SetMarkerStyle(int style)
{
    return std::exchange(m_nMarkerStyle, style);
}

void MapViewPainter::SetExtraPainter(CScaleBar* painter)
{
    if (painter == m_pExtraPainter)
        return;
    // Only the pointer is kept and DrawExtras uses it on later paints, so it has to be replaced or
    // set to null before the object goes.
    m_pExtraPainter = painter;
    m_view.Invalidate();
}

bool MapViewPainter::SetPositionMarker(int mode, const PositionMarker& marker)
{
    bool changed = mode != m_nPosMarkerMode;
    m_nPosMarkerMode = mode;
    // Compared field by field so that repeating the same marker causes no redraw.
    if (marker.lon != m_posMarker.lon || marker.lat != m_posMarker.lat ||
        marker.course != m_posMarker.course || marker.info != m_posMarker.info) {
        m_posMarker = marker;
        changed = true;
    }
    // Mode 1 needs no position and always counts as visible. Modes 2 and 3 need both coordinates
    // set and leave the rest to EnsureVisible, which may refuse; for other modes the result is
    // false.
    bool visible = false;
    if (mode == 1)
        visible = true;
    else if (mode == 2 || mode == 3)
        visible = m_posMarker.lon != PositionMarker::kNone && m_posMarker.lat != PositionMarker::kNone &&
                  m_view.EnsureVisible(m_posMarker.lon, m_posMarker.lat, mode == 3);
    if (changed)
        m_view.Invalidate();
    return visible;
}

// Resets the state without a redraw. The map marker's position, colour and style survive, so
// ShowMarker can bring it back as it was.
void MapViewPainter::HideMarkers()
{
    m_bMarkerShown = false;
    m_nPosMarkerMode = 0;
    m_posMarker = PositionMarker();
}

void MapViewPainter::DrawExtras(CDC& dc)
{
    // Painted before the marker, so the marker ends up on top where the two meet.
    if (m_pExtraPainter)
        m_pExtraPainter->Draw(&dc, m_view.GetServer());
    m_view.DrawMarker(dc, m_markerPos[0], m_markerPos[1]);
}
