// Routing by city bike: a table of factors by speed class, road class and surface; the
// bicycle pushed where cycling is not allowed but walking is.
#pragma once

#include "garmin/img/routing/PathRestrictedProfile.h"

class PathProfileCitybike : public PathRestrictedProfile {
public:
    using PathRestrictedProfile::PathRestrictedProfile;

    const wchar_t* GetName() const override;
    int32_t GetEdgeCost(const RoutingEdge& edge) const override;
    bool IsExemptFromRestriction(const TurnRestrictionEntry& entry) const override;
    bool AllowsReversal() const override;
    bool IgnoresTurnCosts() const override;
};
