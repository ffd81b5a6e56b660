// The application's map view: the generic map view (CMapView) over the document. It owns
// the map sources and switches between them, wraps the current one in the snapping server
// (the mouse snaps to the home icon, the map cursor, waypoints and bookmarks while drawing
// and dragging), hands routing profiles to drawing tools and item drags, remembers the view
// of every source across sessions ("MapContext"), follows the document's updates (the map
// items follow the project, settings reach the servers) and answers the view's hooks
// through IDocCtrl. Its context menu, status panes and box tools are in
// CRouteMapViewTools.cpp, the document updates in CRouteMapViewUpdate.cpp.
//
// It stays free of Qt: mapview/ui gives it a window, and tests drive it headless.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/services/IAppView.h"
#include "device/IGpsTracker.h"
#include "garmin/render/GarminMapServer.h"
#include "model/items/ItemSelection.h"
#include "mapview/items/MapItemFactory.h"
#include "raster/download/MapArea.h"
#include "raster/top50/MapExplorerList.h"
#include "raster/top50/Top50MapServer.h"
#include "mapview/routeview/MapBookmark.h"
#include "mapview/servers/ProjMapServer.h"
#include "mapview/servers/ReliefShading.h"
#include "mapview/servers/SnappingMapServer.h"
#include "mapview/view/CMapView.h"
#include "mapview/view/GarminSymbolServer.h"
#include "mapview/view/SimpleScaleBar.h"
#include "model/text/UnitSystem.h"
#include "model/ui/GestureHandler.h"
#include "platform/gui/CommandRouter.h"

class CAppDoc;
class Settings;
class CBitmap;
class IMapDownload;

class CRouteMapView : public CMapView, public IAppView {
public:
    // The box tools of mouse mode 4.
    enum BoxTool : int { kBoxDownload = 1, kBoxCoordinates = 2, kBoxSnapshot = 3 };
    // The download dialog's answer that asks for a box drawn on the map.
    static constexpr int kDownloadDrawBox = 1141;
    // The settings-store section of the map context.
    static constexpr wchar_t kMapViewSection[] = L"Appearance\\MapView";

    explicit CRouteMapView(CAppDoc& doc);
    ~CRouteMapView() override;

    CAppDoc& GetDocument() const { return m_doc; }
    // What the view and its items edit and report selections through: the document, or
    // one that stands between (a recorder); null gives the document back.
    void SetDocCtrl(IDocCtrl* ctrl);
    // Makes the map items (the program's own from the start); without one the view shows
    // no items.
    void SetItemFactory(MapItemFactory factory) { m_factory = std::move(factory); }
    // The web-map download dialog; without one DownloadMap does nothing.
    void SetMapDownload(IMapDownload* download) { m_download = download; }
    // The view's commands and the states of its status panes: the frame routes to it.
    CommandTarget& GetCommandTarget() { return m_commands; }

    // The map sources: the world map and the Garmin maps from the start; a raster source
    // joins before them and any other after them, so that lookups, restores and saves walk
    // them in that order. A server of a kind already listed takes the listed one's place.
    void AddMapServer(IMapServer* server);
    const std::vector<IMapServer*>& GetServers() const { return m_servers; }
    ProjMapServer& GetWorldServer() { return m_worldServer; }
    GarminMapServer& GetGarminServer() { return m_garminServer; }
    Top50MapServer& GetRasterServer() { return m_rasterServer; }
    // The raster map explorer's window (a dialog of raster/ui); without one the command is
    // greyed.
    void SetMapExplorer(MapExplorerFn explorer) { m_explorer = std::move(explorer); }
    // Shows the explorer over the raster maps and carries out what it was told: deletes
    // maps, stores the exclusions, makes a map current or opens it for recalibration.
    void OnRasterMapExplorer();
    // Makes the server current; with `keepCentre` it is moved to the old server's centre.
    bool SwitchServer(IMapServer* server, bool keepCentre);
    void RestoreMapContext(bool restoreMap, bool restoreMapPos);
    // Reads "lat,lon,scale,zoom,extra": five fields, a position on the globe, or false.
    static bool ParseMapContext(const std::wstring& text, MapViewState& state);
    // Writes "ActiveMapServer" and each server's "MapContext".
    void SaveMapContext();
    // The window goes: saves the map context once the first project was shown.
    void OnDestroy();
    bool IsInitialised() const { return m_bInitialised; }

