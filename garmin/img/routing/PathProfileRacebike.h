// Routing by racing bike: paved roads of middle speed preferred, tracks and the fastest
// roads never used.
#pragma once

#include "garmin/img/routing/PathRestrictedProfile.h"

class PathProfileRacebike : public PathRestrictedProfile {
public:
    using PathRestrictedProfile::PathRestrictedProfile;

    const wchar_t* GetName() const override;
    int32_t GetEdgeCost(const RoutingEdge& edge) const override;
    bool IsExemptFromRestriction(const TurnRestrictionEntry& entry) const override;
    bool AllowsReversal() const override;
    bool IgnoresTurnCosts() const override;
};
