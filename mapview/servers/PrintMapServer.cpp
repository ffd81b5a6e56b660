/*
 * Scales positions linearly between the inner server's client rectangle and a printer rectangle,
 * in both directions.
 */
#include "mapview/servers/PrintMapServer.h"

PrintMapServer::PrintMapServer(int left, int top, int right, int bottom, IMapServer* inner)
    : ForwardingMapServer(inner), m_printer(left, top, right, bottom)
{
}

bool PrintMapServer::GeoToClient(double lon, double lat, double* x, double* y, int flags)
{
    double x0 = 0, y0 = 0;
    if (!GetInner()->GeoToClient(lon, lat, &x0, &y0, flags))
        return false;
    // Read on every call, so a changed client rectangle takes effect at once. With client 0..800
    // and printer 100..4100, x0 = 200 gives 1100.
    const CRect& c = *GetInner()->GetClientRect();
    const CRect& p = m_printer;
    *x = p.left + double(p.right - p.left) * (x0 - c.left) / (c.right - c.left);
    *y = p.top + double(p.bottom - p.top) * (y0 - c.top) / (c.bottom - c.top);
    return true;
}

bool PrintMapServer::ClientToGeo(double x, double y, double* lon, double* lat, int flags)
{
    const CRect& c = *GetInner()->GetClientRect();
    const CRect& p = m_printer;
    // The inverse step comes before the inner call: 1100 returns to 200.
    const double x0 = c.left + double(c.right - c.left) * (x - p.left) / (p.right - p.left);
    const double y0 = c.top + double(c.bottom - c.top) * (y - p.top) / (p.bottom - p.top);
    return GetInner()->ClientToGeo(x0, y0, lon, lat, flags);
}
