// A walk over the points under one or more items, one point at a time.
#pragma once

#include "model/items/MetaItem.h"

struct Waypoint;

class IMetaIterator {
public:
    virtual ~IMetaIterator() = default;

    // Advances to the next point; false when the walk is over.
    virtual bool Next() = 0;
    // The point list that holds the current point (an empty item when there is none).
    virtual MetaItem GetContainer() const = 0;
    // The current point as an item of kind point.
    virtual MetaItem GetCurrent() const = 0;
    // 0-based numbers of the current point: in the whole walk, within its route or track,
    // and within its list of the project; 0 before the first point.
    virtual unsigned GetPointNumber() const = 0;
    virtual unsigned GetItemNumber() const = 0;
    virtual unsigned GetNumberInList() const = 0;
    // The current point is the last one the walk takes from its container.
    virtual bool IsLastInContainer() const = 0;
    // Null before the first point.
    virtual Waypoint* GetCurrentPoint() const = 0;
};
