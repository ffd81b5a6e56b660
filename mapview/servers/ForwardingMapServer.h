// A map server that stands for another: every operation goes to the inner server with its
// arguments unchanged. The decorators derive from it and replace what they change. It does
// not own the inner server, which must be set before the first call.
#pragma once

#include "mapview/servers/MapServerBase.h"

// The integer conversions are not forwarded: the base class builds ClientToGeoPt, GeoToClientPt
// and GeoToClientPts on this object's virtual double versions. A decorator that replaces
// GeoToClient or ClientToGeo therefore changes the integer results too, without touching them.
// Forwarding them to the inner server would bypass the decorator's change.
class ForwardingMapServer : public MapServerBase {
public:
    // The inner server may be null here so that a decorator can be built first and given its
    // target through SetInner; the forwarding methods dereference it unchecked.
    explicit ForwardingMapServer(IMapServer* inner = nullptr) : m_inner(inner) {}

    // Just swaps the pointer: the former server is neither closed nor deleted, and its centre,
    // zoom and client rectangle are not carried over to the new one.
    void SetInner(IMapServer* server) { m_inner = server; }
    IMapServer* GetInner() const { return m_inner; }

    const std::wstring& GetKind() const override { return m_inner->GetKind(); }
    // Closing the wrapper closes the inner server itself, which matters to whoever else still uses
    // that server.
    void Close() override { m_inner->Close(); }
    bool GetName(std::wstring& out) override { return m_inner->GetName(out); }
    bool GetInfo(MapInfo& out) override { return m_inner->GetInfo(out); }
    bool GetTooltip(const CPoint* point, std::wstring& out) override
    {
        return m_inner->GetTooltip(point, out);
    }
    bool SetCenter(double lon, double lat) override { return m_inner->SetCenter(lon, lat); }
    bool GetCenter(double* lon, double* lat) override { return m_inner->GetCenter(lon, lat); }
    bool MoveTo(double lon, double lat) override { return m_inner->MoveTo(lon, lat); }
    // The rectangle goes to the inner server and the inherited m_rcClient stays untouched, so
    // derived classes must read it through GetClientRect.
    void SetClientRect(const CRect* rect) override { m_inner->SetClientRect(rect); }
    const CRect* GetClientRect() override { return m_inner->GetClientRect(); }
    bool ZoomToRect(const CRect* rect) override { return m_inner->ZoomToRect(rect); }
    bool SetZoom(double zoom) override { return m_inner->SetZoom(zoom); }
    // Zoom and scale come from the inner server as well; the inherited m_dZoom and m_nScale keep
    // their initial values and mean nothing here.
    double GetZoom() override { return m_inner->GetZoom(); }
    double GetMaxZoom() override { return m_inner->GetMaxZoom(); }
    double GetMinZoom() override { return m_inner->GetMinZoom(); }
    bool SetScale(int denominator, double zoom) override { return m_inner->SetScale(denominator, zoom); }
    int GetScale() override { return m_inner->GetScale(); }
    bool NextScale(int denominator, bool larger, int* out) override
    {
        return m_inner->NextScale(denominator, larger, out);
    }
    bool NextScaleAt(double lon, double lat, int denominator, bool larger, int* out) override
    {
        return m_inner->NextScaleAt(lon, lat, denominator, larger, out);
    }
    bool SetViewState(const MapViewState& state) override { return m_inner->SetViewState(state); }
    bool GetViewState(MapViewState& out) override { return m_inner->GetViewState(out); }
    // A decorator that changes one of the two conversions has to change the other to match, or
    // positions no longer survive the round trip.
    bool ClientToGeo(double x, double y, double* lon, double* lat, int flags) override
    {
        return m_inner->ClientToGeo(x, y, lon, lat, flags);
    }
    bool GeoToClient(double lon, double lat, double* x, double* y, int flags) override
    {
        return m_inner->GeoToClient(lon, lat, x, y, flags);
    }
    void Refresh() override { m_inner->Refresh(); }
    bool Draw(CDC* dc, bool* pending) override { return m_inner->Draw(dc, pending); }
    bool ScrollBy(int dx, int dy) override { return m_inner->ScrollBy(dx, dy); }
    bool HasPixelData() override { return m_inner->HasPixelData(); }
    // Begin and End both reach the inner server, so a caller's bracket around its pixel reads is
    // kept intact.
    void BeginPixelAccess() override { m_inner->BeginPixelAccess(); }
    bool GetMapPixelRect(CRect* out) override { return m_inner->GetMapPixelRect(out); }
    bool GetViewPixelRect(CRect* out) override { return m_inner->GetViewPixelRect(out); }
    unsigned GetPalette(RGBQUAD* out, unsigned max) override { return m_inner->GetPalette(out, max); }
    bool GetPixelIndex(unsigned x, unsigned y, uint8_t* out) override
    {
        return m_inner->GetPixelIndex(x, y, out);
    }
    bool GetPixelColor(unsigned x, unsigned y, uint32_t* out) override
    {
        return m_inner->GetPixelColor(x, y, out);
    }
    void EndPixelAccess() override { m_inner->EndPixelAccess(); }
    int GetMapList(std::list<Sheetline*>& out) override { return m_inner->GetMapList(out); }
    bool SelectMapSheet(Sheetline* sheet) override { return m_inner->SelectMapSheet(sheet); }
    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data) override
    {
        return m_inner->ComputeRoute(from, to, profile, callback, data);
    }

private:
    IMapServer* m_inner;
};
