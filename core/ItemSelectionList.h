// Building a selection over several items: the index set of one item in a list of
// selections.
#pragma once

#include "model/items/IndexSet.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"

// The index set of the first selection whose item equals `item`; when there is none, an
// empty selection of the item is appended and its set returned. The reference holds until
// the list grows again.
IndexSet& GetItemSelection(ItemSelectionList& list, const MetaItem& item);
