/*
 * Draws a route from its points and turns mouse gestures on it into document edits. Hit tests in
 * client pixels find a point or a segment, and the drag, insert, erase, split, branch and sync
 * methods work on the indices found. A drag or insertion keeps its provisional position in the
 * item, where PointToClient picks it up for drawing, while the project's route stays as it is. A
 * gesture runs begin, moves, end; EndDrag and EndInsert go back to idle before they call the
 * document, so a cancel that follows finds nothing to undo.
 */
#include "mapview/items/CMapRouteItem.h"

#include "core/services/IDocCtrl.h"
#include "core/services/IMapServer.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/items/LabelBox.h"
#include "mapview/items/LineEdits.h"
#include "mapview/items/LineMarks.h"
#include "mapview/items/RoutingContext.h"
#include "mapview/items/MapSymbolServer.h"
#include "model/geo/GeoLine.h"
#include "model/items/DeviceTraits.h"
#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/text/Format.h"
#include "model/text/UnitSystem.h"
#include "model/ui/PlaneGeometry.h"
#include "platform/gui/DC.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

} // namespace

CMapRouteItem::CMapRouteItem(IDocCtrl* doc, Route* route)
    : MapLineItem(doc, MetaItem(), 3, MetaItem::kRoute, CMapStencil::Kind::Route), m_route(route)
{
    // The base was built with an empty MetaItem. From here on m_item names the route and is the
    // target that the point edits hand to the document.
    m_item.SetRoute(route);
}

unsigned CMapRouteItem::CountLinePoints() const
{
    return m_route->m_points.GetCount();
}

COLORREF CMapRouteItem::GetColor()
{
    // The route's own colour comes first, then the document's default; kDefaultItemColor is used
    // when neither gives one.
    COLORREF color = m_route->m_color;
    if (color == kDefaultColor && m_doc)
        color = m_doc->GetDefaultRouteColor();
    return color == kDefaultColor ? kDefaultItemColor : color;
}

Waypoint* CMapRouteItem::GetFirstPoint()
{
    return m_route->m_points.IsEmpty() ? nullptr : m_route->m_points.GetAt(0);
}

Waypoint* CMapRouteItem::GetLastPoint()
{
    const unsigned n = m_route->m_points.GetCount();
    return n == 0 ? nullptr : m_route->m_points.GetAt(n - 1);
}

bool CMapRouteItem::GetLabel(std::wstring& out)
{
    // Distance method and unit system both come from the document, so there is no text without it.
    // A route of 5 points ends in "(5)".
    if (!m_doc)
        return false;
    const double length = m_route->GetLength(GeoDistanceFunction(m_doc->GetMethod()));
    const UnitSystem units(m_doc->GetSystemOfMeasurement());
    out = StrFormat(L"%s (%i)", units.FormatDistance(length, 3).c_str(),
                    static_cast<int>(m_route->m_points.GetCount()));
    return true;
}

int CMapRouteItem::PointToClient(IMapServer* server, const Waypoint* point, CPoint* out, int capacity)
{
    // During an insertion the segment's end point stands for two client points, the provisional
    // one and then itself, which bends the line through the new place. On the segment from 1 to 2,
    // asking for point 2 gives the foot followed by point 2. A null `out` only asks for the
    // number; room for fewer than two gets 0, not half of the pair.
    if (m_state == kInserting && point == m_hit.endPoint) {
        if (!out)
            return 2;
        if (capacity < 2)
            return 0;
        OnePoint(server, m_hit.foot[0], m_hit.foot[1], out, 1);
        OnePoint(server, point->m_lon, point->m_lat, out + 1, 1);
        return 2;
    }
    // The dragged point is placed at m_drag while its neighbours keep their stored positions, so
    // both adjoining segments follow the mouse.
    if (m_state == kDragging && point == m_dragPoint)
        return OnePoint(server, m_drag[0], m_drag[1], out, capacity);
    return OnePoint(server, point->m_lon, point->m_lat, out, capacity);
}

bool CMapRouteItem::DrawPolyline(CDC& dc, IMapServer* server, const CPoint* points, int count, bool continued)
{
    PlaceLabel(dc, server, points, count, m_route->m_name);
    return CMapItem::DrawPolyline(dc, server, points, count, continued);
}

