// The source of a map as the map view sees it: centre, scale and zoom, the conversion
// between client pixels and positions, drawing, raw pixels for the bitmap export, the map
// sheets in use and route computation. The world map, the Garmin maps and the raster maps
// implement it; the document reaches a map server only through this interface.
//
// Positions are (longitude, latitude) in degrees, longitude first, except in MapViewState,
// the endpoints of ComputeRoute and Sheetline points, where latitude comes first. Client
// coordinates are pixels of the view's client area.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "garmin/img/routing/RouteJob.h"
#include "garmin/img/routing/RouteOffer.h"
#include "model/geo/ViewExtent.h"

class CDC;
class IMapServer;
class IPathProfile;
struct CPoint;
struct CRect;
struct RGBQUAD;

// The saved view of a server: latitude, longitude, zoom factor, scale denominator and a
// word the server keeps its own state in (0 for the world map).
using MapViewState = ViewExtent;

// What IMapServer::GetInfo reports; the caller constructs it empty.
struct MapInfo {
    std::wstring m_name;
    std::wstring m_source;
    int m_width = 0;  // map pixels; 0 for a map without raster
    int m_height = 0; // map pixels
    int m_scale = 0;  // denominator
    int m_bitsPerPixel = 0;
    // A remark shown below the other lines; a server that has none leaves it as it was.
    std::wstring m_note;
};

// The outline of one map sheet in use, made on the heap by IMapServer::GetMapList and
// owned by the list that receives it.
class Sheetline {
public:
    virtual ~Sheetline() = default;
    virtual int GetPointCount() const = 0;
    // Latitude first; false for an index at or beyond the count.
    virtual bool GetPoint(unsigned index, double* lat, double* lon) const = 0;
    // Whether the client point lies within `tolerance` pixels of an edge, the closing edge
    // included, the points converted with server->GeoToClientPt (flags 1); false without a
    // server or with fewer than two points.
    virtual bool HitTest(IMapServer* server, const CPoint* point, int tolerance) const = 0;
    virtual std::wstring GetName() const = 0;
    // The identity of the map the sheet belongs to, which SelectMapSheet compares.
    virtual const void* GetMap() const = 0;
};

class IMapServer {
public:
    // Conversion flags: only the low byte counts. Non-zero lets a raster sheet extrapolate
    // a position outside its own area; zero makes such a conversion fail.
    static constexpr int kAllowOutside = 1;

    virtual ~IMapServer() = default;

    // A GUID in text form, fixed per server class; decorators answer the inner server's.
    virtual const std::wstring& GetKind() const = 0;
    // Releases the map data.
    virtual void Close() = 0;
    // False when no map is loaded.
    virtual bool GetName(std::wstring& out) = 0;
    virtual bool GetInfo(MapInfo& out) = 0;
    // Text about the map object under the client point; false when there is none.
    virtual bool GetTooltip(const CPoint* point, std::wstring& out) = 0;

    // False, nothing changed, when the position cannot be shown.
    virtual bool SetCenter(double lon, double lat) = 0;
    virtual bool GetCenter(double* lon, double* lat) = 0;
    // SetCenter; a server of several sheets may change to a sheet holding the position.
    virtual bool MoveTo(double lon, double lat) = 0;
    // The centre position stays.
    virtual void SetClientRect(const CRect* rect) = 0;
    virtual const CRect* GetClientRect() = 0;
    // Centres on the rectangle's middle and scales it to fill the view; a rectangle given
    // right to left zooms out by the same ratio.
    virtual bool ZoomToRect(const CRect* rect) = 0;
    // False, nothing changed, outside [GetMinZoom, GetMaxZoom] after normalising.
    virtual bool SetZoom(double zoom) = 0;
    virtual double GetZoom() = 0;
    virtual double GetMaxZoom() = 0;
    virtual double GetMinZoom() = 0;
    // False for a denominator below 1, keeping the old one.
    virtual bool SetScale(int denominator, double zoom) = 0;
    virtual int GetScale() = 0;
    // The next table denominator strictly above (`larger`) or below `denominator`; false at
    // the end of the table. `out` may be null.
    virtual bool NextScale(int denominator, bool larger, int* out) = 0;
    // The same among the scales available at the position.
    virtual bool NextScaleAt(double lon, double lat, int denominator, bool larger, int* out) = 0;
    // On failure the previous state is restored.
    virtual bool SetViewState(const MapViewState& state) = 0;
    virtual bool GetViewState(MapViewState& out) = 0;

    // False outside the map.
    virtual bool ClientToGeo(double x, double y, double* lon, double* lat, int flags) = 0;
    // ClientToGeo of the point.
    virtual bool ClientToGeoPt(const CPoint* point, double* lon, double* lat, int flags) = 0;
    virtual bool GeoToClient(double lon, double lat, double* x, double* y, int flags) = 0;
    // GeoToClient truncated toward zero: x = -0.7 gives 0.
    virtual bool GeoToClientPt(double lon, double lat, CPoint* out, int flags) = 0;
    // GeoToClientPt of `count` positions given as longitude, latitude pairs in `lonLat`:
    // converted[i] tells whether out[i] was written. Answers how many converted. A long
    // line converts in one call, which a server may do faster than point by point.
    virtual int GeoToClientPts(const double* lonLat, int count, CPoint* out, bool* converted, int flags) = 0;

    // Forgets cached rendering: the next Draw renders anew.
    virtual void Refresh() = 0;
    // Draws the map over the client rectangle. A server that cannot finish in this call
    // sets *pending (pending may be null); the view then paints again after 200 ms.
    virtual bool Draw(CDC* dc, bool* pending) = 0;
    // The new centre is the position of the client point centre + (dx, dy).
    virtual bool ScrollBy(int dx, int dy) = 0;

    // Raw pixels of a raster map (the bitmap export).
    virtual bool HasPixelData() = 0;
    virtual void BeginPixelAccess() = 0;
    virtual bool GetMapPixelRect(CRect* out) = 0;
    virtual bool GetViewPixelRect(CRect* out) = 0;
    // The palette size; with `out`, min(size, max) entries copied. 0 for true colour.
    virtual unsigned GetPalette(RGBQUAD* out, unsigned max) = 0;
    virtual bool GetPixelIndex(unsigned x, unsigned y, uint8_t* out) = 0;
    // Blue, green, red from the low byte up.
    virtual bool GetPixelColor(unsigned x, unsigned y, uint32_t* out) = 0;
    virtual void EndPixelAccess() = 0;

    // Appends one new Sheetline per sheet in use; answers the number appended.
    virtual int GetMapList(std::list<Sheetline*>& out) = 0;
    virtual bool SelectMapSheet(Sheetline* sheet) = 0;

    // `from` and `to` each point at latitude then longitude; `callback` (may be null) is
    // called as (0, 0, data) while the route is computed and answers false to cancel. A
    // server without routing answers RouteStatus::NoRoutingData.
    virtual RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                                     RouteContinueFn callback, void* data) = 0;
};
