/*
 * Refuses edges closed to bicycles or by the options, then costs the rest by speed class, cheapest
 * in the middle classes 2 and 3 and dearer towards both ends.
 */
#include "garmin/img/routing/PathProfileRacebike.h"

const wchar_t* PathProfileRacebike::GetName() const
{
    return L"RacingBike";
}

// A racing bike never takes a track, whatever the option says.
int32_t PathProfileRacebike::GetEdgeCost(const RoutingEdge& edge) const
{
    if (edge.IsAgainstOneWay() || edge.IsTrack() || (edge.IsFerry() && noFerry) ||
        (edge.IsToll() && noTollRoads) || edge.BarsBicycles())
        return kImpassable;
    // Taken before the switch, so a road of these classes costs ten times its length even at a
    // speed class that is refused below.
    if (edge.RoadClass() > 3)
        return Scaled(edge, 10);
    switch (edge.SpeedClass()) {
    case 0:
        return Scaled(edge, 5);
    case 1:
        // Road class 0 costs twice the length here, the others one and a half times.
        return edge.RoadClass() == 0 ? Scaled(edge, 2) : Scaled(edge, 3, 2);
    case 2:
    case 3:
        return Scaled(edge, 1);
    case 4:
        return Scaled(edge, 3, 2);
    case 5:
        return Scaled(edge, 3);
    case 6:
        return Scaled(edge, 10);
    default:
        return kImpassable;
    }
}

bool PathProfileRacebike::IsExemptFromRestriction(const TurnRestrictionEntry& entry) const
{
    return (entry.exemptions & TurnRestrictionEntry::kBicyclesExempt) != 0;
}

bool PathProfileRacebike::AllowsReversal() const
{
    return false;
}

bool PathProfileRacebike::IgnoresTurnCosts() const
{
    return false;
}