bool CMapRouteItem::Draw(CDC& dc, IMapServer* server, MapSymbolServer* symbols, bool*, LabelList& labels)
{
    // HitTest reads this rectangle after the pass, so it is emptied first: a label that is no
    // longer placed must not go on taking clicks.
    m_labelRect = CRect();
    m_labels = &labels;
    const COLORREF color = GetColor();
    CPen pen(PS_SOLID, m_lineWidth, color);
    CPen* oldPen = dc.SelectObject(&pen);
    // Set only around DrawWpts, and only for a route with a name, so that no other drawing asks
    // for a label.
    m_labelWanted = m_doc && m_doc->GetLabelsShow() && !m_route->m_name.empty();
    PixelRuns pixels;
    bool drawn = DrawWpts(dc, server, *m_route, false, &pixels) > 0;
    m_labelWanted = false;
    if (!m_labelRect.IsRectEmpty())
        labels.Add(m_labelRect);
    CPen thin(PS_SOLID, 1, color);
    CBrush white(kWhite);
    if (m_doc && m_doc->GetDirectionalArrowsShow()) {
        dc.SelectObject(&thin);
        CBrush* oldBrush = dc.SelectObject(&white);
        LineMarkCarry carry;
        // The same carry goes through all runs in order. The call stands left of the ||, so the
        // arrows are drawn even when `drawn` is already true.
        for (int run = 0; run < pixels.RunCount(); ++run)
            drawn =
                DrawDirectionArrows(dc, *server, pixels.RunPoints(run), pixels.RunSize(run), false, carry) ||
                drawn;
        dc.SelectObject(oldBrush);
    }
    // Without symbols the markers are only the triangles of a selected route, which are left off
    // paper; DrawPoint makes the same test for each point.
    if (symbols || (m_selected && !dc.IsPrinting())) {
        dc.SelectObject(&thin);
        CBrush* oldBrush = dc.SelectObject(&white);
        DrawPointMarkers(dc, server, *m_route, symbols);
        dc.SelectObject(oldBrush);
    }
    // The old pen goes back before `pen` and `thin` are destroyed, since GDI objects must not be
    // deleted while selected. `labels` belongs to the caller, so the pointer to it is dropped with
    // the end of the pass.
    dc.SelectObject(oldPen);
    m_labels = nullptr;
    ForgetUndrawnPlanes();
    return drawn;
}

bool CMapRouteItem::DrawHighlight(CDC& mask, IMapServer* server, MapSymbolServer*, bool*)
{
    m_labelRect = CRect();
    if (!m_selected)
        return false;
    // Ten pixels more than the line make a border of 5 on either side: a line of 3 gets a pen of
    // 13.
    CPen pen(PS_SOLID, m_lineWidth + 10, GetHighlightColor());
    CPen* old = mask.SelectObject(&pen);
    const bool drawn = DrawWpts(mask, server, *m_route, false, nullptr) > 0;
    mask.SelectObject(old);
    return drawn;
}

bool CMapRouteItem::DrawPoint(CDC& dc, const CPoint* point, MapSymbolServer* symbols, int symbol)
{
    bool drawn = false;
    if (symbols && symbol != -1)
        drawn = symbols->Draw(&dc, point->x, point->y, symbol);
    if (m_selected && !dc.IsPrinting()) {
        // For a point at (100, 50) the corners are (100, 45), (94, 54) and (106, 54). The triangle
        // goes over the symbol, if there is one.
        const CPoint triangle[3] = {CPoint(point->x, point->y - 5), CPoint(point->x - 6, point->y + 4),
                                    CPoint(point->x + 6, point->y + 4)};
        drawn = dc.Polygon(triangle, 3) || drawn;
    }
    return drawn;
}

bool CMapRouteItem::HitTest(IMapServer* server, CPoint point)
{
    // The label counts as part of the route, however far the click is from the line itself.
    if (!m_labelRect.IsRectEmpty() && m_labelRect.PtInRect(point))
        return true;
    return HitPolyline(server, point, *m_route, nullptr);
}

