// The base of the routing profiles: the user's three options that close tracks, ferries
// and toll roads, from the setting RoutingProfileFlags.
#pragma once

#include <cstdint>

#include "garmin/img/routing/IPathProfile.h"

class PathRestrictedProfile : public IPathProfile {
public:
    // Bits of RoutingProfileFlags.
    static constexpr uint32_t kNoFerryFlag = 0x01;
    static constexpr uint32_t kNoTollRoadsFlag = 0x02;
    static constexpr uint32_t kNoTracksFlag = 0x04;

    explicit PathRestrictedProfile(uint32_t routingProfileFlags = 0)
        : noTracks((routingProfileFlags & kNoTracksFlag) != 0),
          noFerry((routingProfileFlags & kNoFerryFlag) != 0),
          noTollRoads((routingProfileFlags & kNoTollRoadsFlag) != 0)
    {
    }

    const bool noTracks;
    const bool noFerry;
    const bool noTollRoads;

protected:
    // Whether an option closes the edge.
    bool ClosedByOptions(const RoutingEdge& edge) const
    {
        return (edge.IsTrack() && noTracks) || (edge.IsFerry() && noFerry) || (edge.IsToll() && noTollRoads);
    }
    // length × numerator / denominator, the division dropping the remainder.
    static int32_t Scaled(const RoutingEdge& edge, int32_t numerator, int32_t denominator = 1)
    {
        return edge.length.units * numerator / denominator;
    }
};
