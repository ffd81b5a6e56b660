// The base of the commands that replace the points of a route or a track by a computed
// selection of them (simplification, straightening). The selection is computed on the
// first Do only; from then on Do and Undo exchange whole element sets between the item
// and two holders, so a redo repeats exactly what was done first. A track's segments are
// one sequence of points, and a track that lost points has one segment afterwards.
#pragma once

#include <vector>

#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

struct Waypoint;

class ReducePointsCmd : public ViewCmd {
public:
    // Do reports success without a change, and the command becomes kind 0, when the
    // computation keeps every point.
    bool Do() override;
    bool Undo() override;

    // The points of a route, or of all segments of a track one after the other; none for
    // an item of another kind.
    static std::vector<const Waypoint*> SequenceOf(const MetaItem& item);

protected:
    ReducePointsCmd(const std::wstring& name, IDocView* view, const MetaItem& item);

    // The sequence positions of the points to keep, ascending; it is the whole sequence
    // when nothing is to go.
    virtual std::vector<unsigned> ComputeKept(const std::vector<const Waypoint*>& points) = 0;

    bool IsRouteOrTrack() const;

    MetaItem m_item;
    unsigned m_pointCount = 0; // at construction

private:
    // Moves every child of `from` (the item or a holder) into the item, after the item's
    // own children went into `park`.
    bool Exchange(const MetaItem& park, const MetaItem& from);

    MetaItemCopy m_parking; // the item's own children while the command is done
    MetaItemCopy m_result;  // the kept points' copies while the command is undone
};
