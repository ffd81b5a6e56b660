// Splits a route or track into pieces of at most a given number of points, named after it
// with a running number ("Ride_1" … "Ride_3"), inserted right after it; with remove-item
// the pieces take its place.
#pragma once

#include "core/CmdMacro.h"
#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class CmdMultiSplitItem : public ViewCmd {
public:
    // `container` is the route list or the track list. Nothing to do when the maximum is 0,
    // the container is another kind or the item has no more points than the maximum.
    CmdMultiSplitItem(const std::wstring& name, IDocView* view, const MetaItem& container, int itemIndex,
                      unsigned maxPoints, bool removeItem);

    bool Do() override;
    bool Undo() override;
    bool FailedCleanly() const override { return m_macro.FailedCleanly(); }

private:
    // The pieces as a new route or track list; false when the item is not there.
    bool MakePieces(MetaItemCopy& pieces) const;

    MetaItem m_container;
    int m_itemIndex;
    unsigned m_maxPoints;
    bool m_removeItem;
    CmdMacro m_macro;
};
