// Routing by car: one-way roads and closed roads respected, fast roads preferred, tracks
// only as a last resort.
#pragma once

#include "garmin/img/routing/PathRestrictedProfile.h"

class PathProfileCar : public PathRestrictedProfile {
public:
    using PathRestrictedProfile::PathRestrictedProfile;

    const wchar_t* GetName() const override;
    int32_t GetEdgeCost(const RoutingEdge& edge) const override;
    bool IsExemptFromRestriction(const TurnRestrictionEntry& entry) const override;
    bool AllowsReversal() const override;
    bool IgnoresTurnCosts() const override;
};
