/*
 * Turns an edge into a cost by ruling out what is closed, pricing stretches where the bicycle is
 * pushed, and looking up the rest in a table of tenths.
 */
#include "garmin/img/routing/PathProfileCitybike.h"

#include <cstdint>

namespace {

// Tenths of the length, by speed class, then tracks and paved roads, then road class
// 0..3; 0 = impassable.
constexpr uint8_t kFactors[8][2][4] = {
    {{30, 25, 25, 25}, {15, 12, 12, 15}}, {{25, 25, 25, 25}, {12, 10, 12, 15}},
    {{25, 25, 25, 25}, {10, 10, 12, 17}}, {{25, 25, 25, 25}, {10, 12, 15, 20}},
    {{25, 25, 25, 25}, {12, 15, 17, 25}}, {{25, 25, 25, 25}, {20, 23, 25, 27}},
    {{25, 25, 25, 25}, {25, 25, 27, 30}}, {{0, 0, 0, 0}, {0, 0, 0, 0}},
};

} // namespace

const wchar_t* PathProfileCitybike::GetName() const
{
    return L"CityBike";
}

int32_t PathProfileCitybike::GetEdgeCost(const RoutingEdge& edge) const
{
    // Refusing road classes above 3 also keeps the table index below in range, so this must come
    // first.
    if (edge.IsAgainstOneWay() || edge.RoadClass() > 3 || ClosedByOptions(edge))
        return kImpassable;
    if (edge.BarsBicycles())
        return edge.BarsPedestrians() ? kImpassable : Scaled(edge, 10); // pushed
    // A paved edge of speed class 1 and road class 1 has factor 10, its plain length; speed class
    // 7 has 0 throughout and is refused.
    const int32_t f = kFactors[edge.SpeedClass()][edge.IsTrack() ? 0 : 1][edge.RoadClass()];
    return f == 0 ? kImpassable : Scaled(edge, f, 10);
}

bool PathProfileCitybike::IsExemptFromRestriction(const TurnRestrictionEntry& entry) const
{
    return (entry.exemptions & TurnRestrictionEntry::kBicyclesExempt) != 0;
}

bool PathProfileCitybike::AllowsReversal() const
{
    return true;
}

bool PathProfileCitybike::IgnoresTurnCosts() const
{
    return false;
}
