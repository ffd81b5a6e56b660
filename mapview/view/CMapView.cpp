#include "mapview/view/CMapView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/servers/SnappingMapServer.h"
#include "mapview/view/MapViewWindow.h"
#include "mapview/view/ScaleBar.h"
#include "model/items/Waypoint.h"
#include "platform/Accel.h"
#include "platform/gui/KeyState.h"

namespace {

constexpr int kHitTolerance = 5;

} // namespace

CMapView::CMapView() : m_pServer(&m_worldMap)
{
    m_infoFont.CreatePointFont(90, L"Monospace");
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
    if (m_bTracking)
        CancelTrack();
    if (m_bDrawing && m_pStencilItem)
        EndStencil();
    m_pStencilItem = nullptr;
    m_pLinkSource = nullptr;
    m_pLinkTarget = nullptr;
    m_pLinkAnchor = nullptr;
    m_selection.clear();
    std::list<CMapItem*> items;
    items.swap(m_items);
    m_hits.clear();
    for (CMapItem* item : items)
        delete item;
    m_overlayHits.clear();
    m_bMarkerShown = false;
    m_nPosMarkerMode = 0;
    m_posMarker = PositionMarker();
}

bool CMapView::InsertItem(CMapItem* item, CMapItem* before)
{
    if (!item || std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return false;
    auto at = before ? std::find(m_items.begin(), m_items.end(), before) : m_items.end();
    m_items.insert(at, item);
    return true;
}

void CMapView::Detach(CMapItem* item)
{
    // A gesture or drawing that holds the item ends while the item still exists: an undo
    // during a drag or link must not leave the machine pointing at a freed item.
    const bool held = std::find(m_hits.begin(), m_hits.end(), item) != m_hits.end() ||
                      item == m_pLinkSource || item == m_pLinkTarget;
    if (m_bTracking && held)
        CancelTrack();
    if (item == m_pLinkSource || item == m_pLinkTarget) {
        m_pLinkSource = nullptr;
        m_pLinkTarget = nullptr;
        m_pLinkAnchor = nullptr;
    }
    if (item == m_pStencilItem) {
        if (m_bDrawing)
            EndStencil();
        m_pStencilItem = nullptr;
    }
    m_hits.erase(std::remove(m_hits.begin(), m_hits.end(), item), m_hits.end());
    m_selection.erase(item);
}

bool CMapView::RemoveItem(CMapItem* item, bool destroy)
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return false;
    Detach(item);
    // Ending the gesture may have removed it already.
    it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    if (destroy)
        delete item;
    return true;
}

void CMapView::ReplaceItems(std::list<CMapItem*> items)
{
    const std::unordered_set<CMapItem*> kept(items.begin(), items.end());
    std::vector<CMapItem*> gone;
    for (CMapItem* item : m_items) {
        if (!kept.count(item))
            gone.push_back(item);
    }
    for (CMapItem* item : gone)
        Detach(item);
    m_items = std::move(items);
    for (CMapItem* item : gone)
        delete item;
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
    if (!item)
        return false;
    if (m_selection.count(item)) {
        item->SetSelected(false);
        m_selection.erase(item);
        return true;
    }
    item->SetSelected(true);
    m_selection.insert(item);
    return false;
}

bool CMapView::SelectAt(CPoint point)
{
    for (CMapItem* item : ItemsTopmostFirst()) {
        if (!item->HitTest(m_pServer, point))
            continue;
        if (!m_selection.empty())
            ClearSelection();
        ToggleSelection(item);
        Invalidate();
        return true;
    }
    return false;
}

bool CMapView::SelectPrevious()
{
    CMapItem* item = PickNextItem(ItemsTopmostFirst());
    if (!item)
        return false;
    ClearSelection();
    ToggleSelection(item);
    Invalidate();
    return true;
}

bool CMapView::SelectNext()
{
    CMapItem* item = PickNextItem(std::vector<CMapItem*>(m_items.begin(), m_items.end()));
    if (!item)
        return false;
    ClearSelection();
    ToggleSelection(item);
    Invalidate();
    return true;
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
    m_pCurrentOverlay = nullptr;
    if (m_overlays.empty())
        return;
    m_overlayHits.clear();
    for (Sheetline* overlay : m_overlays)
        delete overlay;
    m_overlays.clear();
    Invalidate();
}

