// Small helpers the route map view's collaborators share.
#pragma once

#include "platform/gui/Gdi.h"

namespace mapview::routeview::detail {

// A position on the globe: longitude in -180..180, latitude in -90..90 degrees.
inline bool IsValidPosition(double lon, double lat)
{
    return lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90;
}

// The width and height a PNG resource's header gives; (0, 0) for bytes that are no PNG.
CSize PngSize(int id);

// The centre of a client rectangle.
inline CPoint CentreOf(const CRect& rect)
{
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

} // namespace mapview::routeview::detail
