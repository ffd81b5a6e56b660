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

    // Refused: nothing moves, draws, reads pixels, changes sheets or routes while printing
    // (the pixel, sheet and route answers are those of a server without them).
    bool SetCenter(double, double) override { return false; }
    bool MoveTo(double, double) override { return false; }
    bool ZoomToRect(const CRect*) override { return false; }
    bool SetZoom(double) override { return false; }
    bool SetScale(int, double) override { return false; }
    bool SetViewState(const MapViewState&) override { return false; }
    bool Draw(CDC*, bool*) override { return false; }
    bool ScrollBy(int, int) override { return false; }
    bool HasPixelData() override { return MapServerBase::HasPixelData(); }
    void BeginPixelAccess() override { MapServerBase::BeginPixelAccess(); }
    bool GetMapPixelRect(CRect* out) override { return MapServerBase::GetMapPixelRect(out); }
    bool GetViewPixelRect(CRect* out) override { return MapServerBase::GetViewPixelRect(out); }
    unsigned GetPalette(RGBQUAD* out, unsigned max) override { return MapServerBase::GetPalette(out, max); }
    bool GetPixelIndex(unsigned x, unsigned y, uint8_t* out) override
    {
        return MapServerBase::GetPixelIndex(x, y, out);
    }
    bool GetPixelColor(unsigned x, unsigned y, uint32_t* out) override
    {
        return MapServerBase::GetPixelColor(x, y, out);
    }
    void EndPixelAccess() override { MapServerBase::EndPixelAccess(); }
    bool SelectMapSheet(Sheetline* sheet) override { return MapServerBase::SelectMapSheet(sheet); }
    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data) override
    {
        return MapServerBase::ComputeRoute(from, to, profile, callback, data);
    }

private:
    CRect m_printer;
};
