/*
 * Joins the parts of the map view: calls on items, mouse, scrolling and markers are passed to the
 * collaborator that owns that state, while the window pointer, the map servers, the drawing tool
 * and the options are handled here. Where a call touches two collaborators the order matters: the
 * mouse machine lets go of an item or sheet before the item list drops it. Selection commands
 * collect the selected items and hand them to virtual hooks, which do nothing until a derived view
 * overrides them. Drawing works on the edit server, which is the snapping server when one is set
 * and the current map server otherwise.
 */
#include "mapview/view/CMapView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/servers/SnappingMapServer.h"
#include "mapview/view/MapViewItems.h"
#include "mapview/view/MapViewKeys.h"
#include "mapview/view/MapViewMouse.h"
#include "mapview/view/MapViewPainter.h"
#include "mapview/view/MapViewPrinter.h"
#include "mapview/view/MapViewScroller.h"
#include "mapview/view/MapViewWindow.h"
#include "platform/Accel.h"
#include "platform/gui/KeyState.h"

// Members are built in the order of their declaration, so the collaborators come before
// m_worldMap, the window pointer, the tool and the options. Their constructors may keep the
// reference to the view but must not use those members through it. Taking the address of
// m_worldMap before it is built is fine, as long as nothing calls through it yet.
CMapView::CMapView()
    : m_pServer(&m_worldMap), m_itemList(std::make_unique<MapViewItems>(*this)),
      m_mouse(std::make_unique<MapViewMouse>(*this, *m_itemList)),
      m_keys(std::make_unique<MapViewKeys>(*this)),
      m_scroller(std::make_unique<MapViewScroller>(*this, *m_mouse)),
      m_painter(std::make_unique<MapViewPainter>(*this, *m_mouse)),
      m_printer(std::make_unique<MapViewPrinter>(*this))
{
}

CMapView::~CMapView()
{
    // Nothing below may call back into a window that is going too.
    m_pWindow = nullptr;
    // Virtual calls made from a destructor reach the versions of this class, not those of a
    // derived view. The collaborators still exist here, since members are destroyed only after the
    // body has run.
    RemoveAllItems();
    // The tool goes after the mouse machine has released everything, so no running drawing is left
    // with a deleted tool.
    m_pStencil.reset();
    ClearOverlays();
}

void CMapView::Invalidate()
{
    // A view without a window is valid; it just has nothing to repaint.
    if (m_pWindow)
        m_pWindow->Invalidate();
}

bool CMapView::IsCtrlDown()
{
    // The sign bit of the state means the key is down. A state of 1, which has only the toggle
    // bit, is not negative and so counts as up.
    return GetKeyState(VK_CONTROL) < 0;
}

unsigned CMapView::CurrentFlags()
{
    // Built from the key state rather than from an event, so it also works when no mouse message
    // is at hand. Ctrl with the left button gives 0x0008 | 0x0001 = 0x0009.
    unsigned flags = 0;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (GetKeyState(VK_LBUTTON) < 0)
        flags |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0)
        flags |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0)
        flags |= MK_MBUTTON;
    return flags;
}

// ---- items, selection, overlays

void CMapView::RemoveAllItems()
{
    // Gestures end first, while the items they point to still exist.
    m_mouse->ReleaseAll();
    m_itemList->RemoveAllItems();
    m_painter->HideMarkers();
}

bool CMapView::InsertItem(CMapItem* item, CMapItem* before)
{
    return m_itemList->InsertItem(item, before);
}

bool CMapView::RemoveItem(CMapItem* item, bool destroy)
{
    // Tested before the release, so that an item the view does not hold cannot end a gesture.
    if (!m_itemList->Contains(item))
        return false;
    // Ending the gesture that holds it may remove it already.
    m_mouse->Release(item);
    return m_itemList->RemoveItem(item, destroy);
}

void CMapView::ReplaceItems(std::list<CMapItem*> items)
{
    // Handles the items about to be dropped while they are still alive, and must run before the
    // list is moved from. With A, B, C in the view and C, A, D passed in, only B is released.
    for (CMapItem* item : m_itemList->Missing(items))
        m_mouse->Release(item);
    m_itemList->ReplaceItems(std::move(items));
}

const std::list<CMapItem*>& CMapView::GetItems() const
{
    return m_itemList->Items();
}

const std::set<CMapItem*>& CMapView::GetSelection() const
{
    return m_itemList->Selection();
}

void CMapView::ClearSelection()
{
    m_itemList->ClearSelection();
}

void CMapView::SelectItems(const std::list<CMapItem*>& items)
{
    // Each item is toggled, not set: with A already selected, passing A and B leaves only B
    // selected. Clear the selection first to end up with exactly the given items.
    for (CMapItem* item : items)
        ToggleSelection(item);
}

