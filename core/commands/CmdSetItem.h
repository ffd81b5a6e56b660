// Replaces one element of a container by a copy of an element of another container of
// the same kind.
#pragma once

#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class CmdSetItem : public ViewCmd {
public:
    // Containers of different kinds or an index out of range leave the copy empty: Do
    // then fails and changes nothing.
    CmdSetItem(const std::wstring& name, IDocView* view, const MetaItem& container, int index,
               const MetaItem& source, int sourceIndex);

    bool Do() override;
    bool Undo() override;

private:
    bool Exchange();

    MetaItem m_container;
    int m_index;
    MetaItem m_source;
    int m_sourceIndex;
    // Alone in a container of its kind: the element as it is to become while the command
    // is not done, as it was while it is done.
    MetaItemCopy m_values;
};
