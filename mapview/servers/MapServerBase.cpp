/*
 * Builds the integer point conversions on the virtual double ones that each concrete server
 * supplies.
 */
#include "mapview/servers/MapServerBase.h"

#include <cmath>
#include <cstdint>

#include "platform/gui/Gdi.h"

// Clamping comes first because casting an out-of-range double is undefined; 3e9 becomes
// 2147483647.
int32_t MapServerBase::TruncateToPixel(double v)
{
    constexpr double kLow = -2147483648.0;
    constexpr double kHigh = 2147483647.0;
    return static_cast<int32_t>(v < kLow ? kLow : v > kHigh ? kHigh : v);
}

bool MapServerBase::ClientToGeoPt(const CPoint* point, double* lon, double* lat, int flags)
{
    return ClientToGeo(point->x, point->y, lon, lat, flags);
}

bool MapServerBase::GeoToClientPt(double lon, double lat, CPoint* out, int flags)
{
    double x = 0, y = 0;
    // NaN would pass both comparisons in TruncateToPixel, so it is refused here.
    if (!GeoToClient(lon, lat, &x, &y, flags) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    out->x = TruncateToPixel(x);
    out->y = TruncateToPixel(y);
    return true;
}

int MapServerBase::GeoToClientPts(const double* lonLat, int count, CPoint* out, bool* converted, int flags)
{
    int done = 0;
    for (int i = 0; i < count; ++i) {
        // A failed position leaves out[i] unchanged and does not stop the rest.
        converted[i] = GeoToClientPt(lonLat[2 * i], lonLat[2 * i + 1], &out[i], flags);
        done += converted[i];
    }
    return done;
}
