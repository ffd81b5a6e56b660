/*
 * Turns a project object into a map item: the kind picks the class, which gets the controller and
 * the object read for that kind, and the caller owns the result.
 */
#include "mapview/items/MapItemFactory.h"

#include "mapview/items/CMapRouteItem.h"
#include "mapview/items/CMapTrackItem.h"
#include "mapview/items/CMapWptItem.h"

std::unique_ptr<CMapItem> MakeMapItem(IDocCtrl& doc, const MetaItem& item)
{
    switch (item.GetKind()) {
    case MetaItem::kRoute:
        return std::make_unique<CMapRouteItem>(&doc, item.GetRoute());
    case MetaItem::kTrack:
        return std::make_unique<CMapTrackItem>(&doc, item.GetTrack());
    case MetaItem::kPoint:
        return std::make_unique<CMapWptItem>(&doc, item.GetPoint());
    default:
        return nullptr;
    }
}
