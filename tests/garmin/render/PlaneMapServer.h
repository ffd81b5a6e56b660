// A map server for drawing tests: client x is the longitude and client y the latitude
// (both scaled by `pixelsPerDegree`, no flip), over a client rectangle of the test's
// choice. A position whose longitude is NaN does not convert.
#pragma once

#include <cmath>
#include <string>

#include "mapview/servers/MapServerBase.h"
#include "platform/gui/Gdi.h"

namespace rendertest {

// Geographic and client coordinates differ by one factor, so a test can work out expected pixels
// by hand. Centre, zoom and scale are only stored and reported back; they never move or stretch
// the picture.
class PlaneMapServer : public MapServerBase {
public:
    // With the default factor of 1, a degree is a pixel and the view covers 0 to 100 in both
    // directions.
    explicit PlaneMapServer(CRect client = CRect(0, 0, 100, 100), double pixelsPerDegree = 1)
        : m_client(client), m_scale(pixelsPerDegree)
    {
    }

    const std::wstring& GetKind() const override { return m_kind; }
    bool GetName(std::wstring& out) override
    {
        out = L"plane";
        return true;
    }
    bool GetInfo(MapInfo&) override { return false; }
    bool SetCenter(double lon, double lat) override
    {
        m_lon = lon;
        m_lat = lat;
        return true;
    }
    bool GetCenter(double* lon, double* lat) override
    {
        *lon = m_lon;
        *lat = m_lat;
        return true;
    }
    bool MoveTo(double lon, double lat) override { return SetCenter(lon, lat); }
    // Copies the rectangle, so the caller's may go away afterwards; it must not be null.
    void SetClientRect(const CRect* rect) override { m_client = *rect; }
    // Points at the member: it stays valid as long as the server and shows later changes by
    // SetClientRect.
    const CRect* GetClientRect() override { return &m_client; }
    bool ZoomToRect(const CRect*) override { return false; }
    // Takes the value as it is, without holding it to the limits reported below.
    bool SetZoom(double zoom) override
    {
        m_zoom = zoom;
        return true;
    }
    double GetZoom() override { return m_zoom; }
    double GetMaxZoom() override { return 100; }
    double GetMinZoom() override { return 0.1; }
    bool SetScale(int denominator, double zoom) override
    {
        m_denominator = denominator;
        m_zoom = zoom;
        return true;
    }
    int GetScale() override { return m_denominator; }
    bool NextScale(int, bool, int*) override { return false; }
    bool NextScaleAt(double, double, int, bool, int*) override { return false; }
    bool SetViewState(const MapViewState&) override { return false; }
    bool GetViewState(MapViewState&) override { return false; }
    // The inverse of GeoToClient. With 10 pixels per degree, client (50, 20) is longitude 5 and
    // latitude 2.
    bool ClientToGeo(double x, double y, double* lon, double* lat, int) override
    {
        *lon = x / m_scale;
        *lat = y / m_scale;
        return true;
    }
    bool GeoToClient(double lon, double lat, double* x, double* y, int) override
    {
        // Returns before writing, so the caller's x and y keep their old values.
        if (std::isnan(lon))
            return false;
        *x = lon * m_scale;
        *y = lat * m_scale;
        return true;
    }
    // Paints nothing and leaves the flag unwritten, yet reports success.
    bool Draw(CDC*, bool*) override { return true; }
    bool ScrollBy(int, int) override { return false; }

private:
    std::wstring m_kind = L"plane";
    CRect m_client;
    double m_scale;
    double m_lon = 0, m_lat = 0, m_zoom = 1;
    int m_denominator = 10000;
};

} // namespace rendertest
