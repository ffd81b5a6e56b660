/*
 * Keeps m_item the owner of one heap object whose type is known only by the item's kind. MakeCopy
 * and Delete both switch on that kind, one to clone or create, the other to destroy, so a new kind
 * needs a case in each. Operations that replace the object have the new one in hand before
 * FreeOwned deletes the old, while a move or release clears the giving side so that its destructor
 * finds nothing to delete.
 */
#include "model/items/MetaItemCopy.h"

#include <memory>

#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"
#include "model/items/Wpts.h"

namespace {

// A deep copy of the item's object, or a new empty object of its kind; the segment of a
// copy keeps its source's track, an empty one has none.
MetaItem MakeCopy(const MetaItem& source, bool empty)
{
    MetaItem copy;
    switch (source.GetKind()) {
    case MetaItem::kProject:
        copy.SetProject(empty ? new ProjectData() : new ProjectData(*source.GetProject()));
        break;
    case MetaItem::kWaypointList:
        copy.SetWaypointList(empty ? new Wpts() : new Wpts(*source.GetWaypointList()));
        break;
    case MetaItem::kRouteList:
        copy.SetRouteList(empty ? new SmartArray<Route>() : new SmartArray<Route>(*source.GetRouteList()));
        break;
    case MetaItem::kRoute:
        copy.SetRoute(empty ? new Route() : new Route(*source.GetRoute()));
        break;
    case MetaItem::kTrackList:
        copy.SetTrackList(empty ? new SmartArray<Track>() : new SmartArray<Track>(*source.GetTrackList()));
        break;
    case MetaItem::kTrack:
        copy.SetTrack(empty ? new Track() : new Track(*source.GetTrack()));
        break;
    case MetaItem::kTrackSegment:
        if (empty)
            copy.SetTrackSegment(new TrkSeg(), nullptr);
        else
            copy.SetTrackSegment(new TrkSeg(*source.GetTrackSegment()), source.GetParent());
        break;
    case MetaItem::kPoint:
        copy.SetPoint(empty ? new Waypoint() : new Waypoint(*source.GetPoint()));
        break;
    default:
        break;
    }
    return copy;
}

// The object is held as void*, so the typed getters are needed to run the right destructor; a
// segment's parent track is left alone.
void Delete(const MetaItem& item)
{
    switch (item.GetKind()) {
    case MetaItem::kProject:
        delete item.GetProject();
        break;
    case MetaItem::kWaypointList:
        delete item.GetWaypointList();
        break;
    case MetaItem::kRouteList:
        delete item.GetRouteList();
        break;
    case MetaItem::kRoute:
        delete item.GetRoute();
        break;
    case MetaItem::kTrackList:
        delete item.GetTrackList();
        break;
    case MetaItem::kTrack:
        delete item.GetTrack();
        break;
    case MetaItem::kTrackSegment:
        delete item.GetTrackSegment();
        break;
    case MetaItem::kPoint:
        delete item.GetPoint();
        break;
    default:
        break;
    }
}

} // namespace

MetaItemCopy::MetaItemCopy(MetaItemCopy&& other) noexcept : m_item(other.m_item)
{
    // Both items name the same object here; without the clear both destructors would delete it.
    other.m_item.Clear();
}

MetaItemCopy& MetaItemCopy::operator=(const MetaItem& item)
{
    CopyFrom(item);
    return *this;
}

MetaItemCopy& MetaItemCopy::operator=(const MetaItemCopy& other)
{
    // Self-assignment needs no test: the clone is made first, so the object is merely replaced by
    // an equal one at a new address.
    CopyFrom(other.m_item);
    return *this;
}

MetaItemCopy& MetaItemCopy::operator=(MetaItemCopy&& other) noexcept
{
    if (&other != this) {
        FreeOwned();
        m_item = other.m_item;
        other.m_item.Clear();
    }
    return *this;
}

MetaItemCopy::~MetaItemCopy()
{
    FreeOwned();
}

void MetaItemCopy::CopyFrom(const MetaItem& item)
{
    // A null object copies as the item itself: same kind and parent, no object.
    MetaItem copy = item.GetObject() ? MakeCopy(item, false) : item;
    // If the allocation above throws, the old object is still in place.
    FreeOwned();
    m_item = copy;
}

void MetaItemCopy::Adopt(const MetaItem& item)
{
    // Adopting the object already held, such as a segment with a different parent, updates only
    // the path; freeing first would leave m_item pointing at a deleted object.
    if (item.GetObject() == m_item.GetObject()) {
        m_item = item;
        return;
    }
    FreeOwned();
    m_item = item;
}

void MetaItemCopy::Release(MetaItem& item)
{
    item = m_item;
    m_item.Clear();
}

void MetaItemCopy::CreateEmpty(const MetaItem& item)
{
    // Built before the free because `item` may refer to m_item, whose kind FreeOwned resets to
    // none.
    MetaItem empty = MakeCopy(item, true);
    FreeOwned();
    m_item = empty;
}

void MetaItemCopy::FreeOwned()
{
    Delete(m_item);
    m_item.Clear();
}
