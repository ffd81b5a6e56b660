// The generic map view: the current map server, the map items drawn over it, a drawing
// tool, map-sheet outlines, a map cursor and a position marker, and the machine of
// eighteen mouse modes that turns mouse, wheel and keys into panning, zooming, selection
// and item edits. It knows nothing of the project: what needs the document is a virtual
// hook that the application's view overrides. It owns no window: a widget forwards its
// events to the handlers below and gives the view an IMapViewWindow.
//
// Points are client pixels; positions (longitude, latitude) in degrees.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mapview/items/RoutingContext.h"
#include "mapview/servers/ProjMapServer.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/Gdi.h"

class CDC;
class CMapItem;
class CMapStencil;
class CMemoryDCOverlay;
class CPrintInfo;
class CScaleBar;
class IMapViewWindow;
class MapSymbolServer;
class MapViewItems;
class MapViewKeys;
class MapViewMouse;
class MapViewPainter;
class MapViewPrinter;
class MapViewScroller;
class Sheetline;
class SnappingMapServer;
struct Waypoint;

// The mouse-button and modifier flags of a mouse event.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

// The live position shown by the position marker; 1e25 marks a missing value.
struct PositionMarker {
    static constexpr double kNone = 1e25;
    double lon = kNone;
    double lat = kNone;
    double course = kNone; // degrees, clockwise from north
    std::wstring info;
};

// Where the map cursor goes (CMapView::SetMarker).
struct MapMarker {
    double lon = 0;
    double lat = 0;
    bool shown = false;
    bool ensureVisible = false;
};

// How the map is laid out on the pages of a print (CMapView::ComputePrintLayout).
struct PrintLayout {
    int pagesAcross = 0;
    int pagesDown = 0;
    CRect page;            // the printable area in printer pixels
    CRect view;            // (0, 0, w, h): the map extent in screen pixels the pages show
    int pageViewWidth = 0; // screen pixels of the map on one page
    int pageViewHeight = 0;
    CRect item;              // the same extent in page units at screen resolution
    int pageScreenWidth = 0; // one page at the screen's resolution
    int pageScreenHeight = 0;
};

class CMapView {
public:
    enum Mode : int {
        kModeSelect = 0,
        kModeMove = 1,
        kModeZoom = 2,
        kModeRect = 3,
        kModeTool = 4,
        kModeDrag = 5,
        kModeDraw = 6,
        kModeErase = 7,
        kModeSplit = 8,
        kModeLink = 9,
        kModeLinking = 10,
        kModeBranch = 11,
        kModeBranching = 12,
        kModeInsert = 13,
        kModeInserting = 14,
        kModeSync = 15,
        kModeMapSelect = 16,
        kModeRightButton = 17,
    };
    // The right button's state in mode 17.
    enum RightState : int {
        kRightNone = 0,
        kRightTimer = 1,   // held: timer 1 runs
        kRightGesture = 2, // moved with gestures on
        kRightSelect = 3,  // a short click goes back to select mode
        kRightMenu = 4,    // a short click opens the context menu
    };
    static constexpr unsigned kTimerRightButton = 1;
    static constexpr unsigned kTimerPending = 2;
    static constexpr unsigned kRightButtonMs = 1000;
    static constexpr unsigned kPendingMs = 200;
    // Key codes of the button keys: a key in the low 16 bits and the modifiers it needs.
    static constexpr int kKeyNeedsShift = 0x40000;
    static constexpr int kKeyNeedsCtrl = 0x80000;
    static constexpr int kKeyNeedsAlt = 0x100000;
    static constexpr int kEnsureVisibleMargin = 100;
    static constexpr int kArrowPan = 50;

    CMapView();
    virtual ~CMapView();
    CMapView(const CMapView&) = delete;
    CMapView& operator=(const CMapView&) = delete;

    // The window the view draws in and takes the mouse through; null detaches it.
    void SetWindow(IMapViewWindow* window) { m_pWindow = window; }
    IMapViewWindow* GetWindow() const { return m_pWindow; }

