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

// What the application sets of the view from its settings, in one call (CMapView::SetOptions).
struct MapViewOptions {
    double homeLon = PositionMarker::kNone;
    double homeLat = PositionMarker::kNone;
    bool gestures = false;  // a right-button drag draws a gesture
    bool focusRect = false; // the focus rectangle while the view has the focus
    int posMarkerSize = 75; // pixels
    // Keys that act as the mouse buttons (CMapView::kKeyNeeds… codes); 0 for none.
    int keyLeft = 0;
    int keyMiddle = 0;
    int keyRight = 0;
    int drawBudgetMs = 0; // how long items may take to draw; 0 for no limit
    int wheelMode = 0;    // 1: the wheel scrolls, Ctrl+wheel zooms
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
    // Key codes of the button keys: a key in the low 16 bits and the modifiers it needs.
    static constexpr int kKeyNeedsShift = 0x40000;
    static constexpr int kKeyNeedsCtrl = 0x80000;
    static constexpr int kKeyNeedsAlt = 0x100000;
    // Pixels around a press that still hit an item, and that a zoom box must exceed.
    static constexpr int kHitTolerance = 5;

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
    int GetMouseMode() const;
    int GetPressMode() const;
    // The mode a track returns to when it ends.
    void SetPressMode(int mode);
    // The mode RestorePreviousMode goes back to.
    int GetPreviousMode() const;
    int GetToolId() const;
    bool IsTracking() const;
    bool IsDrawing() const;
    int GetPickState() const;
    int GetRightState() const;

    // The map cursor.
    bool SetMarker(const MapMarker& marker);
    void GetMarker(double* lon, double* lat, bool* shown, bool* visible) const;
    bool ShowMarker(bool show);
    COLORREF SetMarkerColor(COLORREF color);
    int SetMarkerStyle(int style);
    void SetExtraPainter(CScaleBar* painter);
    CScaleBar* GetExtraPainter() const;
    bool SetPositionMarker(int mode, const PositionMarker& marker);
    int GetPositionMarkerMode() const;
    const PositionMarker& GetPositionMarker() const;

    void SetOptions(const MapViewOptions& options);
    const MapViewOptions& GetOptions() const { return m_options; }
    // While printing, the window's own paint draws nothing.
    void SetPrinting(bool printing) { m_bPrinting = printing; }
    bool IsPrinting() const { return m_bPrinting; }

    void ResetZoom();
    bool GoHome();
    bool ScrollBy(int dx, int dy);
    bool StepScale(int steps, const CPoint* anchor);
    bool StepZoom(int steps, const CPoint* anchor);
    CMapItem* PickItemAt(CPoint point);
    CMapItem* PickNextItem(const std::vector<CMapItem*>& items) const;
    Sheetline* GetCurrentOverlay() const;
    const std::list<Sheetline*>& GetOverlays() const;
    const std::vector<CMapItem*>& GetHitList() const;
    CMapItem* GetLinkSource() const;
    CMapItem* GetLinkTarget() const;
    const CRect& GetClientRect() const { return m_rcClient; }
    void Invalidate();
    // The modifier and button flags as the keys are now.
    static unsigned CurrentFlags();
    static bool IsCtrlDown();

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

protected:
    // Makes `items` the item list in its order; the items of the old list it does not hold
    // are removed as RemoveItem removes them, and deleted. The view owns the new ones.
    void ReplaceItems(std::list<CMapItem*> items);
    // The clock of the item drawing budget.
    virtual std::chrono::steady_clock::time_point DrawClock() const;
    IMapServer* m_pServer;

private:
    static constexpr unsigned kPendingMs = 200;

    // Each collaborator owns one concern and its state, and works on the view through its
    // interface.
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
    std::unique_ptr<CMapStencil> m_pStencil;
    MapViewOptions m_options;
    bool m_bPrinting = false;
};
