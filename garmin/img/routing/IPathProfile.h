// The cost rules of one routing profile over the edges of a Garmin road graph. Costs are
// in the router's unit (an edge's length in units of 4.8 m times the profile's factor);
// kImpassable means the profile may not use the edge. Profiles never change once made and
// may be asked from the router's worker thread.
#pragma once

#include <cstdint>

#include "garmin/img/routing/RoutingEdge.h"

class IPathProfile {
public:
    static constexpr int32_t kImpassable = -1;

    virtual ~IPathProfile() = default;
    // Null for a profile without a name.
    virtual const wchar_t* GetName() const = 0;
    virtual int32_t GetEdgeCost(const RoutingEdge& edge) const = 0;
    // Whether the profile ignores this turn restriction.
    virtual bool IsExemptFromRestriction(const TurnRestrictionEntry& entry) const = 0;
    // Whether turning back onto the same road is allowed (at a cost).
    virtual bool AllowsReversal() const = 0;
    // Whether the router adds no turn costs and bans no turns beyond restrictions.
    virtual bool IgnoresTurnCosts() const = 0;
};
