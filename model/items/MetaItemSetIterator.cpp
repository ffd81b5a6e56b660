/*
 * Expands a selection into points with a stack whose bottom frames are the selection's entries and
 * whose upper frames are the chosen children being opened. Next takes one index from the top frame
 * and either delivers a point or pushes the child, which is then walked in full.
 */
#include "model/items/MetaItemSetIterator.h"

MetaItemSetIterator::MetaItemSetIterator(const ItemSelectionList& selection) : m_selection(selection)
{
    // Pushed from the last entry to the first, so that the first lies on top.
    for (auto entry = m_selection.rbegin(); entry != m_selection.rend(); ++entry) {
        int kind = entry->m_container.GetKind();
        if (kind <= MetaItem::kProject || kind >= MetaItem::kPoint || !entry->m_container.GetObject() ||
            entry->m_indexes.IsEmpty())
            continue;
        Frame frame;
        frame.container = entry->m_container;
        // Points into this object's own m_selection, so a memberwise copy of the iterator would
        // refer to the other one's sets.
        frame.set = &entry->m_indexes;
        frame.it = entry->m_indexes.begin();
        m_stack.push_back(frame);
    }
}

bool MetaItemSetIterator::Next()
{
    while (!m_stack.empty()) {
        Frame& top = m_stack.back();
        if (top.Exhausted()) {
            m_stack.pop_back();
            continue;
        }
        int index = top.Take();
        MetaItem child;
        child.SetChild(top.container, index);
        switch (top.container.GetKind()) {
        case MetaItem::kWaypointList:
        case MetaItem::kRoute:
        case MetaItem::kTrackSegment:
            if (child.GetKind() != MetaItem::kPoint)
                continue; // an index the list does not have
            m_current = child;
            ++m_delivered;
            return true;
        default: { // route list, track list, track: all points of the child
            Frame frame;
            frame.container = child;
            // With no set the frame runs over all children: index 1 of a track list opens track 1,
            // then its segments in turn. An index out of range gives kind none with count 0, which
            // the next pass pops.
            frame.count = child.GetCount();
            m_stack.push_back(frame);
            continue;
        }
        }
    }
    return false;
}

MetaItem MetaItemSetIterator::GetContainer() const
{
    return m_stack.empty() ? MetaItem() : m_stack.back().container;
}

bool MetaItemSetIterator::IsLastInContainer() const
{
    return !m_stack.empty() && m_stack.back().Exhausted();
}
