// What every map server shares: the integer conversions, on top of the double ones. A
// client point converts to doubles as it is; a client position becomes an integer point
// by truncation toward zero (x = -0.7 gives 0, not -1).
#pragma once

#include "core/services/IMapServer.h"

class MapServerBase : public IMapServer {
public:
    bool ClientToGeoPt(const CPoint* point, double* lon, double* lat, int flags) final;
    // False as well for a position that is not finite; one beyond the 32-bit range is
    // held at its edge.
    bool GeoToClientPt(double lon, double lat, CPoint* out, int flags) final;

protected:
    // What a server without routing answers to ComputeRoute.
    static RouteAnswer NoRoute()
    {
        RouteAnswer answer;
        answer.status = RouteStatus::NoRoutingData;
        return answer;
    }
};
