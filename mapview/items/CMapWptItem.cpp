/*
 * Draws one waypoint on the map, tells whether a press or a rectangle hits it, and turns drags,
 * erasing and focusing into calls on the document. Draw stores the rectangles of symbol and label,
 * and HitTest reads them back, so what can be hit follows the last draw. A drag runs through
 * BeginDrag, DragMove and EndDrag and keeps its position beside the waypoint; edits reach the
 * project through the document, by the waypoint's index in its list.
 */
#include "mapview/items/CMapWptItem.h"

#include "core/services/IDocCtrl.h"
#include "core/services/IMapServer.h"
#include "mapview/items/LabelBox.h"
#include "mapview/items/RoutingContext.h"
#include "mapview/items/MapSymbolServer.h"
#include "model/items/ProjectData.h"
#include "platform/gui/DC.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// How far beyond the view a waypoint without symbols may lie and still be drawn.
constexpr int kFlagMargin = 10;
// Display mode "symbol only".
constexpr int kSymbolOnly = 1;

} // namespace

CMapWptItem::CMapWptItem(IDocCtrl* doc, Waypoint* point) : MapItemBase(doc, MetaItem(), 2), m_point(point)
{
    m_item.SetPoint(point);
}

COLORREF CMapWptItem::GetColor()
{
    const COLORREF color = m_doc ? m_doc->GetDefaultWptColor() : kDefaultColor;
    return color == kDefaultColor ? kDefaultItemColor : color;
}

bool CMapWptItem::GetPosition(double out[2])
{
    out[0] = m_point->m_lon;
    out[1] = m_point->m_lat;
    return true;
}

bool CMapWptItem::GetPhotoPath(std::wstring* out)
{
    return m_point->GetPhotoPath(out);
}

void CMapWptItem::GetDrawPosition(double& lon, double& lat) const
{
    lon = m_state == kDragging ? m_drag[0] : m_point->m_lon;
    lat = m_state == kDragging ? m_drag[1] : m_point->m_lat;
}

bool CMapWptItem::IsNearView(IMapServer* server, CPoint point, MapSymbolServer* symbols) const
{
    const CRect* client = server->GetClientRect();
    if (!client)
        return false;
    CSize margin(kFlagMargin, kFlagMargin);
    // The symbol's whole size replaces the margin, twice what half a centred symbol needs: with 16
    // x 16 symbols and a view starting at 0, a point at x = -16 still passes.
    if (symbols)
        symbols->GetSymbolSize(&margin);
    CRect area = *client;
    area.InflateRect(margin.cx, margin.cy);
    return area.PtInRect(point);
}

// A null `out` asks for the number of points, which is 1. A failed conversion still returns 1,
// with (0, 0) as the point. The waypoint argument is ignored, as the item has just its own.
int CMapWptItem::PointToClient(IMapServer* server, const Waypoint*, CPoint* out, int capacity)
{
    if (!out)
        return 1;
    if (capacity < 1)
        return 0;
    if (!server->GeoToClientPt(m_point->m_lon, m_point->m_lat, out, 1))
        *out = CPoint(0, 0);
    return 1;
}

bool CMapWptItem::DrawPoint(CDC& dc, const CPoint* point, MapSymbolServer* symbols, int symbol)
{
    const int x = point->x, y = point->y;
    if (symbols && symbol != -1 && symbols->Draw(&dc, x, y, symbol)) {
        CSize size;
        symbols->GetSymbolSize(&size);
        // Adding the full size to the left edge keeps odd sizes whole: 15 wide gives x - 7 to x +
        // 8, while halving on both sides would lose a column.
        m_symbolRect =
            CRect(x - size.cx / 2, y - size.cy / 2, x - size.cx / 2 + size.cx, y - size.cy / 2 + size.cy);
        return true;
    }
    const CPoint flag[4] = {CPoint(x, y), CPoint(x, y - 20), CPoint(x + 10, y - 15), CPoint(x, y - 10)};
    dc.Polygon(flag, 4);
    m_symbolRect = CRect(x - 4, y - 20, x + 11, y + 5);
    return dc.Ellipse(CRect(x - 4, y - 4, x + 5, y + 5));
}

