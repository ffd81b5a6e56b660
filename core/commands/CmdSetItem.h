// Replaces one element of a container by a copy of an element of another container of
// the same kind.
#pragma once

#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class CmdSetItem : public ViewCmd {
public:
    // Containers of different kinds or an index out of range leave both copies empty:
    // Do and Undo then fail and change nothing.
    CmdSetItem(const std::wstring& name, IDocView* view, const MetaItem& container, int index,
               const MetaItem& source, int sourceIndex);

    bool Do() override { return Finish(Apply(m_new), kDone); }
    bool Undo() override { return Finish(Apply(m_old), kUndone); }

private:
    bool Apply(const MetaItemCopy& values);

    MetaItem m_container;
    int m_index;
    MetaItem m_source;
    int m_sourceIndex;
    MetaItemCopy m_old; // the element as it was, alone in a container of its kind
    MetaItemCopy m_new; // the element as it is to become
};
