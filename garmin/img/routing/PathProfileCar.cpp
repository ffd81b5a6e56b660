/*
 * Costs an edge by the first rule that fits: closed to cars, track, road class, then speed class,
 * where a higher class costs the same or less.
 */
#include "garmin/img/routing/PathProfileCar.h"

const wchar_t* PathProfileCar::GetName() const
{
    return L"Car";
}

int32_t PathProfileCar::GetEdgeCost(const RoutingEdge& edge) const
{
    if (edge.IsAgainstOneWay() || edge.BarsCars() || ClosedByOptions(edge))
        return kImpassable;
    if (edge.IsTrack())
        return Scaled(edge, 50);
    // Tested before the speed class, so these roads cost 15 times their length however fast they
    // are.
    if (edge.RoadClass() == 0)
        return Scaled(edge, 15);
    if (edge.RoadClass() == 4 && edge.IsOneWay())
        return Scaled(edge, 1);
    switch (edge.SpeedClass()) {
    case 0:
        return Scaled(edge, 12);
    case 1:
        return Scaled(edge, 6);
    case 2:
        return Scaled(edge, 3);
    case 3:
        // Two and a half times the length, the third argument being the divisor.
        return Scaled(edge, 5, 2);
    case 4:
    case 5:
        return Scaled(edge, 2);
    default:
        return Scaled(edge, 3, 2);
    }
}

bool PathProfileCar::IsExemptFromRestriction(const TurnRestrictionEntry& entry) const
{
    return (entry.exemptions & TurnRestrictionEntry::kCarsExempt) != 0;
}

bool PathProfileCar::AllowsReversal() const
{
    return false;
}

bool PathProfileCar::IgnoresTurnCosts() const
{
    return false;
}
