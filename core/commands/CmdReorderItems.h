// Puts the elements of a list in a new order: the points of the waypoint list, the routes
// of the route list or the tracks of the track list.
#pragma once

#include <cstdint>
#include <vector>

#include "core/commands/ViewCmd.h"

class CmdReorderItems : public ViewCmd {
public:
    // The element at position k becomes the one that was at permutation[k]. Nothing to do
    // (kind 0) when the permutation is the identity, or is no permutation of 0 .. n-1 for
    // the item's n elements (wrong length, an index repeated or out of range).
    CmdReorderItems(const std::wstring& name, IDocView* view, const MetaItem& item,
                    std::vector<uint32_t> permutation);

    bool Do() override { return Finish(Permute(false), kDone); }
    bool Undo() override { return Finish(Permute(true), kUndone); }

private:
    bool Permute(bool inverse);

    MetaItem m_item;
    std::vector<uint32_t> m_permutation;
};