    // Items, selection, overlays.
    virtual void RemoveAllItems();
    // False when the item is in the list already; inserted before `before` (at the end
    // when null). The view owns it from then on.
    virtual bool InsertItem(CMapItem* item, CMapItem* before = nullptr);
    // False when the item is not in the list; otherwise taken out (and deleted when asked).
    // A gesture or drawing that holds it ends first.
    virtual bool RemoveItem(CMapItem* item, bool destroy);
    virtual const std::list<CMapItem*>& GetItems() const;
    virtual const std::set<CMapItem*>& GetSelection() const;
    virtual void ClearSelection();
    virtual void SelectItems(const std::list<CMapItem*>& items);
    // True when the item was selected and is no longer; false for null.
    virtual bool ToggleSelection(CMapItem* item);
    virtual bool SelectAt(CPoint point);
    virtual bool SelectPrevious();
    virtual bool SelectNext();
    virtual int GetHitTolerance() const;
    virtual void ShowOverlays(bool show);
    virtual bool AreOverlaysShown() const;
    virtual void LoadOverlays(IMapServer* server);
    virtual void ClearOverlays();
    virtual bool NextOverlay();
    virtual bool PreviousOverlay();
    virtual bool EnsureVisible(double lon, double lat, bool centre);
    virtual bool GetCenterLatLon(double* lat, double* lon) const;
    virtual bool GetCenterLonLat(double* lonLat) const;

    // The mouse machine.
    virtual void SetMouseMode(int mode);
    virtual void NudgeCursor();
    virtual bool GetCursorClientPos(CPoint* point) const;
    virtual bool PressToGeo(CPoint point, int mode);
    virtual bool BeginTrack(CPoint point, int mode);
    virtual void TrackMove(CPoint point);
    virtual void EndTrack(CPoint point);
    virtual void CancelTrack();
    virtual bool BeginStencil(CPoint point);
    virtual void StencilMove(CPoint point);
    virtual void StencilClick(CPoint point);
    virtual void UndoStencilPoint();
    virtual void FinishStencil();
    virtual void EndStencil();
    // May a drawing be left? `reason` 1: by Esc.
    virtual bool ConfirmLeaveMode(int reason);
    virtual void UpdatePickMode();
    virtual void RefreshMove();
    virtual void DeleteSelected(int reason, bool cut);
    virtual void PickSelected();
    virtual void ActivateSelected();
    virtual void CopySelected();

    // Drawing.
    virtual bool DrawMap(CDC& dc, bool* pending);
    virtual void DrawAfterMap(CDC& dc);
    virtual void DrawItems(CDC& dc, CMemoryDCOverlay* mask, IMapServer* server, bool* pending);
    virtual void DrawTracking(CDC& dc);
    virtual bool DrawMarker(CDC& dc, double lon, double lat);
    virtual bool DrawDecorations(CDC& dc);
    virtual void DrawOverlays(CDC& dc);
    virtual bool GeoLine(CDC& dc, const double* a, const double* b);
    virtual bool GeoMoveTo(CDC& dc, const double* position);
    virtual bool GeoLineTo(CDC& dc, const double* position);

