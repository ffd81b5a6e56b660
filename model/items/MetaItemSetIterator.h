// Walks the points under a selection over several items, in the order of the list: the
// chosen points of a point list, or every point of the chosen routes, tracks and segments.
#pragma once

#include <deque>

#include "model/items/IMetaIterator.h"
#include "model/items/IndexSet.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"

class MetaItemSetIterator : public IMetaIterator {
public:
    // Entries whose container is the project or a point, or whose index set is empty,
    // are passed over. The selection is copied: the iterator does not refer to it.
    explicit MetaItemSetIterator(const ItemSelectionList& selection);
    MetaItemSetIterator(const MetaItemSetIterator&) = delete;
    MetaItemSetIterator& operator=(const MetaItemSetIterator&) = delete;

    bool Next() override;
    MetaItem GetContainer() const override;
    MetaItem GetCurrent() const override { return m_current; }
    unsigned GetPointNumber() const override { return m_delivered ? m_delivered - 1 : 0; }
    // The walk knows no routes, tracks or lists of its own: always 0.
    unsigned GetItemNumber() const override { return 0; }
    unsigned GetNumberInList() const override { return 0; }
    bool IsLastInContainer() const override;
    Waypoint* GetCurrentPoint() const override { return m_current.GetPoint(); }

private:
    // Runs over an index set of the selection, or over 0 .. count-1 when `set` is null.
    struct Frame {
        MetaItem container;
        const IndexSet* set = nullptr;
        IndexSet::const_iterator it;
        unsigned next = 0;
        unsigned count = 0;

        bool Exhausted() const { return set ? it == set->end() : next >= count; }
        int Take() { return set ? *it++ : static_cast<int>(next++); }
    };

    ItemSelectionList m_selection; // the frames' index sets point into it
    std::deque<Frame> m_stack;
    MetaItem m_current;
    unsigned m_delivered = 0;
};