    // The snapping server's conversion of a client point.
    bool SnapToTargets(double x, double y, double* lon, double* lat, int flags);
    static bool SnapCallback(double x, double y, double* lon, double* lat, int flags, void* view);
    // Gives the drawing tool the profile of the routing setting.
    void ApplyRoutingProfile();
    const std::list<MapBookmark>& GetBookmarks() const { return m_bookmarks; }
    std::list<MapBookmark>& GetBookmarks() { return m_bookmarks; }
    const UnitSystem& GetUnitSystem() const { return m_units; }
    CSimpleScaleBar& GetScaleBar() { return m_scaleBar; }
    bool IsBaseMapUnderShading() const { return m_bBaseMapUnderShading; }
    ReliefShading& GetReliefShading() { return m_shading; }
    static constexpr const wchar_t* kNoElevationData = L"No elevation data covers the view.";

    // Document updates (CRouteMapViewUpdate.cpp).
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;
    bool IsWindowVisible() const override;
    // Brings the item list in line with the project: waypoints, then routes, then tracks,
    // each in project order; an object's item is kept while it stays shown.
    void SyncItems();
    void RebuildAllItems();
    std::unique_ptr<CMapItem> CreateMapItem(IDocCtrl& doc, const MetaItem& item);
    CMapItem* FindMapItem(const MetaItem& item) const;
    // The map's selection is reported to the document.
    void SelectItems(const std::list<CMapItem*>& items) override;
    bool ToggleSelection(CMapItem* item) override;

    // The commands on the map selection and the item hooks (CRouteMapViewCommands.cpp).
    void OnPickItems(const std::list<CMapItem*>& items) override;
    void OnActivateItems(const std::list<CMapItem*>& items) override;
    void OnDeleteItems(const std::list<CMapItem*>& items, bool cut) override;
    void OnCopyItems(const std::list<CMapItem*>& items) override;
    // The selected items in the order of the item list.
    std::list<CMapItem*> GetSelectedItems() const;
    // Each item's index added to the selection of its container, containers in the order
    // first met; with `routesAndTracks` only routes and tracks take part.
    ItemSelectionList GroupSelection(const std::list<CMapItem*>& items, bool routesAndTracks) const;
    // Each selected route and track (and with `waypoints` waypoint) once, with all its
    // elements.
    ItemSelectionList WholeItems(bool waypoints) const;
    // Selected waypoints grouped in the waypoint list, every other item with all its points.
    ItemSelectionList PointSelection() const;
    // Whether the command may run now, by the view's own rule.
    bool IsSelectionCommandEnabled(unsigned id) const;

    // The context menu, coordinates, panes and box tools (CRouteMapViewTools.cpp).
    void OnContextMenu(CPoint screen) override;
    // False when the point lies outside the server's client rectangle or off the map.
    bool FormatPositionText(std::wstring& out, CPoint point, bool keepLatitudeFirst, bool withElevation);
    // The point's coordinates (the view centre without one, or when it is off the map) to
    // the clipboard as text.
    bool CopyPositionText(const CPoint* point);
    // The download dialog for the area, or for the view without one.
    void DownloadMap(const MapArea* area);
    // The texts of the status panes; "" for an id that is not a pane.
    std::wstring GetPaneText(unsigned id);
    // The routing-profile icon of pane 35005: 0..5, -1 for none.
    int GetProfileIconIndex() const;
    // The icon width the pane takes once; 0 after it was taken.
    int TakeProfilePaneWidth();
    // Whether pane 35004 shows " MAP LOCKED".
    bool IsMapLocked() const;
    bool GetTooltipText(CPoint point, std::wstring& text) override;