bool CMapWptItem::DrawLabel(CDC& dc, LabelList& labels)
{
    if (m_point->Name().empty() || m_point->DisplayMode() == kSymbolOnly)
        return false;
    LabelBox box;
    box.Init(m_symbolRect, m_point->Name(), GetColor(), m_selected && !dc.IsPrinting() ? 2 : 1,
             m_point->GetPhotoPath(nullptr));
    // No clip: a waypoint's label may reach beyond the view's edge.
    const LabelPlacement placement = box.Place(dc, m_labelPosition, nullptr, labels);
    const bool drawn = box.Draw(dc, placement);
    // Kept as the preferred position for the next draw, so the label moves only when something
    // already listed overlaps this place.
    m_labelPosition = placement.m_position;
    m_labelRect = placement.m_outer;
    return drawn;
}

bool CMapWptItem::Draw(CDC& dc, IMapServer* server, MapSymbolServer* symbols, bool*, LabelList& labels)
{
    // Cleared before the early returns, so a waypoint that has left the view leaves no old
    // rectangles behind for HitTest.
    m_labelRect = CRect();
    m_symbolRect = CRect();
    double lon = 0, lat = 0;
    GetDrawPosition(lon, lat);
    CPoint point;
    if (!server->GeoToClientPt(lon, lat, &point, 1) || !IsNearView(server, point, symbols))
        return false;
    CPen pen(PS_SOLID, m_lineWidth, GetColor());
    CBrush white(kWhite);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&white);
    // Must come before DrawLabel, which takes m_symbolRect as the label's anchor.
    const bool symbol = DrawPoint(dc, &point, symbols, m_point->Symbol());
    bool label = false;
    if (symbol && m_doc && m_doc->GetLabelsShow())
        label = DrawLabel(dc, labels);
    if (symbol || label) {
        if (!label && m_point->GetPhotoPath(nullptr) && !m_symbolRect.IsRectEmpty()) {
            // Adds one row for the photo line: a bottom of 30 becomes 31 and the line runs in row
            // 30. The rectangle listed for later labels and used by HitTest thus includes the
            // line.
            m_symbolRect.bottom += 1;
            CPen photo(PS_SOLID, 1, kPhotoColor);
            dc.SelectObject(&photo);
            dc.MoveTo(CPoint(m_symbolRect.left, m_symbolRect.bottom - 1));
            dc.LineTo(CPoint(m_symbolRect.right, m_symbolRect.bottom - 1));
            // `photo` ends with this block, and a pen must not be destroyed while it is selected.
            dc.SelectObject(&pen);
        }
        // Listed only after the label is placed. Corner positions lie 2 pixels from the symbol but
        // are tested with a margin of 4, so a symbol listed earlier would count as an overlap for
        // its own label.
        labels.Add(m_symbolRect);
        if (label)
            labels.Add(m_labelRect);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    return symbol || label;
}

bool CMapWptItem::DrawHighlight(CDC& mask, IMapServer* server, MapSymbolServer* symbols, bool*)
{
    // Clears the rectangles as Draw does but does not fill them again, so until the next Draw
    // HitTest has just the waypoint's position to go by.
    m_labelRect = CRect();
    m_symbolRect = CRect();
    if (!m_selected)
        return false;
    double lon = 0, lat = 0;
    GetDrawPosition(lon, lat);
    CPoint point;
    if (!server->GeoToClientPt(lon, lat, &point, 1) || !IsNearView(server, point, symbols))
        return false;
    const int symbol = m_point->Symbol();
    if (symbols && symbol != -1 && symbols->Draw(&mask, point.x, point.y, symbol)) {
        CSize size;
        symbols->GetSymbolSize(&size);
        CRect box(point.x - size.cx / 2, point.y - size.cy / 2, point.x - size.cx / 2 + size.cx,
                  point.y - size.cy / 2 + size.cy);
        box.InflateRect(3, 3);
        mask.FillSolidRect(box, GetHighlightColor());
        return true;
    }
    CPen pen(PS_SOLID, m_lineWidth + 10, GetHighlightColor());
    CPen* old = mask.SelectObject(&pen);
    const bool drawn = mask.Ellipse(CRect(point.x - 7, point.y - 7, point.x + 8, point.y + 8));
    mask.SelectObject(old);
    return drawn;
}

// Tries the rectangles of the last draw first, then the distance to the waypoint's stored
// position, which works even before the first draw.
bool CMapWptItem::HitTest(IMapServer* server, CPoint point)
{
    if (!m_labelRect.IsRectEmpty() && m_labelRect.PtInRect(point))
        return true;
    if (!m_symbolRect.IsRectEmpty() && m_symbolRect.PtInRect(point))
        return true;
    CPoint p;
    return server->GeoToClientPt(m_point->m_lon, m_point->m_lat, &p, 1) && IsNear(p, point);
}