bool CMapView::ToggleSelection(CMapItem* item)
{
    return m_itemList->ToggleSelection(item);
}

bool CMapView::SelectAt(CPoint point)
{
    return m_itemList->SelectAt(point);
}

bool CMapView::SelectPrevious()
{
    return m_itemList->SelectPrevious();
}

bool CMapView::SelectNext()
{
    return m_itemList->SelectNext();
}

int CMapView::GetHitTolerance() const
{
    return kHitTolerance;
}

void CMapView::ShowOverlays(bool show)
{
    m_itemList->ShowOverlays(show);
}

bool CMapView::AreOverlaysShown() const
{
    return m_itemList->AreOverlaysShown();
}

void CMapView::LoadOverlays(IMapServer* server)
{
    // Clearing first also makes the mouse machine let go of the old sheets.
    ClearOverlays();
    m_itemList->LoadOverlays(server);
}

void CMapView::ClearOverlays()
{
    // The mouse machine must drop its hold on the sheets before the list clears them.
    m_mouse->ReleaseOverlays();
    m_itemList->ClearOverlays();
}

Sheetline* CMapView::GetCurrentOverlay() const
{
    return m_itemList->CurrentOverlay();
}

const std::list<Sheetline*>& CMapView::GetOverlays() const
{
    return m_itemList->Overlays();
}

bool CMapView::NextOverlay()
{
    return m_itemList->NextOverlay();
}

bool CMapView::PreviousOverlay()
{
    return m_itemList->PreviousOverlay();
}

bool CMapView::EnsureVisible(double lon, double lat, bool centre)
{
    return m_scroller->EnsureVisible(lon, lat, centre);
}

bool CMapView::GetCenterLatLon(double* lat, double* lon) const
{
    // The server takes longitude first, the reverse of this method's parameters.
    return m_pServer->GetCenter(lon, lat);
}

bool CMapView::GetCenterLonLat(double* lonLat) const
{
    // The array needs room for two values: longitude at index 0, latitude at index 1.
    return m_pServer->GetCenter(&lonLat[0], &lonLat[1]);
}

// ---- modes

void CMapView::SetMouseMode(int mode)
{
    m_mouse->SetMode(mode);
}

int CMapView::GetMouseMode() const
{
    return m_mouse->Mode();
}

int CMapView::GetPressMode() const
{
    return m_mouse->PressMode();
}

void CMapView::SetPressMode(int mode)
{
    m_mouse->SetPressMode(mode);
}

int CMapView::GetPreviousMode() const
{
    return m_mouse->PreviousMode();
}

int CMapView::GetToolId() const
{
    return m_mouse->ToolId();
}

bool CMapView::IsTracking() const
{
    return m_mouse->IsTracking();
}

bool CMapView::IsDrawing() const
{
    return m_mouse->IsDrawing();
}

int CMapView::GetPickState() const
{
    return m_mouse->PickState();
}

int CMapView::GetRightState() const
{
    return m_mouse->RightState();
}

const std::vector<CMapItem*>& CMapView::GetHitList() const
{
    return m_mouse->Hits();
}

CMapItem* CMapView::GetLinkSource() const
{
    return m_mouse->LinkSource();
}

CMapItem* CMapView::GetLinkTarget() const
{
    return m_mouse->LinkTarget();
}

void CMapView::NudgeCursor()
{
    if (m_pWindow)
        m_pWindow->RequeryCursor();
}

bool CMapView::GetCursorClientPos(CPoint* point) const
{
    // Without a window the result is false and the point is left as it was.
    return m_pWindow && m_pWindow->GetCursorPos(*point);
}

bool CMapView::PressToGeo(CPoint point, int mode)
{
    return m_mouse->PressToGeo(point, mode);
}

bool CMapView::BeginTrack(CPoint point, int mode)
{
    return m_mouse->BeginTrack(point, mode);
}

void CMapView::TrackMove(CPoint point)
{
    m_mouse->TrackMove(point);
}

void CMapView::EndTrack(CPoint point)
{
    m_mouse->EndTrack(point);
}

void CMapView::CancelTrack()
{
    m_mouse->CancelTrack();
}

bool CMapView::BeginStencil(CPoint point)
{
    return m_mouse->BeginStencil(point);
}

void CMapView::StencilMove(CPoint point)
{
    if (!m_pStencil)
        return;
    // The tool gets the edit server, so its points go through the snapping server when one is set.
    m_pStencil->Move(GetEditServer(), point);
    Invalidate();
}

void CMapView::StencilClick(CPoint point)
{
    if (!m_pStencil)
        return;
    // A false result from the tool means that it takes no more points, and the drawing is finished
    // at once.
    if (!m_pStencil->Click(GetEditServer(), point))
        FinishStencil();
    Invalidate();
}