bool CMapRouteItem::HitTestRect(IMapServer* server, const CRect& rect)
{
    // One point outside, or one the server cannot convert, settles the answer as false. A route
    // without points passes.
    for (unsigned i = 0; i < m_route->m_points.GetCount(); ++i) {
        const Waypoint* w = m_route->m_points.GetAt(i);
        CPoint p;
        if (!server->GeoToClientPt(w->m_lon, w->m_lat, &p, 1) || !rect.PtInRect(p))
            return false;
    }
    return true;
}

bool CMapRouteItem::HitPoints(IMapServer* server, CPoint point, PointHits& out)
{
    out.clear();
    const CRect* client = server->GetClientRect();
    if (!client || !client->PtInRect(point))
        return false;
    for (unsigned i = 0; i < m_route->m_points.GetCount(); ++i) {
        Waypoint* w = m_route->m_points.GetAt(i);
        CPoint p;
        // Points lying on top of each other are all collected. Callers that need one take the
        // last, so on a closed route with points 0 and 4 in the same place, 4 is dragged or
        // erased.
        if (server->GeoToClientPt(w->m_lon, w->m_lat, &p, 1) && IsNear(p, point))
            out.emplace_back(static_cast<int>(i), w);
    }
    return !out.empty();
}

bool CMapRouteItem::PointsInRect(IMapServer* server, const CRect& rect, PointHits& out)
{
    out.clear();
    const CRect* client = server->GetClientRect();
    CRect area;
    // Cutting the rectangle down to the client area keeps EraseInRect from deleting points that
    // are out of view.
    if (!client || !area.IntersectRect(rect, *client))
        return false;
    for (unsigned i = 0; i < m_route->m_points.GetCount(); ++i) {
        Waypoint* w = m_route->m_points.GetAt(i);
        CPoint p;
        if (server->GeoToClientPt(w->m_lon, w->m_lat, &p, 0) && area.PtInRect(p))
            out.emplace_back(static_cast<int>(i), w);
    }
    return !out.empty();
}

bool CMapRouteItem::HitSegment(IMapServer* server, CPoint point, SegmentHit& out)
{
    const unsigned n = m_route->m_points.GetCount();
    const PointD click{static_cast<double>(point.x), static_cast<double>(point.y)};
    // Starts at 1 because each step looks back to i - 1; a route of fewer than two points has no
    // segment and falls through to false. A segment with an end that cannot be converted is
    // skipped.
    for (unsigned i = 1; i < n; ++i) {
        Waypoint* a = m_route->m_points.GetAt(i - 1);
        Waypoint* b = m_route->m_points.GetAt(i);
        PointD pa, pb, foot;
        if (!server->GeoToClient(a->m_lon, a->m_lat, &pa.x, &pa.y, 1) ||
            !server->GeoToClient(b->m_lon, b->m_lat, &pb.x, &pb.y, 1) ||
            !PerpendicularFoot(click, pa, pb, m_tolerance, foot))
            continue;
        // When the foot has no geographic position the search ends here; later segments are not
        // tried.
        if (!server->ClientToGeo(foot.x, foot.y, &out.foot[0], &out.foot[1], 1))
            return false;
        out.start = static_cast<int>(i - 1);
        out.startPoint = a;
        out.end = static_cast<int>(i);
        out.endPoint = b;
        return true;
    }
    return false;
}

bool CMapRouteItem::CanDrag(IMapServer* server, CPoint point, bool* alone)
{
    PointHits hits;
    *alone = true;
    return m_selected && HitPoints(server, point, hits);
}

bool CMapRouteItem::BeginDrag(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context)
{
    PointHits hits;
    // The press is converted before any state changes, so a refusal leaves the item idle and the
    // caller's context in place.
    if (!m_selected || !HitPoints(server, point, hits) ||
        !server->ClientToGeoPt(&point, &m_press[0], &m_press[1], 1))
        return false;
    // Routes do not re-route: the context is taken and dropped.
    context.reset();
    m_state = kDragging;
    m_dragIndex = hits.back().first;
    m_dragPoint = hits.back().second;
    // The provisional position starts at the press, so the point has a valid place to be drawn at
    // before the first DragMove.
    m_drag[0] = m_press[0];
    m_drag[1] = m_press[1];
    return true;
}

bool CMapRouteItem::DragMove(IMapServer* editServer, CPoint point, bool)
{
    if (m_state == kIdle)
        return false;
    return editServer->ClientToGeoPt(&point, &m_drag[0], &m_drag[1], 1);
}

