// What every map server shares: the integer conversions, on top of the double ones (a
// client point converts to doubles as it is; a client position becomes an integer point
// by truncation toward zero: x = -0.7 gives 0, not -1), the client rectangle, zoom and
// scale a server keeps for itself (one that forwards them replaces their answers), and
// the answers of a server without raster pixels, sheets, tooltips or routing, which a
// server that has them replaces.
#pragma once

#include <cstdint>

#include "core/services/IMapServer.h"
#include "platform/gui/Gdi.h"

class MapServerBase : public IMapServer {
public:
    bool ClientToGeoPt(const CPoint* point, double* lon, double* lat, int flags) final;
    // False as well for a position that is not finite; one beyond the 32-bit range is
    // held at its edge.
    bool GeoToClientPt(double lon, double lat, CPoint* out, int flags) final;
    // One GeoToClientPt per position.
    int GeoToClientPts(const double* lonLat, int count, CPoint* out, bool* converted, int flags) override;

    const CRect* GetClientRect() override { return &m_rcClient; }
    double GetZoom() override { return m_dZoom; }
    int GetScale() override { return m_nScale; }

    void Close() override {}
    bool GetTooltip(const CPoint*, std::wstring&) override { return false; }
    void Refresh() override {}
    bool HasPixelData() override { return false; }
    void BeginPixelAccess() override {}
    bool GetMapPixelRect(CRect*) override { return false; }
    bool GetViewPixelRect(CRect*) override { return false; }
    unsigned GetPalette(RGBQUAD*, unsigned) override { return 0; }
    bool GetPixelIndex(unsigned, unsigned, uint8_t*) override { return false; }
    bool GetPixelColor(unsigned, unsigned, uint32_t*) override { return false; }
    void EndPixelAccess() override {}
    int GetMapList(std::list<Sheetline*>&) override { return 0; }
    bool SelectMapSheet(Sheetline*) override { return false; }
    RouteAnswer ComputeRoute(const double*, const double*, const IPathProfile*, RouteContinueFn,
                             void*) override
    {
        return NoRoute();
    }

protected:
    MapServerBase() = default;
    MapServerBase(double zoom, int scale) : m_dZoom(zoom), m_nScale(scale) {}

    // What a server without routing answers to ComputeRoute.
    static RouteAnswer NoRoute()
    {
        RouteAnswer answer;
        answer.status = RouteStatus::NoRoutingData;
        return answer;
    }
    // A client coordinate as GeoToClientPt gives it: truncated toward zero, held within
    // the 32-bit range.
    static int32_t TruncateToPixel(double v);

    CRect m_rcClient;
    double m_dZoom = 1.0;
    int m_nScale = 0;
};
