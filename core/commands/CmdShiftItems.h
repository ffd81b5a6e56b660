// Moves chosen elements of a container, keeping their order, to stand together before a
// position among the elements that stay.
#pragma once

#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class CmdShiftItems : public ViewCmd {
public:
    // The position counts among the elements left once the chosen ones are out; a
    // position past their end, or below 0, appends.
    CmdShiftItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                  const IndexSet& indices, int position);

    bool Do() override;
    bool Undo() override;

private:
    MetaItem m_container;
    IndexSet m_indices;
    int m_position;
    MetaItemCopy m_parking; // an empty container of the container's kind
};
