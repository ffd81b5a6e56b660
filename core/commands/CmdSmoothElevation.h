// Replaces the elevation of every point of an item by a weighted average of the elevation
// profile over a window of a width in metres along the item (SmoothElevation): the
// waypoint list, a route, a track (its segments as one sequence) or a segment. Points
// without an elevation keep none. Undo is that of clearing elevations: the elevations of
// a copy taken before the change go back.
#pragma once

#include "core/commands/CmdClearElevation.h"

class CmdSmoothElevation : public CmdClearElevation {
public:
    // Nothing to do (kind 0) for a width of 0 or less.
    CmdSmoothElevation(const std::wstring& name, IDocView* view, const MetaItem& item, double width);

    bool Do() override;

private:
    double m_width; // metres
};