void CMapView::UndoStencilPoint()
{
    // Repaints only when the tool did take a point back.
    if (m_pStencil && m_pStencil->UndoPoint())
        Invalidate();
}

void CMapView::FinishStencil()
{
    if (m_pStencil)
        m_pStencil->Finish();
    // Runs even without a tool, so the mouse machine leaves its drawing state in either case.
    EndStencil();
}

void CMapView::EndStencil()
{
    m_mouse->EndStencil();
}

bool CMapView::ConfirmLeaveMode(int)
{
    return true;
}

void CMapView::UpdatePickMode()
{
    m_mouse->UpdatePickMode();
}

void CMapView::RefreshMove()
{
    CPoint cursor;
    // Replays a mouse move at the present cursor position, for when something changed under a
    // mouse that stands still. Nothing happens when the position can't be had.
    if (GetCursorClientPos(&cursor))
        OnMouseMove(CurrentFlags(), cursor);
}

void CMapView::DeleteSelected(int, bool cut)
{
    // Ignored while a track or a drawing is running, since that may hold the items. The hook does
    // the deleting, and it is also called when nothing is selected, so overrides must accept an
    // empty list.
    if (!IsTracking() && !IsDrawing())
        OnDeleteItems(m_itemList->SelectedInOrder(), cut);
}

void CMapView::PickSelected()
{
    if (!IsTracking() && !IsDrawing())
        OnPickItems(m_itemList->SelectedInOrder());
}

void CMapView::ActivateSelected()
{
    if (!IsTracking() && !IsDrawing())
        OnActivateItems(m_itemList->SelectedInOrder());
}

void CMapView::CopySelected()
{
    if (!IsTracking() && !IsDrawing())
        OnCopyItems(m_itemList->SelectedInOrder());
}

// ---- hooks: nothing in the generic view

MapSymbolServer* CMapView::GetSymbolServer()
{
    // Callers must be ready for null, which is what a view without its own symbols returns.
    return nullptr;
}

std::unique_ptr<RoutingContext> CMapView::CreateDragContext()
{
    return nullptr;
}

void CMapView::OnPickItems(const std::list<CMapItem*>&) {}
void CMapView::OnActivateItems(const std::list<CMapItem*>&) {}
void CMapView::OnDeleteItems(const std::list<CMapItem*>&, bool) {}
void CMapView::OnCopyItems(const std::list<CMapItem*>&) {}
void CMapView::OnGestureBegin(CPoint) {}
void CMapView::OnGestureMove(CPoint) {}
void CMapView::OnGestureEnd(CPoint) {}
void CMapView::OnGestureCancel() {}

bool CMapView::OnActivateOverlay(Sheetline*)
{
    return false;
}

void CMapView::OnMouseModeChanged(int, int) {}
void CMapView::OnDrawOutOfMemory(CDC&) {}
void CMapView::CycleMapAt(const CPoint*, bool) {}
void CMapView::OnStencilBegin() {}
void CMapView::OnStencilEnd() {}

bool CMapView::IsPrintFitToPages()
{
    return false;
}

CSize CMapView::GetPrintPages()
{
    // One page across and one down.
    return CSize(1, 1);
}

void CMapView::OnToolPress(CPoint, int) {}
void CMapView::OnToolMove(CPoint, int) {}
void CMapView::OnToolRelease(CPoint, int) {}
void CMapView::OnToolCancel(int) {}
void CMapView::OnToolSetCursor(int) {}
void CMapView::OnToolDraw(CDC&, int) {}
void CMapView::OnContextMenu(CPoint) {}

bool CMapView::GetTooltipText(CPoint, std::wstring&)
{
    return false;
}

// ---- servers and modes

void CMapView::SetServer(IMapServer* server)
{
    if (!server)
        return;
    // Done before the check for an unchanged server, so the snapping server is brought in line
    // even when the same server is set again.
    if (m_pEditServer)
        m_pEditServer->SetInner(server);
    if (server == m_pServer)
        return;
    // The new server takes over the pixel area of the old one, which must therefore still be alive
    // during this call. The view does not own either of them.
    server->SetClientRect(m_pServer->GetClientRect());
    m_pServer = server;
    Invalidate();
}

void CMapView::SetSnapServer(SnappingMapServer* server)
{
    // Not owned: the caller keeps it alive until another server or null is set. Null turns
    // snapping off, and editing then uses the map server directly.
    m_pEditServer = server;
    if (server)
        server->SetInner(m_pServer);
}

IMapServer* CMapView::GetEditServer() const
{
    return m_pEditServer ? static_cast<IMapServer*>(m_pEditServer) : m_pServer;
}