bool CMapView::NextOverlay()
{
    if (!AreOverlaysShown() || m_overlays.empty())
        return false;
    auto it = std::find(m_overlays.begin(), m_overlays.end(), m_pCurrentOverlay);
    if (it == m_overlays.end() || ++it == m_overlays.end())
        it = m_overlays.begin();
    m_pCurrentOverlay = *it;
    Invalidate();
    return true;
}

bool CMapView::PreviousOverlay()
{
    if (!AreOverlaysShown() || m_overlays.empty())
        return false;
    auto it = std::find(m_overlays.begin(), m_overlays.end(), m_pCurrentOverlay);
    if (it == m_overlays.end() || it == m_overlays.begin())
        it = m_overlays.end();
    m_pCurrentOverlay = *--it;
    Invalidate();
    return true;
}

bool CMapView::EnsureVisible(double lon, double lat, bool centre)
{
    CPoint point;
    if (centre || !m_pServer->GeoToClientPt(lon, lat, &point, 0))
        return m_pServer->SetCenter(lon, lat);
    const CRect& client = m_rcClient;
    if (client.PtInRect(point))
        return true;
    const int mx = client.Width() < 2 * kEnsureVisibleMargin ? client.Width() / 2 : kEnsureVisibleMargin;
    const int my = client.Height() < 2 * kEnsureVisibleMargin ? client.Height() / 2 : kEnsureVisibleMargin;
    int dx = 0, dy = 0;
    if (point.x < client.left)
        dx = point.x - client.left - mx;
    else if (point.x >= client.right)
        dx = point.x - client.right + mx;
    if (point.y < client.top)
        dy = point.y - client.top - my;
    else if (point.y >= client.bottom)
        dy = point.y - client.bottom + my;
    if (!ScrollBy(dx, dy) && !m_pServer->SetCenter(lon, lat))
        return false;
    return true;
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
    if (!PressToGeo(point, mode))
        return false;
    m_nPressMode = m_nMode;
    m_nMode = mode;
    m_bTracking = true;
    m_ptPress = point;
    m_hits.clear();
    m_overlayHits.clear();
    m_pLinkSource = nullptr;
    m_pLinkAnchor = nullptr;
    switch (mode) {
    case kModeSelect:
    case kModeErase:
    case kModeSplit:
    case kModeLink:
    case kModeBranch:
    case kModeInsert:
    case kModeSync:
        for (CMapItem* item : ItemsTopmostFirst()) {
            if (item->HitTest(m_pServer, point))
                m_hits.push_back(item);
        }
        break;
    case kModeMove:
        if (m_pWindow)
            m_pWindow->SetCursor(CursorId::MoveDragging);
        break;
    case kModeZoom:
        if (m_pWindow)
            m_pWindow->SetCursor(CursorId::Zoom);
        break;
    case kModeTool:
        OnToolPress(point, m_nToolId);
        break;
    case kModeMapSelect:
        if (AreOverlaysShown()) {
            for (Sheetline* overlay : m_overlays) {
                if (overlay->HitTest(m_pServer, &point, GetHitTolerance()))
                    m_overlayHits.push_back(overlay);
            }
        }
        break;
    case kModeRightButton:
        if (m_nPrevToolMode != kModeSelect) {
            m_nRightState = kRightTimer;
            if (m_pWindow)
                m_pWindow->SetTimer(kTimerRightButton, kRightButtonMs);
        } else {
            m_nRightState =
                m_nPressMode != kModeSelect && m_nPressMode != kModeRightButton ? kRightSelect : kRightMenu;
        }
        break;
    default:
        break;
    }
    // A tool's press may have ended the track already.
    if (m_bTracking && m_pWindow)
        m_pWindow->SetCapture();
    return true;
}

