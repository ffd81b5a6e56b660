// Reduces the points of a route or a track: removes, one at a time, the point that lies
// nearest to the great-circle line between its two current neighbours, until a maximum
// count is reached (count form) or every remaining point lies farther than a tolerance
// (tolerance form). The first and the last point always stay.
#pragma once

#include <cstdint>

#include "core/commands/ReducePointsCmd.h"

class CmdSimplify : public ReducePointsCmd {
public:
    // Count form: nothing to do (kind 0) when the maximum is below 2 or the item has
    // fewer points than it.
    CmdSimplify(const std::wstring& name, IDocView* view, const MetaItem& item, uint32_t maximum);
    // Tolerance form, in metres: nothing to do when the tolerance is negative.
    CmdSimplify(const std::wstring& name, IDocView* view, const MetaItem& item, double tolerance);

private:
    enum class Mode { kCount, kTolerance };

    std::vector<unsigned> ComputeKept(const std::vector<const Waypoint*>& points) override;

    Mode m_mode;
    uint32_t m_maximum = 0;
    double m_tolerance = 0; // metres
};
