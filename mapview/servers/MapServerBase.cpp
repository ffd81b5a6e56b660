#include "mapview/servers/MapServerBase.h"

#include <cmath>
#include <cstdint>

#include "platform/gui/Gdi.h"

namespace {

int32_t TruncateToPixel(double v)
{
    constexpr double kLow = -2147483648.0;
    constexpr double kHigh = 2147483647.0;
    return static_cast<int32_t>(v < kLow ? kLow : v > kHigh ? kHigh : v);
}

} // namespace

bool MapServerBase::ClientToGeoPt(const CPoint* point, double* lon, double* lat, int flags)
{
    return ClientToGeo(point->x, point->y, lon, lat, flags);
}

bool MapServerBase::GeoToClientPt(double lon, double lat, CPoint* out, int flags)
{
    double x = 0, y = 0;
    if (!GeoToClient(lon, lat, &x, &y, flags) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    out->x = TruncateToPixel(x);
    out->y = TruncateToPixel(y);
    return true;
}
