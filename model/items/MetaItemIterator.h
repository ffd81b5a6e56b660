// Walks every point under one item in order: a project's waypoints, then each route's
// points, then each track's points segment by segment.
#pragma once

#include <deque>

#include "model/items/IMetaIterator.h"
#include "model/items/MetaItem.h"

class MetaItemIterator : public IMetaIterator {
public:
    explicit MetaItemIterator(const MetaItem& root) { Reset(root); }

    // Starts a new walk under `root`.
    void Reset(const MetaItem& root);

    bool Next() override;
    MetaItem GetContainer() const override;
    MetaItem GetCurrent() const override { return m_current; }
    unsigned GetPointNumber() const override { return Number(m_delivered); }
    // Waypoints count on from the start of the walk; each route and each track starts
    // again at 0, and a track counts on through its segments.
    unsigned GetItemNumber() const override { return Number(m_inItem); }
    unsigned GetNumberInList() const override { return Number(m_inList); }
    bool IsLastInContainer() const override;
    Waypoint* GetCurrentPoint() const override { return m_current.GetPoint(); }

private:
    struct Frame {
        MetaItem container;
        unsigned next = 0;
        unsigned count = 0;
    };

    static unsigned Number(unsigned delivered) { return delivered ? delivered - 1 : 0; }
    void Push(const MetaItem& container);

    MetaItem m_root;
    // A container stays on the stack until the call after its last point.
    std::deque<Frame> m_stack;
    MetaItem m_current;
    unsigned m_delivered = 0;
    unsigned m_inItem = 0;
    unsigned m_inList = 0;
};

// Whether every point under the item has an elevation, respectively a time; true for an
// item without points.
bool AllPointsHaveElevation(const MetaItem& item);
bool AllPointsHaveTime(const MetaItem& item);
