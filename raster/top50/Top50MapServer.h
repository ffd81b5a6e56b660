// The raster map source of the map view: every Top50 map of content MAP below a folder,
// grouped by scale, one of them current. The view shows the current map at a zoom around
// its own resolution (map pixels per screen pixel); when it moves beyond that map the
// server switches to the neighbouring sheet that covers most of the view, at the same
// scale or, failing that, at another (auto-switch). Tiles are decoded through one cache
// per map; the last picture drawn on the screen is kept, so that panning at one zoom
// decodes only the strips that came into view.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mapview/servers/MapServerBase.h"
#include "platform/gui/Gdi.h"
#include "raster/top50/Top50Cache.h"

class CBitmap;

class Top50MapServer : public MapServerBase {
public:
    static constexpr double kMinZoom = 0.2;
    static constexpr double kMaxZoom = 5.0;
    static constexpr int kPreferredScale = 50000;
    // The colour that leaves the device context's text colour as it is.
    static constexpr COLORREF kKeepColor = 0xFF000000;
    // What Draw answers when the picture cannot be assembled, memory running out twice.
    static constexpr int kDrawOutOfMemory = 1;

    Top50MapServer();
    ~Top50MapServer() override;
    Top50MapServer(const Top50MapServer&) = delete;
    Top50MapServer& operator=(const Top50MapServer&) = delete;

    // Every ".mph" below the folder whose header is a map of content MAP; answers the
    // number added. Chooses the first map when none is current afterwards.
    int LoadFolder(const std::wstring& folder, std::uint32_t capacity);
    // The map must be open, of content MAP, and not listed already (by identity). The
    // first 1:50,000 sheet added while none is current becomes current.
    bool AddMap(std::unique_ptr<Top50Map> map, std::uint32_t capacity);
    // The map of the same identity, or the one whose path names the same file, is closed;
    // when it was current the view moves to another sheet at its centre.
    bool RemoveMap(const Top50Map* map);
    bool RemoveMapByPath(const std::wstring& path);
    bool SelectMap(const Top50Map* map);
    bool SelectMapByPath(const std::wstring& path);
    bool GetCurrentMap(Top50Map** out) const;
    // Every map of every scale, blacklisted ones too; with a list they are appended.
    int GetMaps(std::list<Top50Map*>* out) const;
    // The maps not blacklisted with a present tile at the position.
    int GetMapsAt(double lon, double lat, std::list<Top50Map*>* out) const;
    void SetBlackList(const std::set<std::uint32_t>& identities);
    const std::set<std::uint32_t>& GetBlackList() const { return m_blackList; }
    // Shown centred while no map is current: text, font (none: the context's) and colour.
    void SetMessage(const wchar_t* text, const LOGFONT* font, COLORREF color);
    bool SetCenterPixel(double x, double y);
    void SetTileGrid(bool on) { m_bTileGrid = on; }
    bool GetTileGrid() const { return m_bTileGrid; }
    void SetAutoSwitch(bool on) { m_bAutoSwitch = on; }
    bool GetAutoSwitch() const { return m_bAutoSwitch; }
    void SetRouteServer(IMapServer* server) { m_routeServer = server; }
    // The centre as a pixel of the current map.
    double GetCenterPixelX() const { return m_centerPixelX; }
    double GetCenterPixelY() const { return m_centerPixelY; }
    // What the last Draw failed with: 0, or kDrawOutOfMemory.
    int GetDrawError() const { return m_drawError; }

    void ChooseFirstMap();
    void SetCurrent(Top50Cache* cache);
    bool IsBlackListed(const Top50Map* map) const;
    // The map of exactly this scale that covers most of the rectangle (zoomed) centred on
    // the position; on a tie the current map stays. Null when none holds the position.
    Top50Cache* FindMapAt(const CRect& rect, double lon, double lat, int scale, double zoom, double* pixelX,
                          double* pixelY) const;

