/*
 * Reads one route point by index, writing only the coordinates whose pointers are given.
 */
#include "garmin/img/routing/RouteOffer.h"

bool RouteOffer::GetPoint(unsigned i, double* lat, double* lon) const
{
    if (i >= m_points.size())
        return false;
    if (lat)
        *lat = m_points[i].latitude;
    if (lon)
        *lon = m_points[i].longitude;
    return true;
}
