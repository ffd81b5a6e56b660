// Routing on foot: one-way roads, tolls and turns do not matter; main roads avoided,
// motorways never used.
#pragma once

#include "garmin/img/routing/PathRestrictedProfile.h"

class PathProfileFoot : public PathRestrictedProfile {
public:
    using PathRestrictedProfile::PathRestrictedProfile;

    const wchar_t* GetName() const override;
    int32_t GetEdgeCost(const RoutingEdge& edge) const override;
    bool IsExemptFromRestriction(const TurnRestrictionEntry& entry) const override;
    bool AllowsReversal() const override;
    bool IgnoresTurnCosts() const override;
};
