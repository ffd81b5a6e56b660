/*
 * Costs an edge at its stored length without consulting the options, honours every turn
 * restriction and allows no turning back.
 */
#include "garmin/img/routing/PathProfileDefault.h"

const wchar_t* PathProfileDefault::GetName() const
{
    return nullptr;
}

int32_t PathProfileDefault::GetEdgeCost(const RoutingEdge& edge) const
{
    return edge.length.units;
}

bool PathProfileDefault::IsExemptFromRestriction(const TurnRestrictionEntry&) const
{
    return false;
}

bool PathProfileDefault::AllowsReversal() const
{
    return false;
}

bool PathProfileDefault::IgnoresTurnCosts() const
{
    return false;
}
