// Moves chosen elements from one container item to another of the same kind: points
// between point lists, routes, segments of tracks, routes or tracks between lists.
#pragma once

#include "model/items/IndexSet.h"
#include "model/items/MetaItem.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

// Calls fn with pointers to the element arrays of two items of the same container kind
// (kinds 2 to 7, both with an object); false without calling it otherwise.
template <class Fn> bool ForElementArrays(const MetaItem& a, const MetaItem& b, Fn&& fn)
{
    if (a.GetKind() != b.GetKind() || !a.GetObject() || !b.GetObject())
        return false;
    switch (a.GetKind()) {
    case MetaItem::kWaypointList:
    case MetaItem::kRoute:
    case MetaItem::kTrackSegment:
        return fn(&a.GetPointList()->m_points, &b.GetPointList()->m_points);
    case MetaItem::kRouteList:
        return fn(a.GetRouteList(), b.GetRouteList());
    case MetaItem::kTrackList:
        return fn(a.GetTrackList(), b.GetTrackList());
    case MetaItem::kTrack:
        return fn(&a.GetTrack()->m_segments, &b.GetTrack()->m_segments);
    default:
        return false;
    }
}

// Moves the source's elements at the indexes, in ascending order, into the target at the
// position (past the end or below 0: appended). False, nothing moved, unless both items
// are of the same kind 2 to 7 and every index names an element of the source.
bool MoveElements(const MetaItem& target, const MetaItem& source, const IndexSet& indices, int position);

// The inverse of MoveElements(parked, container, indices, 0): every element of `parked`, in
// order, goes back into the container so that they occupy the indices. One pass over both
// arrays, whatever the number of elements. False, nothing moved, unless both are of the
// same kind 2 to 7, the indices count the parked elements and the last of them lies
// inside the joined array.
bool ReturnElements(const MetaItem& container, const MetaItem& parked, const IndexSet& indices);

// The count of the container's elements, or -1 when the item is no container (kinds 2
// to 7) or has no object.
int GetElementCount(const MetaItem& container);

// Whether every index names an element of the container.
bool HoldsIndices(const MetaItem& container, const IndexSet& indices);