bool CMapRouteItem::EndDrag(IMapServer*, CPoint)
{
    if (m_state != kDragging)
        return false;
    // The document's update makes the view rebuild its items, this one possibly among them. What
    // the call needs is therefore copied to locals, and no member is touched after it.
    IDocCtrl* doc = m_doc;
    const int index = m_dragIndex;
    if (!doc || index < 0 || static_cast<unsigned>(index) >= m_route->m_points.GetCount()) {
        CancelDrag();
        return false;
    }
    // The move is made in a copy of the route. The index passed along tells the document which
    // point of the copy to take over.
    Route copy = *m_route;
    Waypoint* moved = copy.m_points.GetAt(static_cast<size_t>(index));
    moved->m_lon = m_drag[0];
    moved->m_lat = m_drag[1];
    MetaItem source;
    source.SetRoute(&copy);
    const MetaItem target = m_item;
    CancelDrag();
    return doc->SetItems(target, source, IndexSet(index));
}

void CMapRouteItem::CancelDrag()
{
    m_state = kIdle;
    m_dragPoint = nullptr;
    m_dragIndex = -1;
}

bool CMapRouteItem::CanInsert(IMapServer* server, CPoint point)
{
    SegmentHit hit;
    return m_selected && m_state == kIdle && HitSegment(server, point, hit);
}

bool CMapRouteItem::BeginInsert(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context)
{
    if (!m_selected)
        return false;
    SegmentHit hit;
    // The search fills a local, so a miss leaves m_hit intact and an insertion already under way
    // can go on with its own segment.
    if (HitSegment(server, point, hit)) {
        m_hit = hit;
        m_state = kInserting;
    } else if (m_state != kInserting) {
        return false;
    }
    context.reset();
    return true;
}

bool CMapRouteItem::InsertMove(IMapServer* editServer, CPoint point, bool)
{
    if (m_state == kIdle)
        return false;
    // The foot doubles as the provisional point: PointToClient draws it and EndInsert stores it.
    return editServer->ClientToGeoPt(&point, &m_hit.foot[0], &m_hit.foot[1], 1);
}

void CMapRouteItem::NamePoint(Waypoint& point, int number, const Wpts* list) const
{
    const DeviceTraits* traits = m_doc ? m_doc->GetDeviceTraits() : nullptr;
    if (!traits)
        return;
    std::wstring name;
    // Ends once the pattern gives a name the list does not hold: if the name for 3 is taken, 4 is
    // tried next. With a null `list` the first name stands.
    for (;;) {
        traits->MakeWaypointName(name, number);
        bool taken = false;
        for (unsigned i = 0; list && i < list->m_points.GetCount() && !taken; ++i)
            taken = list->m_points.GetAt(i)->Name() == name;
        if (!taken)
            break;
        ++number;
    }
    point.SetName(name);
}

bool CMapRouteItem::EndInsert(IMapServer*, CPoint)
{
    if (m_state != kInserting || !m_doc)
        return false;
    IDocCtrl* doc = m_doc;
    // The document moves elements between containers of one kind: the point travels in a
    // route.
    Route added;
    auto point = std::make_unique<Waypoint>();
    point->m_lon = m_hit.foot[0];
    point->m_lat = m_hit.foot[1];
    NamePoint(*point, static_cast<int>(m_route->m_points.GetCount()), m_route);
    added.m_points.Add(std::move(point));
    MetaItem source;
    source.SetRoute(&added);
    const MetaItem target = m_item;
    // Inserting at the end point's index puts the new point between the two: on the segment from 1
    // to 2 it becomes 2, and the old 2 becomes 3.
    const int position = m_hit.end;
    CancelInsert();
    return doc->InsertItems(target, source, position);
}

void CMapRouteItem::CancelInsert()
{
    m_state = kIdle;
}

bool CMapRouteItem::EraseAt(IMapServer* server, CPoint point)
{
    PointHits hits;
    if (!m_selected || m_state != kIdle || !m_doc || !HitPoints(server, point, hits))
        return false;
    m_doc->DeleteItems(m_item, IndexSet(hits.back().first), false);
    return true;
}

