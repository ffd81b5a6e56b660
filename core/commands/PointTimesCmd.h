// The base of the commands that change the times of an item's points (the waypoint list, a
// route, a track or a segment). The first Do computes the new times into a copy of the
// item; from then on Do and Undo copy the times of one of two whole copies back, so a redo
// gives exactly the times of the first run.
#pragma once

#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class PointTimesCmd : public ViewCmd {
public:
    bool Do() override;
    bool Undo() override;

protected:
    // `indices` go with the code 32 the change is announced with.
    PointTimesCmd(const std::wstring& name, IDocView* view, const MetaItem& item, const IndexSet& indices)
        : ViewCmd(name, view), m_item(item), m_indices(indices)
    {
    }

    // Gives the points of `copy` (a copy of the item) their new times; false when they
    // cannot be computed, the project then left as it was.
    virtual bool ComputeTimes(const MetaItem& copy) = 0;

    MetaItem m_item;
    IndexSet m_indices;

private:
    // Every point of the item takes the time of the point at the same place in the copy;
    // code 32 follows. False, nothing changed, for an item of another kind or a copy of
    // another shape.
    bool Apply(const MetaItemCopy& values);

    MetaItemCopy m_oldValues;
    MetaItemCopy m_newValues;
};
