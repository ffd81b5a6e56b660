/*
 * Costs edges by road class alone once barred edges, unwanted tracks and ferries are dealt with,
 * and lifts all turn restrictions.
 */
#include "garmin/img/routing/PathProfileFoot.h"

const wchar_t* PathProfileFoot::GetName() const
{
    return L"Pedestrian";
}

int32_t PathProfileFoot::GetEdgeCost(const RoutingEdge& edge) const
{
    if (edge.BarsPedestrians() || (edge.IsTrack() && noTracks) || (edge.IsFerry() && noFerry))
        return kImpassable;
    // Ferries are priced before the road class is looked at, so one of class 4 stays usable.
    if (edge.IsFerry())
        return Scaled(edge, 1);
    switch (edge.RoadClass()) {
    case 1:
        return Scaled(edge, 2);
    case 2:
    case 3:
        return Scaled(edge, 10);
    case 4:
        return kImpassable;
    default:
        return Scaled(edge, 1);
    }
}

bool PathProfileFoot::IsExemptFromRestriction(const TurnRestrictionEntry&) const
{
    return true;
}

bool PathProfileFoot::AllowsReversal() const
{
    return true;
}

bool PathProfileFoot::IgnoresTurnCosts() const
{
    return true;
}
