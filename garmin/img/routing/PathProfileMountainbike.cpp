/*
 * Prefers tracks, prices other edges by speed class and ignores turn restrictions, though turn
 * costs still apply.
 */
#include "garmin/img/routing/PathProfileMountainbike.h"

// The name is the system's own text, spelling included.
const wchar_t* PathProfileMountainbike::GetName() const
{
    return L"MoutainBike";
}

int32_t PathProfileMountainbike::GetEdgeCost(const RoutingEdge& edge) const
{
    if (edge.IsAgainstOneWay() || edge.RoadClass() > 3 || ClosedByOptions(edge))
        return kImpassable;
    if (edge.BarsBicycles())
        return edge.BarsPedestrians() ? kImpassable : Scaled(edge, 10); // pushed
    // Decided before the speed class, so a track is usable even at a speed class the switch
    // refuses.
    if (edge.IsTrack())
        return Scaled(edge, 1);
    switch (edge.SpeedClass()) {
    case 0:
    case 5:
        return Scaled(edge, 6);
    case 1:
    case 2:
    case 3:
        return Scaled(edge, 2);
    case 4:
        // One and a half times the length, doubled: three times in all, apart from any rounding in
        // Scaled.
        return Scaled(edge, 3, 2) * 2;
    case 6:
        return Scaled(edge, 20);
    default:
        return kImpassable;
    }
}

bool PathProfileMountainbike::IsExemptFromRestriction(const TurnRestrictionEntry&) const
{
    return true;
}

bool PathProfileMountainbike::AllowsReversal() const
{
    return true;
}

bool PathProfileMountainbike::IgnoresTurnCosts() const
{
    return false;
}
