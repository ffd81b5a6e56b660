// Chosen children of one container: the container's item path and the indexes of its
// chosen children. A list of them is a selection over several items.
#pragma once

#include <vector>

#include "model/items/IndexSet.h"
#include "model/items/MetaItem.h"

struct ItemSelection {
    MetaItem m_container;
    IndexSet m_indexes;
};

using ItemSelectionList = std::vector<ItemSelection>;

// The points under all chosen children (MetaItem::CountPoints of each), summed; an index
// outside its container counts nothing.
unsigned CountSelectedPoints(const ItemSelectionList& selection);