    // Printing. The layout is false without a printer DC, for an empty view, without a
    // screen DC to measure with, and when a page would show less than one pixel of map.
    virtual bool ComputePrintLayout(CDC* dc, const CPrintInfo* info, PrintLayout* out);
    // Sets the info's maximum page to the map's page count.
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    // Prints the map page info->m_nCurPage inside info->m_rectDraw.
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);

    // Hooks of the application's view.
    virtual MapSymbolServer* GetSymbolServer();
    virtual std::unique_ptr<RoutingContext> CreateDragContext();
    virtual void OnPickItems(const std::list<CMapItem*>& items);
    virtual void OnActivateItems(const std::list<CMapItem*>& items);
    virtual void OnDeleteItems(const std::list<CMapItem*>& items, bool cut);
    virtual void OnCopyItems(const std::list<CMapItem*>& items);
    virtual void OnGestureBegin(CPoint point);
    virtual void OnGestureMove(CPoint point);
    virtual void OnGestureEnd(CPoint point);
    virtual void OnGestureCancel();
    virtual bool OnActivateOverlay(Sheetline* overlay);
    virtual void OnMouseModeChanged(int oldMode, int newMode);
    virtual void OnDrawOutOfMemory(CDC& dc);
    virtual void CycleMapAt(const CPoint* anchor, bool previous);
    virtual void OnStencilBegin();
    virtual void OnStencilEnd();
    virtual bool IsPrintFitToPages();
    virtual CSize GetPrintPages();
    virtual void OnToolPress(CPoint point, int tool);
    virtual void OnToolMove(CPoint point, int tool);
    virtual void OnToolRelease(CPoint point, int tool);
    virtual void OnToolCancel(int tool);
    virtual void OnToolSetCursor(int tool);
    virtual void OnToolDraw(CDC& dc, int tool);
    // The context menu at a screen point ((-1, -1) from the keyboard); nothing here.
    virtual void OnContextMenu(CPoint screen);
    // The tooltip text at a client point; false for none.
    virtual bool GetTooltipText(CPoint point, std::wstring& text);

    // Servers and modes.
    void SetServer(IMapServer* server);
    IMapServer* GetServer() const { return m_pServer; }
    void SetSnapServer(SnappingMapServer* server);
    IMapServer* GetEditServer() const;
    ProjMapServer& GetWorldMap() { return m_worldMap; }
    // The view owns the tool; null is ignored.
    void SetStencil(CMapStencil* stencil);
    CMapStencil* GetStencil() const { return m_pStencil.get(); }
    void SetModeSelect();
    void SetModeMove();
    void SetModeZoom();
    void SetModeTool(int tool);
    void SetModeErase();
    void SetModeSplit();
    void SetModeLink();
    void SetModeBranch();
    void SetModeInsert();
    void SetModeSync();
    void SetModeMapSelect();
    bool RestorePreviousMode();
    int GetMouseMode() const { return m_nMode; }
    int GetPressMode() const { return m_nPressMode; }
    int GetToolId() const { return m_nToolId; }
    bool IsTracking() const { return m_bTracking; }
    bool IsDrawing() const { return m_bDrawing; }
    int GetPickState() const { return m_nPickState; }
    int GetRightState() const { return m_nRightState; }

    // The map cursor.
    bool SetMarker(const MapMarker& marker);
    void GetMarker(double* lon, double* lat, bool* shown, bool* visible) const;
    bool ShowMarker(bool show);
    COLORREF SetMarkerColor(COLORREF color);
    int SetMarkerStyle(int style);
    void SetExtraPainter(CScaleBar* painter);
    CScaleBar* GetExtraPainter() const { return m_pExtraPainter; }
    bool SetPositionMarker(int mode, const PositionMarker& marker);
    int GetPositionMarkerMode() const { return m_nPosMarkerMode; }
    const PositionMarker& GetPositionMarker() const { return m_posMarker; }

    void ResetZoom();
    bool GoHome();
    bool ScrollBy(int dx, int dy);
    bool StepScale(int steps, const CPoint* anchor);
    bool StepZoom(int steps, const CPoint* anchor);
    CMapItem* PickItemAt(CPoint point);
    CMapItem* PickNextItem(const std::vector<CMapItem*>& items) const;
    Sheetline* GetCurrentOverlay() const { return m_pCurrentOverlay; }
    const std::list<Sheetline*>& GetOverlays() const { return m_overlays; }
    const std::vector<CMapItem*>& GetHitList() const { return m_hits; }
    CMapItem* GetLinkSource() const { return m_pLinkSource; }
    CMapItem* GetLinkTarget() const { return m_pLinkTarget; }
    const CRect& GetClientRect() const { return m_rcClient; }

    // Window events, as the widget forwards them. `flags` holds the MK_ flags.
    void OnDraw(CDC& dc);
    void OnLButtonDown(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnLButtonDblClk(unsigned flags, CPoint point);
    void OnMButtonDown(unsigned flags, CPoint point);
    void OnMButtonUp(unsigned flags, CPoint point);
    void OnRButtonDown(unsigned flags, CPoint point);
    void OnRButtonUp(unsigned flags, CPoint point);
    void OnRButtonDblClk(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    // `delta`: 120 per notch, positive away from the user; `point` in client pixels.
    bool OnMouseWheel(unsigned flags, int delta, CPoint point);
    void OnMouseHWheel(unsigned flags, int delta, CPoint point);
    // `repeat`: an auto-repeat of a key held down. Returns whether the key was used.
    bool OnKeyDown(unsigned key, bool repeat);
    void OnKeyUp(unsigned key);
    // Before the key reaches the handlers and the accelerators: true consumes it.
    bool PreTranslateKeyDown(unsigned key);
    // Sets the cursor for the client area.
    void OnSetCursor();
    virtual void OnTimer(unsigned id);
    void OnSize(int width, int height);
    void OnFocusChanged();
    // The capture went to another window.
    void OnCaptureLost();

    // Members the application's view sets directly.
    double m_dHomeLon = PositionMarker::kNone;
    double m_dHomeLat = PositionMarker::kNone;
    int m_nMode = kModeSelect;
    int m_nPrevToolMode = kModeSelect;
    int m_nPressMode = kModeSelect;
    bool m_bTracking = false;
    bool m_bDrawing = false;
    int m_nPickState = 0;
    bool m_bGestures = false;
    bool m_bFocusRect = false;
    bool m_bPrinting = false;
    int m_nPosMarkerSize = 75;
    int m_nKeyLeft = 0;
    int m_nKeyMiddle = 0;
    int m_nKeyRight = 0;
    int m_nDrawBudgetMs = 0;
    int m_nWheelMode = 0;

protected:
    // Makes `items` the item list in its order; the items of the old list it does not hold
    // are removed as RemoveItem removes them, and deleted. The view owns the new ones.
    void ReplaceItems(std::list<CMapItem*> items);
    void Invalidate();
    void ReleaseCaptureIfHeld();
    // The modifier and button flags as the keys are now.
    static unsigned CurrentFlags();
    static bool IsCtrlDown();
    // The clock of the item drawing budget.
    virtual std::chrono::steady_clock::time_point DrawClock() const;
    IMapServer* m_pServer;

private:
    // Each collaborator owns one concern and works on the view's state below.
    friend class MapViewItems;
    friend class MapViewKeys;
    friend class MapViewMouse;
    friend class MapViewPainter;
    friend class MapViewPrinter;
    friend class MapViewScroller;

    static constexpr int kHitTolerance = 5;

    // The topmost item first, as hit lists hold them.
    std::vector<CMapItem*> ItemsTopmostFirst() const;
    bool BeyondThreshold(CPoint point) const;
    // Each mode-setting operation ends what runs and then changes the mode.
    void EnterMode(int mode);

    std::unique_ptr<MapViewItems> m_itemList;
    std::unique_ptr<MapViewMouse> m_mouse;
    std::unique_ptr<MapViewKeys> m_keys;
    std::unique_ptr<MapViewScroller> m_scroller;
    std::unique_ptr<MapViewPainter> m_painter;
    std::unique_ptr<MapViewPrinter> m_printer;
    ProjMapServer m_worldMap;
    SnappingMapServer* m_pEditServer = nullptr;
    IMapViewWindow* m_pWindow = nullptr;
    CRect m_rcClient;
    int m_nRightState = kRightNone;
    CPoint m_ptPress;
    double m_pressPos[2] = {0, 0};
    std::list<CMapItem*> m_items;
    std::set<CMapItem*> m_selection;
    std::vector<CMapItem*> m_hits;
    // The item that took the drawing tool; the drawing ends when it goes.
    CMapItem* m_pStencilItem = nullptr;
    bool m_bMarkerShown = false;
    double m_markerPos[2] = {0, 0};
    int m_nMarkerStyle = 0;
    COLORREF m_markerColor = 0xFF000000;
    std::unique_ptr<CMapStencil> m_pStencil;
    CMapItem* m_pLinkSource = nullptr;
    CMapItem* m_pLinkTarget = nullptr;
    Waypoint* m_pLinkAnchor = nullptr;
    bool m_bSuppressRightUp = false;
    CScaleBar* m_pExtraPainter = nullptr;
    bool m_bOverlaysShown = false;
    PositionMarker m_posMarker;
    int m_nPosMarkerMode = 0;
    std::list<Sheetline*> m_overlays;
    std::vector<Sheetline*> m_overlayHits;
    Sheetline* m_pCurrentOverlay = nullptr;
    int m_nToolId = 0;
};
