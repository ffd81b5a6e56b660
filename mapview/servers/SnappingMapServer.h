// The map view's edit server: drawing tools and item drags convert the mouse through it.
// Its ClientToGeo (and so ClientToGeoPt) goes through a callback the view supplies, which
// converts through the current server and moves the position onto a nearby target; every
// other operation is the inner server's. The inner server and the callback are set before
// it is used.
#pragma once

#include "mapview/servers/ForwardingMapServer.h"

class SnappingMapServer : public ForwardingMapServer {
public:
    // Answers the conversion; receives its arguments unchanged and the user data.
    using SnapCallback = bool (*)(double x, double y, double* lon, double* lat, int flags, void* data);

    void SetCallback(SnapCallback callback, void* data)
    {
        m_callback = callback;
        m_data = data;
    }

    bool ClientToGeo(double x, double y, double* lon, double* lat, int flags) override
    {
        return m_callback(x, y, lon, lat, flags, m_data);
    }

private:
    SnapCallback m_callback = nullptr;
    void* m_data = nullptr;
};