void CMapView::SetStencil(CMapStencil* stencil)
{
    if (!stencil)
        return;
    // The old tool goes only once nothing drives it.
    if (IsDrawing())
        EndStencil();
    // Takes ownership and deletes the tool held before, so the argument must be a different object
    // from that one.
    m_pStencil.reset(stencil);
    // An idle tool puts the view into draw mode, after any track or drawing has ended. A tool that
    // is not idle is only stored, and the mouse mode stays as it is.
    if (m_pStencil->IsIdle()) {
        CancelTrack();
        EndStencil();
        SetMouseMode(kModeDraw);
        // The mouse may not move after the switch, so the window is asked to choose the cursor
        // again now.
        NudgeCursor();
    }
}

void CMapView::SetModeSelect()
{
    m_mouse->EnterMode(kModeSelect);
}

void CMapView::SetModeMove()
{
    m_mouse->EnterMode(kModeMove);
}

void CMapView::SetModeZoom()
{
    m_mouse->EnterMode(kModeZoom);
}

void CMapView::SetModeTool(int tool)
{
    m_mouse->EnterToolMode(tool);
}

void CMapView::SetModeErase()
{
    m_mouse->EnterMode(kModeErase);
}

void CMapView::SetModeSplit()
{
    m_mouse->EnterMode(kModeSplit);
}

void CMapView::SetModeLink()
{
    m_mouse->EnterMode(kModeLink);
}

void CMapView::SetModeBranch()
{
    m_mouse->EnterMode(kModeBranch);
}

void CMapView::SetModeInsert()
{
    m_mouse->EnterMode(kModeInsert);
}

void CMapView::SetModeSync()
{
    m_mouse->EnterMode(kModeSync);
}

void CMapView::SetModeMapSelect()
{
    // The mode starts with no current sheet, so an earlier choice does not carry over.
    m_itemList->SetCurrentOverlay(nullptr);
    m_mouse->EnterMode(kModeMapSelect);
}

bool CMapView::RestorePreviousMode()
{
    return m_mouse->RestorePreviousMode();
}

// ---- markers and navigation

bool CMapView::SetMarker(const MapMarker& marker)
{
    return m_painter->SetMarker(marker);
}

void CMapView::GetMarker(double* lon, double* lat, bool* shown, bool* visible) const
{
    m_painter->GetMarker(lon, lat, shown, visible);
}

bool CMapView::ShowMarker(bool show)
{
    return m_painter->ShowMarker(show);
}

COLORREF CMapView::SetMarkerColor(COLORREF color)
{
    return m_painter->SetMarkerColor(color);
}

int CMapView::SetMarkerStyle(int style)
{
    return m_painter->SetMarkerStyle(style);
}

void CMapView::SetExtraPainter(CScaleBar* painter)
{
    m_painter->SetExtraPainter(painter);
}

CScaleBar* CMapView::GetExtraPainter() const
{
    return m_painter->ExtraPainter();
}

bool CMapView::SetPositionMarker(int mode, const PositionMarker& marker)
{
    return m_painter->SetPositionMarker(mode, marker);
}

int CMapView::GetPositionMarkerMode() const
{
    return m_painter->PositionMarkerMode();
}

const PositionMarker& CMapView::GetPositionMarker() const
{
    return m_painter->GetPositionMarker();
}

void CMapView::SetOptions(const MapViewOptions& options)
{
    // Replaces the whole set, so start from GetOptions to change a single field. Passing fresh
    // options with only wheelMode filled in puts the home position back to 1e25, and GoHome then
    // returns false.
    m_options = options;
}

void CMapView::ResetZoom()
{
    m_pServer->SetZoom(1.0);
}

bool CMapView::GoHome()
{
    const double lon = m_options.homeLon, lat = m_options.homeLat;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // An unset home of 1e25 fails at lat <= 90.
    if (!(lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180))
        return false;
    // The scroll by zero runs only if the move succeeded, and both must succeed for a true result.
    return m_pServer->MoveTo(lon, lat) && ScrollBy(0, 0);
}

bool CMapView::ScrollBy(int dx, int dy)
{
    return m_scroller->ScrollBy(dx, dy);
}

bool CMapView::StepScale(int steps, const CPoint* anchor)
{
    return m_scroller->StepScale(steps, anchor);
}

bool CMapView::StepZoom(int steps, const CPoint* anchor)
{
    return m_scroller->StepZoom(steps, anchor);
}

CMapItem* CMapView::PickItemAt(CPoint point)
{
    return m_itemList->PickItemAt(point);
}

CMapItem* CMapView::PickNextItem(const std::vector<CMapItem*>& items) const
{
    return m_itemList->PickNextItem(items);
}
