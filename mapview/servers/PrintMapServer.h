// Stands for the view's server while the map is printed: the inner server's client
// rectangle maps linearly onto a rectangle of the printed page, so that items and the
// scale bar drawn against it land on the page. It converts and answers queries; it neither
// moves nor draws the map (the view draws the map through the real server), and it does
// not own the inner server.
#pragma once

#include "mapview/servers/MapServerBase.h"
#include "platform/gui/Gdi.h"

class PrintMapServer : public MapServerBase {
public:
    // The printer rectangle in logical units of the page.
    PrintMapServer(int left, int top, int right, int bottom, IMapServer* inner);

    const std::wstring& GetKind() const override { return m_inner->GetKind(); }
    void Close() override { m_inner->Close(); }
    bool GetName(std::wstring& out) override { return m_inner->GetName(out); }
    bool GetInfo(MapInfo& out) override { return m_inner->GetInfo(out); }
    bool GetTooltip(const CPoint* point, std::wstring& out) override { return m_inner->GetTooltip(point, out); }
    bool SetCenter(double, double) override { return false; }
    bool GetCenter(double* lon, double* lat) override { return m_inner->GetCenter(lon, lat); }
    bool MoveTo(double, double) override { return false; }
    void SetClientRect(const CRect*) override {}
    const CRect* GetClientRect() override { return &m_printer; }
    bool ZoomToRect(const CRect*) override { return false; }
    bool SetZoom(double) override { return false; }
    double GetZoom() override { return m_inner->GetZoom(); }
    double GetMaxZoom() override { return m_inner->GetMaxZoom(); }
    double GetMinZoom() override { return m_inner->GetMinZoom(); }
    bool SetScale(int, double) override { return false; }
    int GetScale() override { return m_inner->GetScale(); }
    bool NextScale(int denominator, bool larger, int* out) override
    {
        return m_inner->NextScale(denominator, larger, out);
    }
    bool NextScaleAt(double lon, double lat, int denominator, bool larger, int* out) override
    {
        return m_inner->NextScaleAt(lon, lat, denominator, larger, out);
    }
    bool SetViewState(const MapViewState&) override { return false; }
    bool GetViewState(MapViewState& out) override { return m_inner->GetViewState(out); }
    // The inner conversion of the point mapped back onto the inner client rectangle.
    bool ClientToGeo(double x, double y, double* lon, double* lat, int flags) override;
    // The inner conversion mapped onto the printer rectangle.
    bool GeoToClient(double lon, double lat, double* x, double* y, int flags) override;
    void Refresh() override { m_inner->Refresh(); }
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
    int GetMapList(std::list<Sheetline*>& out) override { return m_inner->GetMapList(out); }
    bool SelectMapSheet(Sheetline*) override { return false; }
    // No routing while printing: RouteStatus::NoRoutingData.
    RouteAnswer ComputeRoute(const double*, const double*, const IPathProfile*, RouteContinueFn, void*) override;

private:
    CRect m_printer;
    IMapServer* m_inner;
};
