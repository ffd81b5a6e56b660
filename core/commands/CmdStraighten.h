// Cleans up the points of a route or a track: drops points that repeat the position of
// the point before them, and removes there-and-back spikes, where the line goes to a point
// and straight back to the position it came from.
#pragma once

#include "core/commands/ReducePointsCmd.h"

class CmdStraighten : public ReducePointsCmd {
public:
    // Nothing to do (kind 0) for an item that is not a route or a track, or has fewer
    // than 3 points.
    CmdStraighten(const std::wstring& name, IDocView* view, const MetaItem& item);

    // Positions whose latitudes and longitudes each differ by less than this, in degrees,
    // are one position.
    static constexpr double kSamePosition = 2e-8;

private:
    std::vector<unsigned> ComputeKept(const std::vector<const Waypoint*>& points) override;
};
