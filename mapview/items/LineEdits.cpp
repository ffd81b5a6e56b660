#include "mapview/items/LineEdits.h"

#include <algorithm>

#include "model/geo/GeoLine.h"

Waypoint SplitPointAt(const Waypoint& start, const Waypoint& end, const double foot[2])
{
    // The foot lies on the leg, so its distance from the start over the leg's length is
    // how far along the values have come.
    const double leg = GeoDistance(start.m_lon, start.m_lat, end.m_lon, end.m_lat, kGeoGreatCircle);
    const double along = GeoDistance(start.m_lon, start.m_lat, foot[0], foot[1], kGeoGreatCircle);
    const double fraction = leg > 0 ? std::clamp(along / leg, 0.0, 1.0) : 0.0;
    Waypoint point;
    point.m_lon = foot[0];
    point.m_lat = foot[1];
    point.InterpolateValues(start, end, fraction);
    return point;
}
