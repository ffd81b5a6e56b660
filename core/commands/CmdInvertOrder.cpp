/*
 * Reverses an item's elements in place and tells the views. Do and Undo both run Invert, so no old
 * order needs to be stored.
 */
#include "core/commands/CmdInvertOrder.h"

#include "core/services/UpdateCode.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

CmdInvertOrder::CmdInvertOrder(const std::wstring& name, IDocView* view, const MetaItem& item)
    : ViewCmd(name, view), m_item(item)
{
}

bool CmdInvertOrder::Invert()
{
    // The getters below are dereferenced without a further check, so an item without an object is
    // turned away first.
    if (!m_item.GetObject())
        return false;
    switch (m_item.GetKind()) {
    case MetaItem::kWaypointList:
    case MetaItem::kRoute:
    case MetaItem::kTrackSegment:
        m_item.GetPointList()->m_points.Reverse();
        break;
    case MetaItem::kRouteList:
        m_item.GetRouteList()->Reverse();
        break;
    case MetaItem::kTrackList:
        m_item.GetTrackList()->Reverse();
        break;
    case MetaItem::kTrack:
        m_item.GetTrack()->InvertOrder();
        break;
    // Any other kind fails before the views are told or the project is marked as modified.
    default:
        return false;
    }
    Announce(UpdateCode::Reordered, m_item);
    SetModified();
    return true;
}
