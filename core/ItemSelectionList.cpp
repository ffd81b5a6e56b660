/*
 * Finds an item's index set by linear search, appending an empty one when no selection matches.
 */
#include "core/ItemSelectionList.h"

IndexSet& GetItemSelection(ItemSelectionList& list, const MetaItem& item)
{
    for (ItemSelection& selection : list)
        if (selection.m_container == item)
            return selection.m_indexes;
    list.push_back(ItemSelection{item, IndexSet()});
    return list.back().m_indexes;
}