    // The Map menu: mouse modes and drawing tools, zoom, map sources and navigation, map
    // management and information (CRouteMapViewNavigation.cpp).
    // Moves to the next (`next`) or previous map or level at the point (the map centre
    // without one); a dry run only tells whether it could.
    bool StepMap(const CPoint* point, bool next, bool dryRun);
    // Asks for the home position, offering the point's (the view centre without one).
    bool SetHome(const CPoint* point);
    // The Garmin map's items at a client point (the view centre for none) in an info box.
    void ShowMapItemInfo(const CPoint* point);
    // The input box for a position; moves there or puts the map cursor there.
    bool GotoPosition();
    // Writes the view's map pixels as a Windows bitmap; false after a warning box.
    bool ExportMap(const std::wstring& path, int filterIndex);
    // The text of the Map Info box.
    std::wstring GetMapInfoText();
    bool OnActivateOverlay(Sheetline* overlay) override;
    void CycleMapAt(const CPoint* anchor, bool previous) override;
    // The drawing tool of a command (33309 waypoint, 33308 route, 33303 track), made and set.
    bool StartDrawing(unsigned command);

    // Bookmarks (CRouteMapViewBookmarks.cpp): a list in insertion order with a current one
    // (the list end for none), stepped through as a ring.
    using BookmarkPos = std::list<MapBookmark>::iterator;
    bool GetMapContext(MapBookmark& out);
    // At the view, or at the client point's position with the view's zoom and scale.
    void ToggleBookmark(const CPoint* point);
    BookmarkPos FindBookmark(const MapBookmark& bookmark);
    BookmarkPos NextBookmarkNode(BookmarkPos from, bool forward, bool onlyThisMap);
    bool GoToBookmark(BookmarkPos at);
    // Moves to the next bookmark that restores, dropping those that do not.
    void StepBookmark(bool forward, bool onlyThisMap);
    bool HasBookmarkInMap() const;
    void LoadBookmarks();
    void SaveBookmarks();
    BookmarkPos GetCurrentBookmark() const { return m_currentBookmark; }

    // Live tracking (CRouteMapViewLive.cpp): a tracker of the NMEA settings polled on timer 3.
    static constexpr unsigned kTimerLiveTracking = 3;
    using TrackerFactory = std::function<std::unique_ptr<IGpsTracker>(const Settings& settings)>;
    // Makes the trackers (the program's own by NmeaInterface without one: tests give fakes).
    void SetTrackerFactory(TrackerFactory factory) { m_trackerFactory = std::move(factory); }
    // The clock live tracking judges fixes by and names its logs after (the system's
    // without one).
    void SetLiveClock(std::function<int64_t()> clock) { m_liveClock = std::move(clock); }
    void StartLiveTracking();
    void StopLiveTracking();
    void UpdateLiveTracking();
    bool IsLiveTracking() const { return m_tracker != nullptr; }
    void OnTimer(unsigned id) override;

    // Mouse gestures (CRouteMapViewGestures.cpp): the stroke goes to the handler, the
    // progress to the main window's message pane for 2 s, on a timer of its own.
    static constexpr unsigned kTimerGestureStatus = 4;
    static constexpr unsigned kGestureStatusMilliseconds = 2000;
    void OnGestureBegin(CPoint point) override;
    void OnGestureMove(CPoint point) override;
    void OnGestureEnd(CPoint point) override;
    void OnGestureCancel() override;
    // "Mouse Gesture: %s" with the text; without one the idle prompt comes back.
    void ShowGestureStatus(const wchar_t* text, bool clearAutomatically);
    // Puts the no-data text in the frame's message pane, or takes it away, on a change.
    void SayShadingNoData(bool noData);
    GestureHandler& GetGestureHandler() { return m_gestures; }
    // GesturesEnable and GesturesV2.
    void LoadGestureSettings();

