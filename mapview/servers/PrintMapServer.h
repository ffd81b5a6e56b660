// Stands for the view's server while the map is printed: the inner server's client
// rectangle maps linearly onto a rectangle of the printed page, so that items and the
// scale bar drawn against it land on the page. It converts and answers queries; it neither
// moves nor draws the map (the view draws the map through the real server).
#pragma once

#include "mapview/servers/ForwardingMapServer.h"
#include "platform/gui/Gdi.h"

class PrintMapServer : public ForwardingMapServer {
public:
    // The printer rectangle in logical units of the page.
    PrintMapServer(int left, int top, int right, int bottom, IMapServer* inner);

    void SetClientRect(const CRect*) override {}
    const CRect* GetClientRect() override { return &m_printer; }
    // The inner conversion of the point mapped back onto the inner client rectangle.
    bool ClientToGeo(double x, double y, double* lon, double* lat, int flags) override;
    // The inner conversion mapped onto the printer rectangle.
    bool GeoToClient(double lon, double lat, double* x, double* y, int flags) override;

    // Refused: nothing moves, draws or reads pixels while printing.
    bool SetCenter(double, double) override { return false; }
    bool MoveTo(double, double) override { return false; }
    bool ZoomToRect(const CRect*) override { return false; }
    bool SetZoom(double) override { return false; }
    bool SetScale(int, double) override { return false; }
    bool SetViewState(const MapViewState&) override { return false; }
    bool Draw(CDC*, bool*) override { return false; }
    bool ScrollBy(int, int) override { return false; }
    bool HasPixelData() override { return false; }
    void BeginPixelAccess() override {}
    bool GetMapPixelRect(CRect*) override { return false; }
    bool GetViewPixelRect(CRect*) override { return false; }
    unsigned GetPalette(RGBQUAD*, unsigned) override { return 0; }
    bool GetPixelIndex(unsigned, unsigned, uint8_t*) override { return false; }
    bool GetPixelColor(unsigned, unsigned, uint32_t*) override { return false; }
    void EndPixelAccess() override {}
    bool SelectMapSheet(Sheetline*) override { return false; }
    RouteAnswer ComputeRoute(const double*, const double*, const IPathProfile*, RouteContinueFn,
                             void*) override
    {
        return NoRoute();
    }

private:
    CRect m_printer;
};
