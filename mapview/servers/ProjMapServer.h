// The built-in world map: outlines (coastlines, borders) and a 30-degree graticule over a
// PROJ projection, shown within a window of longitudes and latitudes. It also holds the
// scale model, the conversions and the view state the projected servers share: the
// Garmin map server derives from it.
//
// Scale: a denominator from a table of 13 values times a zoom factor; with 3 pixels per
// millimetre one pixel covers zoom x denominator / 3000 metres of the projection (50 km at
// first). A longitude window beyond -180..180 shows copies of the world side by side.
//
// Conversions may run on two threads at once (the Garmin renderer converts on its own);
// everything else belongs to the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapview/servers/MapServerBase.h"
#include "mapview/servers/PlaneProjection.h"
#include "model/geo/Outline.h"
#include "platform/gui/Gdi.h"

class ProjMapServer : public MapServerBase, public IPlaneProjection {
public:
    static constexpr const wchar_t* kDefaultProjection = L"+proj=eqc +ellps=WGS84 +over +lat_0=0 +lon_0=-90";
    static constexpr int kScaleCount = 13;
    static constexpr int kScales[kScaleCount] = {2500,   5000,    12500,   25000,   50000,    100000,  200000,
                                                 500000, 1000000, 2000000, 5000000, 10000000, 50000000};
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 100.0;
    // Client coordinates are held within -2^24 .. 2^24 - 1.
    static constexpr double kClientMin = -16777216.0;
    static constexpr double kClientMax = 16777215.0;
    // A longitude window reaches at most this many world copies beyond -180..180 each way
    // (PROJ takes no longitude beyond 10 radians, 573 degrees).
    static constexpr int kMaxWorldCopies = 1;
    static constexpr int kBufferPoints = 1024;
    // The graticule: grey lines every 30 degrees, their points 5 degrees apart.
    static constexpr COLORREF kGraticuleColor = 0xBFBFBF;
    static constexpr double kGraticuleStep = 30;
    static constexpr double kGraticulePointStep = 5;
    // FitToOutlines: the share of the view it fills, how near it must come, and its rounds.
    static constexpr double kFitShare = 0.9;
    static constexpr double kFitTolerance = 0.01;
    static constexpr int kFitRounds = 10;

    ProjMapServer();
    ~ProjMapServer() override;
    ProjMapServer(const ProjMapServer&) = delete;
    ProjMapServer& operator=(const ProjMapServer&) = delete;

    // Null for the default definition. False, keeping the projection and window in use,
    // when PROJ refuses the definition or it has no inverse, or when the window is not
    // finite, empty (a minimum not below its maximum) or wider than kMaxWorldCopies each
    // way. On success the view stays centred on its position.
    bool SetProjection(const wchar_t* definition, double lonMin, double lonMax, double latMin, double latMax);
    const std::wstring& GetProjection() const { return m_strProjection; }
    // The server owns the outline; it is drawn while the ground units per pixel lie
    // within [minUnits, maxUnits].
    void AddOutline(std::unique_ptr<Outline> outline, double minUnits, double maxUnits, COLORREF color);
    void SetShowOutlines(bool show) { m_bDrawOutlines = show; }
    void SetShowGraticule(bool show) { m_bDrawGraticule = show; }
    // Centres and zooms so that what Draw draws fills 90 % of the view (at most ten rounds).
    bool FitToOutlines();
    // The bounding box of the points the last Draw drew (or would have drawn).
    const CRect& GetDrawnRect() const { return m_rcDrawn; }
    // Ground units (metres of the projection) per pixel across and down.
    double GetUnitsPerPixelX() const;
    double GetUnitsPerPixelY() const;

    // The projection under the window rules: positions beyond the window fail, except a
    // longitude that lies in a world copy the window holds. Safe from two threads at once.
    bool Forward(double lon, double lat, double* x, double* y) const;
    // The inverse, folded back into -90..90 and -180..180 (180 comes back as -180).
    bool Inverse(double x, double y, double* lon, double* lat) const;