void CMapView::TrackMove(CPoint point)
{
    if (!m_bTracking)
        return;
    switch (m_nMode) {
    case kModeSelect: {
        if (!BeyondThreshold(point))
            return;
        bool anyDrag = false;
        std::vector<CMapItem*> kept;
        for (CMapItem* item : m_hits) {
            bool alone = false;
            if (!item->CanDrag(m_pServer, m_ptPress, &alone))
                continue;
            anyDrag = true;
            if (alone) {
                kept.assign(1, item);
                break;
            }
            kept.push_back(item);
        }
        m_hits = std::move(kept);
        for (size_t i = 0; i < m_hits.size(); ++i) {
            std::unique_ptr<RoutingContext> context = CreateDragContext();
            m_hits[i]->BeginDrag(m_pServer, m_ptPress, context);
        }
        m_nPressMode = kModeSelect;
        m_nMode = anyDrag ? kModeDrag : kModeRect;
        TrackMove(point);
        return;
    }
    case kModeMove:
        if (point != m_ptPress && ScrollBy(m_ptPress.x - point.x, m_ptPress.y - point.y))
            m_ptPress = point;
        return;
    case kModeZoom:
    case kModeRect:
        Invalidate();
        return;
    case kModeTool:
        OnToolMove(point, m_nToolId);
        Invalidate();
        return;
    case kModeDrag:
        for (size_t i = 0; i < m_hits.size(); ++i)
            m_hits[i]->DragMove(GetEditServer(), point, IsCtrlDown());
        Invalidate();
        return;
    case kModeErase:
        if (BeyondThreshold(point)) {
            m_nPressMode = kModeErase;
            m_nMode = kModeRect;
            TrackMove(point);
        }
        return;
    case kModeLink:
    case kModeBranch: {
        const bool link = m_nMode == kModeLink;
        for (size_t i = 0; i < m_hits.size(); ++i) {
            CMapItem* item = m_hits[i];
            Waypoint* anchor = nullptr;
            const bool can = link ? item->CanLink(m_pServer, m_ptPress, &anchor)
                                  : item->CanBranch(m_pServer, m_ptPress, &anchor);
            if (!can)
                continue;
            m_pLinkSource = item;
            m_pLinkAnchor = anchor;
            if (anchor) {
                m_pressPos[0] = anchor->m_lon;
                m_pressPos[1] = anchor->m_lat;
            }
            m_hits.clear();
            m_pLinkTarget = nullptr;
            m_nPressMode = m_nMode;
            m_nMode = link ? kModeLinking : kModeBranching;
            TrackMove(point);
            return;
        }
        if (BeyondThreshold(point))
            CancelTrack();
        return;
    }
    case kModeLinking:
    case kModeBranching: {
        m_pLinkTarget = nullptr;
        for (CMapItem* item : ItemsTopmostFirst()) {
            const bool can = m_nMode == kModeLinking
                                 ? item->CanLinkTo(m_pServer, point, m_pLinkSource, m_pLinkAnchor)
                                 : item->CanBranchTo(m_pServer, point, m_pLinkSource);
            if (can) {
                m_pLinkTarget = item;
                break;
            }
        }
        Invalidate();
        return;
    }
    case kModeInsert:
        for (size_t i = 0; i < m_hits.size(); ++i) {
            CMapItem* item = m_hits[i];
            std::unique_ptr<RoutingContext> context = CreateDragContext();
            if (!item->BeginInsert(m_pServer, m_ptPress, context))
                continue;
            m_hits.assign(1, item);
            m_nPressMode = kModeInsert;
            m_nMode = kModeInserting;
            TrackMove(point);
            return;
        }
        if (BeyondThreshold(point))
            CancelTrack();
        return;
    case kModeInserting:
        for (size_t i = 0; i < m_hits.size(); ++i)
            m_hits[i]->InsertMove(GetEditServer(), point, IsCtrlDown());
        Invalidate();
        return;
    case kModeSync:
        if (BeyondThreshold(point))
            CancelTrack();
        return;
    case kModeMapSelect:
        if (BeyondThreshold(point))
            m_overlayHits.clear();
        return;
    case kModeRightButton:
        if (m_nRightState != kRightGesture && BeyondThreshold(point)) {
            if (m_pWindow)
                m_pWindow->KillTimer(kTimerRightButton);
            if (m_bGestures) {
                m_nRightState = kRightGesture;
                OnGestureBegin(m_ptPress);
            } else {
                m_nRightState = kRightNone;
            }
        }
        if (m_nRightState == kRightGesture)
            OnGestureMove(point);
        return;
    default:
        return;
    }
}

