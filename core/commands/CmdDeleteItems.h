// Deletes chosen elements of a container. A track segment that loses its last point leaves
// its track in the same step.
#pragma once

#include <memory>

#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class CmdDeleteItems : public ViewCmd {
public:
    CmdDeleteItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                   const IndexSet& indices);
    ~CmdDeleteItems() override;

    // Every index must name an element of the container, else Do fails with the project
    // unchanged (a stale selection).
    bool Do() override;
    bool Undo() override;

private:
    MetaItem m_container;
    IndexSet m_indices;
    std::unique_ptr<CmdDeleteItems> m_followUp; // removes the emptied segment from its track
    MetaItemCopy m_removed; // the removed elements in index order, while the command is done
};