bool CMapWptItem::HitTestRect(IMapServer* server, const CRect& rect)
{
    CPoint p;
    return server->GeoToClientPt(m_point->m_lon, m_point->m_lat, &p, 1) && rect.PtInRect(p);
}

// A rectangle reaching past the view counts only with its visible part, so EraseInRect spares
// waypoints outside the view.
bool CMapWptItem::IsPointInRect(IMapServer* server, const CRect& rect)
{
    const CRect* client = server->GetClientRect();
    CRect area;
    CPoint p;
    return client && area.IntersectRect(rect, *client) &&
           server->GeoToClientPt(m_point->m_lon, m_point->m_lat, &p, 0) && area.PtInRect(p);
}

bool CMapWptItem::CanDrag(IMapServer* server, CPoint point, bool* alone)
{
    // Every selected waypoint under the press moves with the others.
    *alone = false;
    return m_selected && HitTest(server, point);
}

bool CMapWptItem::BeginDrag(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context)
{
    if (!m_selected || !HitTest(server, point) || !server->ClientToGeoPt(&point, &m_press[0], &m_press[1], 1))
        return false;
    context.reset();
    m_state = kDragging;
    m_drag[0] = m_press[0];
    m_drag[1] = m_press[1];
    return true;
}

bool CMapWptItem::DragMove(IMapServer* editServer, CPoint point, bool)
{
    if (m_state == kIdle)
        return false;
    return editServer->ClientToGeoPt(&point, &m_drag[0], &m_drag[1], 1);
}

int CMapWptItem::IndexInProject() const
{
    if (!m_doc)
        return -1;
    const Wpts& list = m_doc->GetProject().m_waypoints;
    for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
        // Compares addresses, so another waypoint with the same values is not mistaken for this
        // one.
        if (list.m_points.GetAt(i) == m_point)
            return static_cast<int>(i);
    }
    return -1;
}

bool CMapWptItem::EndDrag(IMapServer*, CPoint)
{
    if (m_state != kDragging || !m_doc)
        return false;
    IDocCtrl* doc = m_doc;
    const int index = IndexInProject();
    if (index < 0) {
        CancelDrag();
        return false;
    }
    Wpts moved;
    // The new position goes into a copy in a temporary list; the waypoint itself is not written
    // here, and SetItem carries the change.
    Waypoint copy = *m_point;
    copy.m_lon = m_drag[0];
    copy.m_lat = m_drag[1];
    moved.m_points.Add(std::make_unique<Waypoint>(copy));
    // The drag ends before the document is changed, and no member is used from here on, so nothing
    // below depends on this item outliving SetItem.
    CancelDrag();
    MetaItem target, source;
    target.SetWaypointList(&doc->GetProject().m_waypoints);
    source.SetWaypointList(&moved);
    return doc->SetItem(target, index, source, 0);
}

bool CMapWptItem::EraseItem()
{
    // An index of 0 or more also proves that m_doc is set, since IndexInProject gives -1 without a
    // document.
    const int index = IndexInProject();
    if (index < 0)
        return false;
    MetaItem list;
    list.SetWaypointList(&m_doc->GetProject().m_waypoints);
    return m_doc->DeleteItems(list, IndexSet(index), false);
}

bool CMapWptItem::EraseAt(IMapServer* server, CPoint point)
{
    // Refused during a drag, because EndDrag must still find the waypoint in the list.
    if (!m_selected || m_state != kIdle || !m_doc || !HitTest(server, point))
        return false;
    EraseItem();
    return true;
}

bool CMapWptItem::EraseInRect(IMapServer* server, const CRect& rect)
{
    if (!m_selected || m_state != kIdle || !m_doc || !IsPointInRect(server, rect))
        return false;
    EraseItem();
    return true;
}

bool CMapWptItem::CanSync(IMapServer* server, CPoint point)
{
    return m_selected && m_state == kIdle && m_doc && HitTest(server, point);
}

bool CMapWptItem::Sync(IMapServer* server, CPoint point)
{
    if (!CanSync(server, point))
        return false;
    const int index = IndexInProject();
    if (index < 0)
        return false;
    MetaItem list;
    list.SetWaypointList(&m_doc->GetProject().m_waypoints);
    return m_doc->FocusPoint(list, index);
}