void CMapView::EndTrackAsClick(CPoint point)
{
    if (m_hits.empty()) {
        ClearSelection();
    } else if (IsCtrlDown()) {
        ToggleSelection(m_hits.front());
    } else if (m_hits.size() == 1 && m_hits.front()->IsSelected()) {
        m_hits.front()->ToggleMark(m_pServer, point);
    } else if (CMapItem* next = PickNextItem(m_hits)) {
        ClearSelection();
        ToggleSelection(next);
    }
    m_hits.clear();
    Invalidate();
}

void CMapView::EndTrack(CPoint point)
{
    if (!m_bTracking)
        return;
    switch (m_nMode) {
    case kModeSelect:
        EndTrackAsClick(point);
        break;
    case kModeZoom:
        if (std::abs(point.x - m_ptPress.x) > kHitTolerance ||
            std::abs(point.y - m_ptPress.y) > kHitTolerance) {
            const CRect rect(m_ptPress.x, m_ptPress.y, point.x, point.y);
            if (m_pServer->ZoomToRect(&rect))
                Invalidate();
        }
        break;
    case kModeRect: {
        const CRect rect(std::min(m_ptPress.x, point.x), std::min(m_ptPress.y, point.y),
                         std::max(m_ptPress.x, point.x), std::max(m_ptPress.y, point.y));
        if (m_nPressMode == kModeErase) {
            for (CMapItem* item : ItemsTopmostFirst()) {
                if (item->IsSelected()) {
                    item->EraseInRect(m_pServer, rect);
                    break;
                }
            }
        } else {
            if (!IsCtrlDown())
                ClearSelection();
            std::list<CMapItem*> inside;
            for (CMapItem* item : ItemsTopmostFirst()) {
                if (item->HitTestRect(m_pServer, rect))
                    inside.push_back(item);
            }
            SelectItems(inside);
        }
        Invalidate();
        break;
    }
    case kModeTool:
        OnToolRelease(point, m_nToolId);
        break;
    case kModeDrag:
        for (size_t i = 0; i < m_hits.size(); ++i)
            m_hits[i]->EndDrag(m_pServer, point);
        Invalidate();
        break;
    case kModeErase:
    case kModeSplit: {
        if (m_nMode == kModeSplit && BeyondThreshold(point))
            break;
        if (m_hits.empty()) {
            ClearSelection();
            break;
        }
        auto selected =
            std::find_if(m_hits.begin(), m_hits.end(), [](CMapItem* i) { return i->IsSelected(); });
        if (selected != m_hits.end()) {
            if (m_nMode == kModeErase)
                (*selected)->EraseAt(m_pServer, point);
            else
                (*selected)->Split(m_pServer, point);
        } else {
            ClearSelection();
            ToggleSelection(m_hits.front());
        }
        Invalidate();
        break;
    }
    case kModeLinking:
    case kModeBranching:
        if (m_pLinkSource && m_pLinkTarget) {
            if (m_nMode == kModeLinking)
                m_pLinkTarget->Link(m_pServer, point, m_pLinkSource, m_pLinkAnchor);
            else
                m_pLinkTarget->Branch(m_pServer, point, m_pLinkSource, m_pLinkAnchor);
        }
        break;
    case kModeInserting:
        for (size_t i = 0; i < m_hits.size(); ++i)
            m_hits[i]->EndInsert(m_pServer, point);
        break;
    case kModeSync: {
        if (m_hits.empty()) {
            ClearSelection();
            break;
        }
        auto selected =
            std::find_if(m_hits.begin(), m_hits.end(), [](CMapItem* i) { return i->IsSelected(); });
        if (selected != m_hits.end()) {
            (*selected)->Sync(m_pServer, point);
            break;
        }
        m_nMode = kModeSelect;
        EndTrackAsClick(point);
        break;
    }
    case kModeLink:
    case kModeBranch:
    case kModeInsert:
        m_nMode = kModeSelect;
        EndTrackAsClick(point);
        break;
    case kModeMapSelect:
        if (!m_overlayHits.empty()) {
            auto it = std::find(m_overlayHits.begin(), m_overlayHits.end(), m_pCurrentOverlay);
            if (it == m_overlayHits.end() || ++it == m_overlayHits.end())
                it = m_overlayHits.begin();
            m_pCurrentOverlay = *it;
        } else {
            m_pCurrentOverlay = nullptr;
        }
        Invalidate();
        break;
    case kModeRightButton:
        switch (m_nRightState) {
        case kRightTimer:
            if (m_pWindow)
                m_pWindow->KillTimer(kTimerRightButton);
            m_nRightState = m_nPressMode == kModeSelect ? kRightMenu : kRightSelect;
            EndTrack(point);
            return;
        case kRightGesture:
            m_nRightState = kRightNone;
            CancelTrack();
            OnGestureEnd(point);
            return;
        case kRightSelect:
            CancelTrack();
            SetModeSelect();
            return;
        case kRightMenu: {
            CancelTrack();
            const CPoint screen = m_pWindow ? m_pWindow->ClientToScreen(point) : point;
            OnContextMenu(screen);
            return;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    CancelTrack();
}

void CMapView::CancelTrack()
{
    if (!m_bTracking)
        return;
    switch (m_nMode) {
    case kModeTool:
        OnToolCancel(m_nToolId);
        break;
    case kModeDrag:
        for (size_t i = 0; i < m_hits.size(); ++i)
            m_hits[i]->CancelDrag();
        break;
    case kModeInserting:
        for (size_t i = 0; i < m_hits.size(); ++i)
            m_hits[i]->CancelInsert();
        break;
    case kModeRightButton:
        if (m_nRightState == kRightTimer && m_pWindow)
            m_pWindow->KillTimer(kTimerRightButton);
        else if (m_nRightState == kRightGesture)
            OnGestureCancel();
        break;
    default:
        break;
    }
    m_bTracking = false;
    m_hits.clear();
    ReleaseCaptureIfHeld();
    m_nMode = m_nPressMode;
    NudgeCursor();
    Invalidate();
}

bool CMapView::BeginStencil(CPoint point)
{
    IMapServer* edit = GetEditServer();
    if (!m_pStencil || !edit->ClientToGeoPt(&point, &m_stencilPos[0], &m_stencilPos[1], 0))
        return false;
    m_nPressMode = m_nMode;
    m_ptStencilPress = point;
    m_bDrawing = true;
    m_pStencilItem = nullptr;
    OnStencilBegin();
    for (CMapItem* item : ItemsTopmostFirst()) {
        if (item->IsSelected() && item->TakeStencil(m_pServer, point, m_pStencil.get())) {
            m_pStencilItem = item;
            break;
        }
    }
    if (m_pWindow)
        m_pWindow->SetCapture();
    if (m_pStencil && !m_pStencil->Begin(edit, point))
        FinishStencil();
    return true;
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
    if (!m_bDrawing)
        return;
    if (m_pStencil)
        m_pStencil->Reset();
    m_bDrawing = false;
    m_pStencilItem = nullptr;
    OnStencilEnd();
    ReleaseCaptureIfHeld();
    NudgeCursor();
    Invalidate();
}

bool CMapView::ConfirmLeaveMode(int)
{
    return true;
}

void CMapView::UpdatePickMode()
{
    if (m_bDrawing || m_bTracking || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_SHIFT) >= 0) {
        if (m_nPickState != 0) {
            m_nPickState = 0;
            NudgeCursor();
        }
        return;
    }
    m_nPickState = 1;
    CPoint cursor;
    if (GetCursorClientPos(&cursor)) {
        for (CMapItem* item : ItemsTopmostFirst()) {
            if (item->GetPhotoPath(nullptr) && item->HitTest(m_pServer, cursor)) {
                m_nPickState = 2;
                break;
            }
        }
    }
    NudgeCursor();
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
    switch (m_nPrevToolMode) {
    case kModeSelect:
        SetModeSelect();
        return true;
    case kModeMove:
        SetModeMove();
        return true;
    case kModeZoom:
        SetModeZoom();
        return true;
    case kModeDraw:
        if (m_pStencil) {
            CancelTrack();
            EndStencil();
            SetStencil(m_pStencil.release());
        }
        return true;
    case kModeErase:
        SetModeErase();
        return true;
    case kModeSplit:
        SetModeSplit();
        return true;
    case kModeLink:
        SetModeLink();
        return true;
    case kModeBranch:
        SetModeBranch();
        return true;
    case kModeInsert:
        SetModeInsert();
        return true;
    case kModeSync:
        SetModeSync();
        return true;
    case kModeMapSelect:
        SetModeMapSelect();
        return true;
    default:
        return false;
    }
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
    if (!m_pServer->ScrollBy(dx, dy))
        return false;
    CPoint cursor;
    if ((m_bTracking || m_bDrawing) && m_nMode != kModeMove && GetCursorClientPos(&cursor) &&
        m_rcClient.PtInRect(cursor)) {
        // A drag keeps following the mouse over the scrolled map.
        if (m_bTracking)
            TrackMove(cursor);
        else
            StencilMove(cursor);
    }
    Invalidate();
    return true;
}

bool CMapView::StepScale(int steps, const CPoint* anchor)
{
    const int start = m_pServer->GetScale();
    const bool larger = steps > 0;
    const int count = std::abs(steps);
    if (anchor) {
        double lon = 0, lat = 0;
        if (m_pServer->ClientToGeoPt(anchor, &lon, &lat, 0)) {
            int scale = start, made = 0;
            for (; made < count; ++made) {
                int next = 0;
                if (!m_pServer->NextScaleAt(lon, lat, scale, larger, &next))
                    break;
                scale = next;
            }
            if (made > 0) {
                const int dx = anchor->x - (m_rcClient.left + m_rcClient.right) / 2;
                const int dy = anchor->y - (m_rcClient.top + m_rcClient.bottom) / 2;
                if (!m_pServer->ScrollBy(dx, dy) || !m_pServer->SetScale(scale, 1.0))
                    return false;
                return m_pServer->ScrollBy(-dx, -dy);
            }
        }
        return StepScale(steps, nullptr);
    }
    if (steps == 0)
        return false;
    int scale = start, made = 0;
    for (; made < count; ++made) {
        int next = 0;
        if (!m_pServer->NextScale(scale, larger, &next))
            break;
        scale = next;
    }
    return made > 0 && m_pServer->SetScale(scale, 1.0);
}

bool CMapView::StepZoom(int steps, const CPoint* anchor)
{
    if (steps == 0)
        return false;
    const double tenths = std::floor(10 * std::log10(m_pServer->GetZoom()) + 0.5);
    double zoom = std::pow(10.0, (steps + tenths) / 10);
    zoom = std::clamp(zoom, m_pServer->GetMinZoom(), m_pServer->GetMaxZoom());
    if (zoom == m_pServer->GetZoom())
        return false;
    if (!anchor)
        return m_pServer->SetZoom(zoom);
    const int dx = anchor->x - (m_rcClient.left + m_rcClient.right) / 2;
    const int dy = anchor->y - (m_rcClient.top + m_rcClient.bottom) / 2;
    if (!m_pServer->ScrollBy(dx, dy))
        return false;
    m_pServer->SetZoom(zoom);
    m_pServer->ScrollBy(-dx, -dy);
    return true;
}

CMapItem* CMapView::PickItemAt(CPoint point)
{
    CMapItem* topmost = nullptr;
    for (CMapItem* item : ItemsTopmostFirst()) {
        if (!item->GetPhotoPath(nullptr) || !item->HitTest(m_pServer, point))
            continue;
        if (item->IsSelected())
            return item;
        if (!topmost)
            topmost = item;
    }
    return topmost;
}

CMapItem* CMapView::PickNextItem(const std::vector<CMapItem*>& items) const
{
    if (items.empty())
        return nullptr;
    size_t selected = 0, last = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->IsSelected()) {
            ++selected;
            last = i;
        }
    }
    if (selected == 0 || selected == items.size())
        return items.front();
    if (last + 1 < items.size())
        return items[last + 1];
    for (CMapItem* item : items) {
        if (!item->IsSelected())
            return item;
    }
    return items.front();
}
