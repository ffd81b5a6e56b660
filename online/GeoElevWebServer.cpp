/*
 * Asks an elevation service for one height: the derived class supplies the path and reads the
 * body, and the inherited Get does the transfer.
 */
#include "online/GeoElevWebServer.h"

#include <cmath>

#include "online/detail/Position.h"

GeoElevWebServer::GeoElevWebServer(std::string baseUrl, double resolution)
    : m_baseUrl(std::move(baseUrl)), m_resolution(resolution)
{
    while (!m_baseUrl.empty() && m_baseUrl.back() == '/')
        m_baseUrl.pop_back();
}

bool GeoElevWebServer::GetElevation(double& elevation, double latitude, double longitude)
{
    if (!online::detail::IsWorldPosition(latitude, longitude))
        return false;
    HttpReply reply;
    double value = 0;
    if (!Get(m_baseUrl + MakeRequest(latitude, longitude), reply) || !ParseReply(reply.GetBytes(), value) ||
        !std::isfinite(value))
        return false;
    // Written only once every check has passed, so a failed call leaves the caller's value as it
    // was.
    elevation = value;
    return true;
}

bool GeoElevWebServer::IsAvailable() const
{
    // The test is a real request; it changes nothing but the client's pacing state.
    double elevation = 0;
    // The cast is needed because GetElevation is not const.
    return const_cast<GeoElevWebServer*>(this)->GetElevation(elevation, kTestLatitude, kTestLongitude) &&
           elevation > 0;
}
