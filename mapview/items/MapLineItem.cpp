/*
 * Gives line-shaped map items their label and their joins. A drawing hands its client points to
 * PlaceLabel, which spends m_labelWanted on the first visible one. Starting a link or branch
 * compares the projected ends with the given point; branching onto a line and continuing it with a
 * tool use the hit test of the whole line. These tests need the item idle, and those that start
 * from this item also need it selected.
 */
#include "mapview/items/MapLineItem.h"

#include <algorithm>

#include "core/services/IMapServer.h"
#include "mapview/items/LabelBox.h"
#include "model/items/Waypoint.h"
#include "platform/gui/DC.h"

namespace {

// Half the side of the square a line's label points at.
constexpr int kLineLabelAnchorHalf = 7;

} // namespace

MapLineItem::MapLineItem(IDocCtrl* doc, const MetaItem& item, int lineWidth, MetaItem::Kind kind,
                         CMapStencil::Kind stencil)
    : MapItemBase(doc, item, lineWidth), m_kind(kind), m_stencil(stencil)
{
}

// Without a client rectangle or a point in view the flag stays set, so a later call with other
// points can still place the label.
void MapLineItem::PlaceLabel(CDC& dc, IMapServer* server, const CPoint* points, int count,
                             const std::wstring& name)
{
    if (!m_labelWanted || !m_labels || count <= 0)
        return;
    const CRect* client = server->GetClientRect();
    for (int i = 0; client && i < count; ++i) {
        if (!client->PtInRect(points[i]))
            continue;
        const CPoint p = points[i];
        const CRect anchor(p.x - kLineLabelAnchorHalf, p.y - kLineLabelAnchorHalf, p.x + kLineLabelAnchorHalf,
                           p.y + kLineLabelAnchorHalf);
        // Up to three neighbours on each side decide the label's side. With i = 5 and count = 20
        // the range is 2 to 9, seven points, and the label point has index 3 in it; with i = 0 it
        // is 0 to 4 and index 0.
        const int from = std::max(0, i - 3);
        const int to = std::min(count, i + 4);
        const int preferred = PreferredLabelPosition(points + from, to - from, i - from);
        LabelBox box;
        box.Init(anchor, name, GetColor(), m_selected && !dc.IsPrinting() ? 2 : 1, false);
        const LabelPlacement placement = box.Place(dc, preferred, client, *m_labels);
        box.Draw(dc, placement);
        m_labelRect = placement.m_outer;
        m_labelWanted = false;
        return;
    }
}

bool MapLineItem::GetPosition(double out[2])
{
    const Waypoint* first = GetFirstPoint();
    if (!first)
        return false;
    out[0] = first->m_lon;
    out[1] = first->m_lat;
    return true;
}

bool MapLineItem::CanLink(IMapServer* server, CPoint point, Waypoint** end)
{
    if (!m_selected || m_state != kIdle)
        return false;
    // The first point is tried first and wins when both ends lie near the mouse, as on a closed
    // line.
    for (Waypoint* candidate : {GetFirstPoint(), GetLastPoint()}) {
        CPoint p;
        if (candidate && server->GeoToClientPt(candidate->m_lon, candidate->m_lat, &p, 1) &&
            IsNear(p, point)) {
            *end = candidate;
            return true;
        }
    }
    return false;
}

bool MapLineItem::CanLinkTo(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd)
{
    if (m_state != kIdle || !other || other == this || other->GetMetaItem().GetKind() != m_kind)
        return false;
    const auto near = [&](const Waypoint* w) {
        CPoint p;
        return w && server->GeoToClientPt(w->m_lon, w->m_lat, &p, 1) && IsNear(p, point);
    };
    // A start joins only the other line's end, and an end only its start, so both lines keep their
    // direction.
    if (near(GetFirstPoint()))
        return otherEnd == other->GetLastPoint();
    if (near(GetLastPoint()))
        return otherEnd == other->GetFirstPoint();
    return false;
}

bool MapLineItem::CanBranch(IMapServer* server, CPoint point, Waypoint** end)
{
    // The qualified name bypasses virtual dispatch: a derived class that overrides CanLink does
    // not change branching.
    return MapLineItem::CanLink(server, point, end);
}

bool MapLineItem::CanBranchTo(IMapServer* server, CPoint point, CMapItem* other)
{
    return m_state == kIdle && other && other != this && other->GetMetaItem().GetKind() == m_kind &&
           CountLinePoints() >= 2 && HitTest(server, point);
}

bool MapLineItem::TakeStencil(IMapServer* server, CPoint point, CMapStencil* stencil)
{
    if (m_state != kIdle || !stencil || stencil->GetKind() != m_stencil || !m_selected ||
        !HitTest(server, point))
        return false;
    return stencil->ContinueItem(m_item);
}