    // CMapView.
    bool AreOverlaysShown() const override;
    bool PressToGeo(CPoint point, int mode) override;
    bool BeginStencil(CPoint point) override;
    bool ConfirmLeaveMode(int reason) override;
    bool DrawMap(CDC& dc, bool* pending) override;
    void DrawAfterMap(CDC& dc) override;
    void DrawItems(CDC& dc, CMemoryDCOverlay* mask, IMapServer* server, bool* pending) override;
    bool DrawDecorations(CDC& dc) override;
    MapSymbolServer* GetSymbolServer() override;
    std::unique_ptr<RoutingContext> CreateDragContext() override;
    void OnDrawOutOfMemory(CDC& dc) override;
    void OnStencilBegin() override;
    void OnStencilEnd() override;
    bool IsPrintFitToPages() override;
    CSize GetPrintPages() override;
    void OnToolPress(CPoint point, int tool) override;
    void OnToolMove(CPoint point, int tool) override;
    void OnToolRelease(CPoint point, int tool) override;
    void OnToolSetCursor(int tool) override;
    void OnToolDraw(CDC& dc, int tool) override;

private:
    // The view as the document knows it: broadcasts skip their sender by this address.
    bool IsGarminCurrent() const;
    IMapServer* FindServer(const wchar_t* kind) const;
    // Stops what routes on the current maps before a server closes or reloads them.
    void StopRouting();
    // Closes the Garmin maps and loads them again with the settings' configuration.
    void ApplyGarminSettings();
    // The raster maps (CRouteMapViewRaster.cpp): the listed raster source when it is ours.
    Top50MapServer* RasterServer() const;
    void ApplyRasterSettings();
    bool ReleaseRasterMap(const std::wstring& path);
    bool FinishRasterMapUpdate(CUpdateHint* hint);
    void RegisterRasterCommands();
    void ShowPoint(CUpdateHint* hint);
    void FocusPoint(CUpdateHint* hint);
    void ApplyMouseSettings();
    // Relief shading (CRouteMapViewShading.cpp): settings, source and commands.
    void ApplyShadingSettings();
    void ApplyElevationSource();
    void RegisterShadingCommands();
    void RegisterCommands();
    void RegisterMapCommands();
    void RegisterBookmarkCommands();
    void RegisterLiveCommands();
    void RegisterSelectionCommands();
    void OnSelectionCommand(unsigned id);
    void SendSelected(int kind);
    // The only selected item's object; none unless exactly one is selected.
    bool GetSingleSelected(MetaItem& item) const;
    // Draws an image of the program, premultiplied, centred on the point.
    void DrawImage(CDC& dc, int id, std::unique_ptr<CBitmap>& image, CPoint centre);
    void ReleaseBox(CPoint point, int tool);
    void CopySnapshot();

    CAppDoc& m_doc;
    ProjMapServer m_worldServer;
    ReliefShading m_shading;
    GarminMapServer m_garminServer;
    Top50MapServer m_rasterServer;
    MapExplorerFn m_explorer;
    SnappingMapServer m_snapServer;
    CSimpleScaleBar m_scaleBar;
    bool m_bInitialised = false;
    bool m_bBaseMapUnderShading = false;
    // The status text says that no elevation data covers the shaded view.
    bool m_bShadingNoDataSaid = false;
    std::vector<IMapServer*> m_servers;
    GarminSymbolServer m_symbols;
    CFont m_messageFont;
    int m_profileIconWidth = 0;
    // Box tools: press and current client points and positions (lon, lat).
    CPoint m_ptBoxPress;
    CPoint m_ptBoxCurrent;
    double m_boxPress[2] = {0, 0};
    double m_boxCurrent[2] = {0, 0};
    std::list<MapBookmark> m_bookmarks;
    BookmarkPos m_currentBookmark = m_bookmarks.end();
    // Made from their PNG on the first draw, with the drawing device context.
    std::unique_ptr<CBitmap> m_bookmarkImage;
    std::unique_ptr<CBitmap> m_homeImage;
    CSize m_homeSize;
    UnitSystem m_units;
    MapItemFactory m_factory;
    IMapDownload* m_download = nullptr;
    IDocCtrl* m_ctrl;
    CommandTarget m_commands;
    std::unique_ptr<IGpsTracker> m_tracker;
    TrackerFactory m_trackerFactory;
    std::function<int64_t()> m_liveClock;
    GestureHandler m_gestures;
};
