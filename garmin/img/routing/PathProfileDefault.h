// The default profile: every edge at its length, nothing impassable.
#pragma once

#include "garmin/img/routing/PathRestrictedProfile.h"

class PathProfileDefault : public PathRestrictedProfile {
public:
    using PathRestrictedProfile::PathRestrictedProfile;

    const wchar_t* GetName() const override;
    int32_t GetEdgeCost(const RoutingEdge& edge) const override;
    bool IsExemptFromRestriction(const TurnRestrictionEntry& entry) const override;
    bool AllowsReversal() const override;
    bool IgnoresTurnCosts() const override;
};