bool CMapRouteItem::EraseInRect(IMapServer* server, const CRect& rect)
{
    PointHits hits;
    if (!m_selected || m_state != kIdle || !m_doc || !PointsInRect(server, rect, hits))
        return false;
    // All indices go out in one call. Deleting one by one would shift the later ones.
    IndexSet indices;
    for (const auto& hit : hits)
        indices.Insert(hit.first);
    m_doc->DeleteItems(m_item, indices, false);
    return true;
}

int CMapRouteItem::IndexInProject() const
{
    return m_doc ? FindLine(m_doc->GetProject(), m_route) : -1;
}

bool CMapRouteItem::EraseItem()
{
    return EraseLine(m_doc, m_route);
}

bool CMapRouteItem::CanSplit(IMapServer* server, CPoint point)
{
    // A cut needs what an insertion needs: a selected, idle item and a click on a segment.
    return CanInsert(server, point);
}

void CMapRouteItem::SplitPoints(Route& a, Route& b, const Route& source, const SegmentHit& hit)
{
    // Five points cut between 1 and 2 give `a` the points 0, 1 and the cut, and `b` the cut, 2, 3
    // and 4. Points are copied, so `source` is not changed.
    for (int i = 0; i <= hit.start; ++i)
        a.m_points.Add(std::make_unique<Waypoint>(*source.m_points.GetAt(static_cast<size_t>(i))));
    for (unsigned i = static_cast<unsigned>(hit.end); i < source.m_points.GetCount(); ++i)
        b.m_points.Add(std::make_unique<Waypoint>(*source.m_points.GetAt(i)));
    const Waypoint cut = SplitPointAt(*source.m_points.GetAt(static_cast<size_t>(hit.start)),
                                      *source.m_points.GetAt(static_cast<size_t>(hit.end)), hit.foot);
    auto last = std::make_unique<Waypoint>(cut);
    // The cut is numbered by its place in each half, here 2 in `a` and 0 in `b`. No list is
    // passed, so the names are not compared with those of the other points.
    NamePoint(*last, static_cast<int>(a.m_points.GetCount()), nullptr);
    a.m_points.Add(std::move(last));
    Waypoint* first = new Waypoint(cut);
    NamePoint(*first, 0, nullptr);
    b.m_points.InsertAt(&first, 1, 0);
}

bool CMapRouteItem::Split(IMapServer* server, CPoint point)
{
    SegmentHit hit;
    if (!m_selected || m_state != kIdle || !m_doc || !HitSegment(server, point, hit))
        return false;
    return SplitLine(*m_doc, *m_route, [&](Route& a, Route& b) { SplitPoints(a, b, *m_route, hit); });
}

bool CMapRouteItem::Link(IMapServer*, CPoint, CMapItem* other, Waypoint* otherEnd)
{
    return LinkLines(m_doc, m_route, other, otherEnd);
}

bool CMapRouteItem::Branch(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd)
{
    Route* grabbed = other ? other->GetMetaItem().GetRoute() : nullptr;
    SegmentHit hit;
    // This route is the one cut, at the clicked segment, and it need not be selected. A route
    // cannot be branched onto itself, and an `other` that holds no route is refused.
    if (!m_doc || !grabbed || grabbed->m_points.IsEmpty() || grabbed == m_route ||
        !HitSegment(server, point, hit))
        return false;
    return BranchLine(*m_doc, *m_route, *grabbed, *other, otherEnd,
                      [&](Route& a, Route& b) { SplitPoints(a, b, *m_route, hit); });
}

bool CMapRouteItem::CanSync(IMapServer* server, CPoint point)
{
    PointHits hits;
    SegmentHit hit;
    return m_selected && m_state == kIdle && m_doc &&
           (HitPoints(server, point, hits) || HitSegment(server, point, hit));
}

bool CMapRouteItem::Sync(IMapServer* server, CPoint point)
{
    if (!m_selected || m_state != kIdle || !m_doc)
        return false;
    PointHits hits;
    SegmentHit hit;
    int index = -1;
    // A point under the mouse takes precedence over a segment. A click on the line between 2 and 3
    // focuses 2.
    if (HitPoints(server, point, hits))
        index = hits.back().first;
    else if (HitSegment(server, point, hit))
        index = hit.start;
    else
        return false;
    return m_doc->FocusPoint(m_item, index);
}
