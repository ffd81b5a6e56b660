// Merges chosen routes of the route list, tracks of the track list or segments of a track
// into one, which takes the place of the first of them.
#pragma once

#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class CmdMergeItems : public ViewCmd {
public:
    // Nothing to do with fewer than two indices.
    CmdMergeItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                  const IndexSet& indices);

    bool Do() override;
    bool Undo() override;

private:
    // The merged item from the parked ones, as the only element of m_merged.
    void BuildMerged();

    MetaItem m_container;
    IndexSet m_indices;
    MetaItemCopy m_parked; // the chosen items while the command is done
    MetaItemCopy m_merged; // the merged item while the command is not done
    bool m_built = false;
};