    // IMapServer (no raster, sheets, tooltips or routing: MapServerBase answers those).
    const std::wstring& GetKind() const override;
    bool GetName(std::wstring& out) override;
    bool GetInfo(MapInfo& out) override;
    bool SetCenter(double lon, double lat) override;
    bool GetCenter(double* lon, double* lat) override;
    bool MoveTo(double lon, double lat) override { return SetCenter(lon, lat); }
    void SetClientRect(const CRect* rect) override { m_rcClient = *rect; }
    bool ZoomToRect(const CRect* rect) override;
    bool SetZoom(double zoom) override;
    double GetMaxZoom() override { return kMaxZoom; }
    double GetMinZoom() override { return kMinZoom; }
    bool SetScale(int denominator, double zoom) override;
    bool NextScale(int denominator, bool larger, int* out) override;
    bool NextScaleAt(double, double, int denominator, bool larger, int* out) override
    {
        return NextScale(denominator, larger, out);
    }
    bool SetViewState(const MapViewState& state) override;
    bool GetViewState(MapViewState& out) override;
    bool ClientToGeo(double x, double y, double* lon, double* lat, int flags) override;
    // Held within kClientMin .. kClientMax, the other coordinate scaled alike about the
    // client origin.
    // Final: GeoToClientPts converts as it does, without calling it.
    bool GeoToClient(double lon, double lat, double* x, double* y, int flags) final;
    // The positions through PROJ in blocks, under one lock each. Final: ToPlane followed
    // by PlaneToClientPts must give the same points.
    int GeoToClientPts(const double* lonLat, int count, CPoint* out, bool* converted, int flags) final;

    // IPlaneProjection: the plane is the projection's metres.
    uint64_t GetPlaneKey() const override { return m_planeKey; }
    void ToPlane(const double* lonLat, int count, double* xy) const override;
    int PlaneToClientPts(const double* xy, int count, CPoint* out, bool* converted) const override;
    // Outlines once per world copy, then the graticule; a null dc only measures the drawn
    // extent (GetDrawnRect). Never pending.
    bool Draw(CDC* dc, bool* pending) override;
    bool ScrollBy(int dx, int dy) override;

    // The zoom normalisation: keeps z within 1..10 of a table denominator (0.1..1 at
    // 2,500 and 10..100 at 50,000,000) for the same screen scale d x z.
    static void NormaliseZoom(double& zoom, int& denominator);

protected:
    struct Projection;
    struct OutlineEntry {
        std::unique_ptr<Outline> outline;
        double minUnits = 0;
        double maxUnits = 0;
        COLORREF color = 0;
    };

    bool HasProjection() const { return m_pProj != nullptr; }
    // The projection's description up to its first CR, LF or tab (one that starts the
    // text is kept), "unknown projection" when that is empty; false without a projection.
    bool GetProjectionName(std::wstring& out) const;

    double m_dPixelsPerMmX = 3.0;
    double m_dPixelsPerMmY = 3.0;
    double m_dCenterLon = 0;
    double m_dCenterLat = 0;
    double m_dCenterX = 0; // projected
    double m_dCenterY = 0;
    std::unique_ptr<Projection> m_pProj;
    std::wstring m_strProjection;
    double m_dLonMin = -180;
    double m_dLonMax = 180;
    double m_dLatMin = -90;
    double m_dLatMax = 90;
    bool m_bDrawOutlines = true;
    bool m_bDrawGraticule = true;
    CPoint m_points[kBufferPoints];
    CRect m_rcDrawn;
    int m_nFirstCopy = 0;
    int m_nLastCopy = 0;
    uint64_t m_planeKey = 0;
    std::vector<OutlineEntry> m_outlines;

private:
    // The window rules of Forward: the longitude moved into the world copy the window
    // holds; false for a position beyond the window.
    bool InWindow(double& lon, double lat) const;
    // Projected metres to client pixels, held within the client limits.
    void ProjectedToClient(double px, double py, double& x, double& y) const;
    // Draws m_points[0 .. count) as one polyline (when dc is given) and extends m_rcDrawn.
    void DrawPolyline(CDC* dc, int count);
    // Adds a point to the buffer, drawing a full buffer first and carrying its last point on.
    void AppendPoint(CDC* dc, int& count, CPoint point);
    void EndPolyline(CDC* dc, int& count);
    void DrawOutlines(CDC* dc);
    void DrawGraticule(CDC* dc);
    // The buffer step of Draw: a window-checked position to the buffer, or a break.
    void AddPosition(CDC* dc, int& count, double lon, double lat);
};
