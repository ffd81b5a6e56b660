// Replaces one element of a container by a copy of an element of another container of
// the same kind.
#pragma once

#include "core/commands/ElementCopies.h"

class CmdSetItem : public SetElementsCmd {
public:
    // Containers of different kinds or an index out of range leave no values to set: Do
    // then fails and changes nothing.
    CmdSetItem(const std::wstring& name, IDocView* view, const MetaItem& container, int index,
               const MetaItem& source, int sourceIndex);
};
