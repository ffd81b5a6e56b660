// Removes the elevation of chosen points: of a waypoint list, route or segment the points
// at the indices, of a track every point of the segments at the indices.
#pragma once

#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class CmdClearElevation : public ViewCmd {
public:
    CmdClearElevation(const std::wstring& name, IDocView* view, const MetaItem& item,
                      const IndexSet& indices);

    bool Do() override;
    bool Undo() override;

protected:
    // Every point of the item takes the elevation of the point at the same place in the
    // copy; code 32 follows. False, nothing changed, for an item of another kind or a copy
    // of another shape.
    bool Apply(const MetaItemCopy& values);

    MetaItem m_item;
    IndexSet m_indices;
    MetaItemCopy m_newValues;
    MetaItemCopy m_oldValues;
};
