// The application's map view: the generic map view (CMapView) over the document. It owns
// the map sources and switches between them, wraps the current one in the snapping server
// (the mouse snaps to the home icon, the map cursor, waypoints and bookmarks while drawing
// and dragging), hands routing profiles to drawing tools and item drags, remembers the view
// of every source across sessions ("MapContext"), follows the document's updates (the map
// items follow the project, settings reach the servers) and answers the view's hooks
// through IDocCtrl.
//
// It is a face over collaborators that each own one concern: the map sources and the map
// context (RouteViewServers), the raster maps (RouteViewRasterMaps), edits on the map
// (RouteViewEditing), the commands on the selection (RouteViewSelection) and of the Map menu
// (RouteViewMapCommands), bookmarks (RouteViewBookmarks), the context menu, status panes
// and box tools (RouteViewTools), document updates (RouteViewUpdates), live tracking
// (RouteViewLive), relief shading (RouteViewShading) and mouse gestures
// (RouteViewGestures). It draws the home icon and the bookmark flags itself.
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
#include "mapview/view/CMapView.h"
#include "mapview/view/GarminSymbolServer.h"
#include "mapview/view/SimpleScaleBar.h"
#include "model/text/UnitSystem.h"
#include "platform/gui/CommandRouter.h"

class CAppDoc;
class Settings;
class CBitmap;
class IMapDownload;
class RouteViewBookmarks;
class RouteViewEditing;
class RouteViewGestures;
class RouteViewLive;
class RouteViewMapCommands;
class RouteViewRasterMaps;
class RouteViewSelection;
class RouteViewServers;
class RouteViewShading;
class RouteViewTools;
class RouteViewUpdates;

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
    IDocCtrl& GetDocCtrl() const { return *m_ctrl; }
    // The view as the document knows it: broadcasts skip their sender by this address.
    // What the collaborators ask of the generic view.
    using CMapView::Invalidate;
    using CMapView::ReplaceItems;
    // Makes the map items (the program's own from the start); without one the view shows
    // no items.
    void SetItemFactory(MapItemFactory factory);
    // The web-map download dialog; without one DownloadMap does nothing.
    void SetMapDownload(IMapDownload* download);
    // The view's commands and the states of its status panes: the frame routes to it.
    CommandTarget& GetCommandTarget() { return m_commands; }

    // The map sources: the world map and the Garmin maps from the start; a raster source
    // joins before them and any other after them, so that lookups, restores and saves walk
    // them in that order. A server of a kind already listed takes the listed one's place.
    void AddMapServer(IMapServer* server);
    const std::vector<IMapServer*>& GetServers() const;
    ProjMapServer& GetWorldServer();
    GarminMapServer& GetGarminServer();
    Top50MapServer& GetRasterServer();
    // The raster map explorer's window (a dialog of raster/ui); without one the command is
    // greyed.
    void SetMapExplorer(MapExplorerFn explorer);
    // Makes the server current; with `keepCentre` it is moved to the old server's centre.
    bool SwitchServer(IMapServer* server, bool keepCentre);
    void RestoreMapContext(bool restoreMap, bool restoreMapPos);
    // Writes "ActiveMapServer" and each server's "MapContext".
    void SaveMapContext();
    // The window goes: saves the map context once the first project was shown.
    void OnDestroy();
    bool IsInitialised() const;

    const std::list<MapBookmark>& GetBookmarks() const;
    std::list<MapBookmark>& GetBookmarks();
    const UnitSystem& GetUnitSystem() const { return m_units; }
    CSimpleScaleBar& GetScaleBar() { return m_scaleBar; }
    bool IsBaseMapUnderShading() const;
    ReliefShading& GetReliefShading();
    static constexpr const wchar_t* kNoElevationData = L"No elevation data covers the view.";

    // Document updates (RouteViewUpdates).
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;
    bool IsWindowVisible() const override;
    // Brings the item list in line with the project: waypoints, then routes, then tracks,
    // each in project order; an object's item is kept while it stays shown.
    void SyncItems();
    void RebuildAllItems();
    CMapItem* FindMapItem(const MetaItem& item) const;
    // The map's selection is reported to the document.
    void SelectItems(const std::list<CMapItem*>& items) override;
    bool ToggleSelection(CMapItem* item) override;

    // The commands on the map selection and the item hooks (RouteViewSelection).
    void OnPickItems(const std::list<CMapItem*>& items) override;
    void OnActivateItems(const std::list<CMapItem*>& items) override;
    void OnDeleteItems(const std::list<CMapItem*>& items, bool cut) override;
    void OnCopyItems(const std::list<CMapItem*>& items) override;
    // The selected items in the order of the item list.
    std::list<CMapItem*> GetSelectedItems() const;

    // The context menu, coordinates, panes and box tools (RouteViewTools).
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
    bool GetTooltipText(CPoint point, std::wstring& text) override;

    // The Map menu: mouse modes and drawing tools, zoom, map sources and navigation, map
    // management and information (RouteViewMapCommands).
    // Writes the view's map pixels as a Windows bitmap; false after a warning box.
    bool ExportMap(const std::wstring& path, int filterIndex);
    bool OnActivateOverlay(Sheetline* overlay) override;
    void CycleMapAt(const CPoint* anchor, bool previous) override;

    // Bookmarks (RouteViewBookmarks): a list in insertion order with a current one
    // (the list end for none), stepped through as a ring.
    using BookmarkPos = std::list<MapBookmark>::iterator;
    // At the view, or at the client point's position with the view's zoom and scale.
    void ToggleBookmark(const CPoint* point);
    // Moves to the next bookmark that restores, dropping those that do not.
    void StepBookmark(bool forward, bool onlyThisMap);
    void LoadBookmarks();
    void SaveBookmarks();
    BookmarkPos GetCurrentBookmark() const;

    // Live tracking (RouteViewLive): a tracker of the NMEA settings polled on timer 3.
    static constexpr unsigned kTimerLiveTracking = 3;
    using TrackerFactory = std::function<std::unique_ptr<IGpsTracker>(const Settings& settings)>;
    // Makes the trackers (the program's own by NmeaInterface without one: tests give fakes).
    void SetTrackerFactory(TrackerFactory factory);
    // The clock live tracking judges fixes by and names its logs after (the system's
    // without one).
    void SetLiveClock(std::function<int64_t()> clock);
    void StartLiveTracking();
    void StopLiveTracking();
    void UpdateLiveTracking();
    bool IsLiveTracking() const;
    void OnTimer(unsigned id) override;

    // Mouse gestures (RouteViewGestures): the stroke goes to the handler, the
    // progress to the main window's message pane for 2 s, on a timer of its own.
    static constexpr unsigned kTimerGestureStatus = 4;
    static constexpr unsigned kGestureStatusMilliseconds = 2000;
    void OnGestureBegin(CPoint point) override;
    void OnGestureMove(CPoint point) override;
    void OnGestureEnd(CPoint point) override;
    void OnGestureCancel() override;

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
    // Draws an image of the program, premultiplied, centred on the point.
    void DrawImage(CDC& dc, int id, std::unique_ptr<CBitmap>& image, CPoint centre);

    CAppDoc& m_doc;
    IDocCtrl* m_ctrl;
    CommandTarget m_commands;
    CSimpleScaleBar m_scaleBar;
    UnitSystem m_units;
    GarminSymbolServer m_symbols;
    CFont m_messageFont;
    // Made from their PNG on the first draw, with the drawing device context.
    std::unique_ptr<CBitmap> m_bookmarkImage;
    std::unique_ptr<CBitmap> m_homeImage;
    // The collaborators, made in this order: a later one may hold an earlier one.
    std::unique_ptr<RouteViewServers> m_servers;
    std::unique_ptr<RouteViewRasterMaps> m_raster;
    std::unique_ptr<RouteViewBookmarks> m_bookmarks;
    std::unique_ptr<RouteViewEditing> m_editing;
    std::unique_ptr<RouteViewShading> m_shading;
    std::unique_ptr<RouteViewMapCommands> m_mapCommands;
    std::unique_ptr<RouteViewTools> m_tools;
    std::unique_ptr<RouteViewSelection> m_selectionCommands;
    std::unique_ptr<RouteViewLive> m_live;
    std::unique_ptr<RouteViewGestures> m_gestures;
    std::unique_ptr<RouteViewUpdates> m_updates;
};
