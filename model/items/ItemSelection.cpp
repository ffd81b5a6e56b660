/*
 * Turns each chosen index into a child item and sums their points; a child reached by two entries
 * counts twice.
 */
#include "model/items/ItemSelection.h"

unsigned CountSelectedPoints(const ItemSelectionList& selection)
{
    unsigned count = 0;
    for (const ItemSelection& entry : selection) {
        for (int32_t index : entry.m_indexes) {
            MetaItem child;
            child.SetChild(entry.m_container, index);
            count += child.CountPoints();
        }
    }
    return count;
}