    // IMapServer.
    const std::wstring& GetKind() const override;
    void Close() override;
    bool GetName(std::wstring& out) override;
    bool GetInfo(MapInfo& out) override;
    bool SetCenter(double lon, double lat) override;
    bool GetCenter(double* lon, double* lat) override;
    bool MoveTo(double lon, double lat) override;
    void SetClientRect(const CRect* rect) override;
    bool ZoomToRect(const CRect* rect) override;
    bool SetZoom(double zoom) override;
    double GetMaxZoom() override { return kMaxZoom; }
    double GetMinZoom() override { return kMinZoom; }
    bool SetScale(int denominator, double zoom) override;
    bool NextScale(int denominator, bool larger, int* out) override;
    bool NextScaleAt(double lon, double lat, int denominator, bool larger, int* out) override;
    bool SetViewState(const MapViewState& state) override;
    bool GetViewState(MapViewState& out) override;
    bool ClientToGeo(double x, double y, double* lon, double* lat, int flags) override;
    bool GeoToClient(double lon, double lat, double* x, double* y, int flags) override;
    void Refresh() override;
    bool Draw(CDC* dc, bool* pending) override;
    bool ScrollBy(int dx, int dy) override;
    bool HasPixelData() override { return true; }
    bool GetMapPixelRect(CRect* out) override;
    bool GetViewPixelRect(CRect* out) override;
    unsigned GetPalette(RGBQUAD* out, unsigned max) override;
    bool GetPixelIndex(unsigned x, unsigned y, uint8_t* out) override;
    bool GetPixelColor(unsigned x, unsigned y, uint32_t* out) override;
    int GetMapList(std::list<Sheetline*>& out) override;
    bool SelectMapSheet(Sheetline* sheet) override;
    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data) override;

private:
    struct CachedPicture;

    Top50Map* CurrentMap() const { return m_current ? m_current->GetMap() : nullptr; }
    Top50Cache* FindCache(const Top50Map* map) const;
    Top50Cache* FindCacheByPath(const std::wstring& path) const;
    // Makes the map current at its scale, centred on its middle pixel.
    void MakeCurrentCentred(Top50Cache* cache, int scale);
    // Makes a map found at the centre current with that scale and zoom, the centre its
    // pixel there.
    void TakeMap(Top50Cache* cache, int scale, double zoom, double pixelX, double pixelY);
    int ScaleOf(const Top50Cache* cache) const;
    // After the current map went: another sheet at the centre, else the first map.
    void ReplaceCurrent();
    bool RemoveCache(Top50Cache* cache);
    std::uint64_t Coverage(const Top50Map& map, std::int64_t left, std::int64_t top, std::int64_t w,
                           std::int64_t h) const;
    double ClientCenterX() const { return (m_rcClient.left + m_rcClient.right) / 2.0; }
    double ClientCenterY() const { return (m_rcClient.top + m_rcClient.bottom) / 2.0; }
    // Draws the map under a screen rectangle, the centre pixel shifted by the carry.
    bool DrawRect(CDC& dc, const CRect& rect, double carryX, double carryY);
    // The row's tiles as 32-bit pixels, their lines yBegin .. yEnd - 1 only, into m_strip.
    bool AssembleStrip(Top50Cache& cache, unsigned row, unsigned col0, unsigned col1, std::size_t yBegin,
                       std::size_t yEnd);
    // Averages the row's tiles in boxes of factor x factor straight into m_reduced,
    // partial boxes at the right and bottom over the pixels they hold.
    bool ReduceStrip(Top50Cache& cache, unsigned row, unsigned col0, unsigned col1, unsigned factor);
    // Copies the clip box as now on the screen into the cached picture.
    void KeepPicture(CDC& dc, const CRect& clip, double carryX, double carryY);
    void DrawMessage(CDC& dc);
    void DrawTileGrid(CDC& dc);
    const std::uint8_t* TileAt(unsigned x, unsigned y, unsigned& offsetX, unsigned& offsetY);

    std::map<int, std::vector<std::unique_ptr<Top50Cache>>> m_maps;
    Top50Cache* m_current = nullptr;
    double m_centerLon = 0;
    double m_centerLat = 0;
    double m_centerPixelX = 0;
    double m_centerPixelY = 0;
    std::wstring m_message;
    std::unique_ptr<CFont> m_messageFont;
    COLORREF m_messageColor = kKeepColor;
    bool m_bTileGrid = false;
    bool m_bAutoSwitch = true;
    std::set<std::uint32_t> m_blackList;
    IMapServer* m_routeServer = nullptr;
    // One strip of tile rows, 32-bit pixels, reused and only grown.
    std::vector<std::uint32_t> m_strip;
    // The strip averaged down when zoomed far out, and its box sums; reused and only grown.
    std::vector<std::uint32_t> m_reduced;
    std::vector<std::uint64_t> m_sums;
    std::unique_ptr<CachedPicture> m_picture;
    int m_drawError = 0;
};
