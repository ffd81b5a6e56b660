// Inserts copies of elements into a container: points into a point list, routes, tracks,
// or segments into a track.
#pragma once

#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class CmdInsertItems : public ViewCmd {
public:
    // Copies of the source's elements at the indices.
    CmdInsertItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                   const MetaItem& source, const IndexSet& indices, int position);
    // Copies of all of the source's elements.
    CmdInsertItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                   const MetaItem& source, int position);

    bool Do() override;
    bool Undo() override;

    int GetPosition() const { return m_position; }
    int GetCount() const { return m_count; }

private:
    void SetPosition(int position);

    MetaItem m_container;
    MetaItemCopy m_holder; // the elements while they are not in the container
    int m_position = 0;
    int m_count = 0;
};
