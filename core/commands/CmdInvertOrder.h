// Reverses the order of an item's elements: the points of a point list, the routes or
// tracks of a list; a track reverses its segments and their points. Its own inverse.
#pragma once

#include "core/commands/ViewCmd.h"

class CmdInvertOrder : public ViewCmd {
public:
    CmdInvertOrder(const std::wstring& name, IDocView* view, const MetaItem& item);

    bool Do() override { return Finish(Invert(), kDone); }
    bool Undo() override { return Finish(Invert(), kUndone); }

private:
    bool Invert();

    MetaItem m_item;
};
