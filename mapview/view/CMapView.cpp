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

CMapView::CMapView()
    : m_pServer(&m_worldMap), m_itemList(std::make_unique<MapViewItems>(*this)),
      m_mouse(std::make_unique<MapViewMouse>(*this)), m_keys(std::make_unique<MapViewKeys>(*this)),
      m_scroller(std::make_unique<MapViewScroller>(*this)),
      m_painter(std::make_unique<MapViewPainter>(*this)), m_printer(std::make_unique<MapViewPrinter>(*this))
{
}

CMapView::~CMapView()
{
    // Nothing below may call back into a window that is going too.
    m_pWindow = nullptr;
    RemoveAllItems();
    m_pStencil.reset();
    ClearOverlays();
}

void CMapView::Invalidate()
{
    if (m_pWindow)
        m_pWindow->Invalidate();
}

void CMapView::ReleaseCaptureIfHeld()
{
    if (m_pWindow && m_pWindow->HasCapture())
        m_pWindow->ReleaseCapture();
}

bool CMapView::IsCtrlDown()
{
    return GetKeyState(VK_CONTROL) < 0;
}

unsigned CMapView::CurrentFlags()
{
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

std::vector<CMapItem*> CMapView::ItemsTopmostFirst() const
{
    return std::vector<CMapItem*>(m_items.rbegin(), m_items.rend());
}

bool CMapView::BeyondThreshold(CPoint point) const
{
    const int threshold = GetHitTolerance() / 2;
    return std::abs(point.x - m_ptPress.x) > threshold || std::abs(point.y - m_ptPress.y) > threshold;
}

// ---- items, selection, overlays

void CMapView::RemoveAllItems()
{
    m_itemList->RemoveAllItems();
}

bool CMapView::InsertItem(CMapItem* item, CMapItem* before)
{
    if (!item || std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return false;
    auto at = before ? std::find(m_items.begin(), m_items.end(), before) : m_items.end();
    m_items.insert(at, item);
    return true;
}

bool CMapView::RemoveItem(CMapItem* item, bool destroy)
{
    return m_itemList->RemoveItem(item, destroy);
}

void CMapView::ReplaceItems(std::list<CMapItem*> items)
{
    m_itemList->ReplaceItems(std::move(items));
}

const std::list<CMapItem*>& CMapView::GetItems() const
{
    return m_items;
}

const std::set<CMapItem*>& CMapView::GetSelection() const
{
    return m_selection;
}

void CMapView::ClearSelection()
{
    for (CMapItem* item : m_selection)
        item->SetSelected(false);
    m_selection.clear();
}

void CMapView::SelectItems(const std::list<CMapItem*>& items)
{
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
    if (show == m_bOverlaysShown)
        return;
    m_bOverlaysShown = show;
    m_pCurrentOverlay = nullptr;
    Invalidate();
}

bool CMapView::AreOverlaysShown() const
{
    return m_bOverlaysShown;
}

void CMapView::LoadOverlays(IMapServer* server)
{
    ClearOverlays();
    if (server)
        server->GetMapList(m_overlays);
}

void CMapView::ClearOverlays()
{
    m_itemList->ClearOverlays();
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
    return m_pServer->GetCenter(lon, lat);
}

bool CMapView::GetCenterLonLat(double* lonLat) const
{
    return m_pServer->GetCenter(&lonLat[0], &lonLat[1]);
}

// ---- modes

void CMapView::SetMouseMode(int mode)
{
    if (mode == m_nMode)
        return;
    const int old = m_nMode;
    if (old != kModeSelect && old != kModeTool && old != kModeRightButton)
        m_nPrevToolMode = old;
    m_nMode = mode;
    OnMouseModeChanged(old, mode);
    Invalidate();
}

void CMapView::NudgeCursor()
{
    if (m_pWindow)
        m_pWindow->RequeryCursor();
}

bool CMapView::GetCursorClientPos(CPoint* point) const
{
    return m_pWindow && m_pWindow->GetCursorPos(*point);
}

bool CMapView::PressToGeo(CPoint point, int mode)
{
    const int flags = mode == kModeMapSelect ? IMapServer::kAllowOutside : 0;
    return m_pServer->ClientToGeoPt(&point, &m_pressPos[0], &m_pressPos[1], flags) ||
           mode == kModeRightButton;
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
    m_pStencil->Move(GetEditServer(), point);
    Invalidate();
}

void CMapView::StencilClick(CPoint point)
{
    if (!m_pStencil)
        return;
    if (!m_pStencil->Click(GetEditServer(), point))
        FinishStencil();
    Invalidate();
}

void CMapView::UndoStencilPoint()
{
    if (m_pStencil && m_pStencil->UndoPoint())
        Invalidate();
}

void CMapView::FinishStencil()
{
    if (m_pStencil)
        m_pStencil->Finish();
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
    if (GetCursorClientPos(&cursor))
        OnMouseMove(CurrentFlags(), cursor);
}

namespace {

std::list<CMapItem*> SelectedInOrder(const std::list<CMapItem*>& items, const std::set<CMapItem*>& selection)
{
    std::list<CMapItem*> out;
    for (CMapItem* item : items) {
        if (selection.count(item))
            out.push_back(item);
    }
    return out;
}

} // namespace

void CMapView::DeleteSelected(int, bool cut)
{
    if (!m_bTracking && !m_bDrawing)
        OnDeleteItems(SelectedInOrder(m_items, m_selection), cut);
}

void CMapView::PickSelected()
{
    if (!m_bTracking && !m_bDrawing)
        OnPickItems(SelectedInOrder(m_items, m_selection));
}

void CMapView::ActivateSelected()
{
    if (!m_bTracking && !m_bDrawing)
        OnActivateItems(SelectedInOrder(m_items, m_selection));
}

void CMapView::CopySelected()
{
    if (!m_bTracking && !m_bDrawing)
        OnCopyItems(SelectedInOrder(m_items, m_selection));
}

// ---- hooks: nothing in the generic view

MapSymbolServer* CMapView::GetSymbolServer()
{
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
    if (m_pEditServer)
        m_pEditServer->SetInner(server);
    if (server == m_pServer)
        return;
    server->SetClientRect(m_pServer->GetClientRect());
    m_pServer = server;
    Invalidate();
}

void CMapView::SetSnapServer(SnappingMapServer* server)
{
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
    if (m_bDrawing)
        EndStencil();
    m_pStencil.reset(stencil);
    if (m_pStencil->IsIdle()) {
        CancelTrack();
        EndStencil();
        SetMouseMode(kModeDraw);
        NudgeCursor();
    }
}

void CMapView::EnterMode(int mode)
{
    CancelTrack();
    EndStencil();
    SetMouseMode(mode);
    NudgeCursor();
}

void CMapView::SetModeSelect()
{
    EnterMode(kModeSelect);
}

void CMapView::SetModeMove()
{
    EnterMode(kModeMove);
}

void CMapView::SetModeZoom()
{
    EnterMode(kModeZoom);
}

void CMapView::SetModeTool(int tool)
{
    CancelTrack();
    EndStencil();
    m_nToolId = tool;
    SetMouseMode(kModeTool);
    NudgeCursor();
}

void CMapView::SetModeErase()
{
    EnterMode(kModeErase);
}

void CMapView::SetModeSplit()
{
    EnterMode(kModeSplit);
}

void CMapView::SetModeLink()
{
    EnterMode(kModeLink);
}

void CMapView::SetModeBranch()
{
    EnterMode(kModeBranch);
}

void CMapView::SetModeInsert()
{
    EnterMode(kModeInsert);
}

void CMapView::SetModeSync()
{
    EnterMode(kModeSync);
}

void CMapView::SetModeMapSelect()
{
    m_pCurrentOverlay = nullptr;
    EnterMode(kModeMapSelect);
}

bool CMapView::RestorePreviousMode()
{
    return m_mouse->RestorePreviousMode();
}

// ---- markers and navigation

bool CMapView::SetMarker(const MapMarker& marker)
{
    m_bMarkerShown = marker.shown;
    m_markerPos[0] = marker.lon;
    m_markerPos[1] = marker.lat;
    if (marker.ensureVisible) {
        if (EnsureVisible(marker.lon, marker.lat, false))
            return true;
        return m_pServer->MoveTo(marker.lon, marker.lat) && ScrollBy(0, 0);
    }
    CPoint point;
    return m_pServer->GeoToClientPt(marker.lon, marker.lat, &point, 0) && m_rcClient.PtInRect(point);
}

void CMapView::GetMarker(double* lon, double* lat, bool* shown, bool* visible) const
{
    *lon = m_markerPos[0];
    *lat = m_markerPos[1];
    if (shown)
        *shown = m_bMarkerShown;
    if (visible) {
        CPoint point;
        *visible =
            m_pServer->GeoToClientPt(m_markerPos[0], m_markerPos[1], &point, 0) && m_rcClient.PtInRect(point);
    }
}

bool CMapView::ShowMarker(bool show)
{
    const bool old = m_bMarkerShown;
    m_bMarkerShown = show;
    return old;
}

COLORREF CMapView::SetMarkerColor(COLORREF color)
{
    const COLORREF old = m_markerColor;
    m_markerColor = color;
    return old;
}

int CMapView::SetMarkerStyle(int style)
{
    const int old = m_nMarkerStyle;
    m_nMarkerStyle = style;
    return old;
}

void CMapView::SetExtraPainter(CScaleBar* painter)
{
    if (painter == m_pExtraPainter)
        return;
    m_pExtraPainter = painter;
    Invalidate();
}

bool CMapView::SetPositionMarker(int mode, const PositionMarker& marker)
{
    bool changed = mode != m_nPosMarkerMode;
    m_nPosMarkerMode = mode;
    if (marker.lon != m_posMarker.lon || marker.lat != m_posMarker.lat ||
        marker.course != m_posMarker.course || marker.info != m_posMarker.info) {
        m_posMarker = marker;
        changed = true;
    }
    bool visible = false;
    if (mode == 1)
        visible = true;
    else if (mode == 2 || mode == 3)
        visible = m_posMarker.lon != PositionMarker::kNone && m_posMarker.lat != PositionMarker::kNone &&
                  EnsureVisible(m_posMarker.lon, m_posMarker.lat, mode == 3);
    if (changed)
        Invalidate();
    return visible;
}

void CMapView::ResetZoom()
{
    m_pServer->SetZoom(1.0);
}

bool CMapView::GoHome()
{
    if (!(m_dHomeLat >= -90 && m_dHomeLat <= 90 && m_dHomeLon >= -180 && m_dHomeLon <= 180))
        return false;
    return m_pServer->MoveTo(m_dHomeLon, m_dHomeLat) && ScrollBy(0, 0);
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
