#include "mapview/view/MapViewMouse.h"

#include <algorithm>
#include <cstdlib>

#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/view/MapViewWindow.h"
#include "model/items/Waypoint.h"
#include "platform/Accel.h"
#include "platform/gui/KeyState.h"

bool MapViewMouse::BeginTrack(CPoint point, int mode)
{
    if (!m_view.PressToGeo(point, mode))
        return false;
    m_view.m_nPressMode = m_view.m_nMode;
    m_view.m_nMode = mode;
    m_view.m_bTracking = true;
    m_view.m_ptPress = point;
    m_view.m_hits.clear();
    m_view.m_overlayHits.clear();
    m_view.m_pLinkSource = nullptr;
    m_view.m_pLinkAnchor = nullptr;
    switch (mode) {
    case kModeSelect:
    case kModeErase:
    case kModeSplit:
    case kModeLink:
    case kModeBranch:
    case kModeInsert:
    case kModeSync:
        for (CMapItem* item : m_view.ItemsTopmostFirst()) {
            if (item->HitTest(m_view.m_pServer, point))
                m_view.m_hits.push_back(item);
        }
        break;
    case kModeMove:
        if (m_view.m_pWindow)
            m_view.m_pWindow->SetCursor(CursorId::MoveDragging);
        break;
    case kModeZoom:
        if (m_view.m_pWindow)
            m_view.m_pWindow->SetCursor(CursorId::Zoom);
        break;
    case kModeTool:
        m_view.OnToolPress(point, m_view.m_nToolId);
        break;
    case kModeMapSelect:
        if (m_view.AreOverlaysShown()) {
            for (Sheetline* overlay : m_view.m_overlays) {
                if (overlay->HitTest(m_view.m_pServer, &point, m_view.GetHitTolerance()))
                    m_view.m_overlayHits.push_back(overlay);
            }
        }
        break;
    case kModeRightButton:
        if (m_view.m_nPrevToolMode != kModeSelect) {
            m_view.m_nRightState = kRightTimer;
            if (m_view.m_pWindow)
                m_view.m_pWindow->SetTimer(CMapView::kTimerRightButton, CMapView::kRightButtonMs);
        } else {
            m_view.m_nRightState =
                m_view.m_nPressMode != kModeSelect && m_view.m_nPressMode != kModeRightButton ? kRightSelect
                                                                                              : kRightMenu;
        }
        break;
    default:
        break;
    }
    // A tool's press may have ended the track already.
    if (m_view.m_bTracking && m_view.m_pWindow)
        m_view.m_pWindow->SetCapture();
    return true;
}

void MapViewMouse::TrackMove(CPoint point)
{
    if (!m_view.m_bTracking)
        return;
    switch (m_view.m_nMode) {
    case kModeSelect: {
        if (!m_view.BeyondThreshold(point))
            return;
        bool anyDrag = false;
        std::vector<CMapItem*> kept;
        for (CMapItem* item : m_view.m_hits) {
            bool alone = false;
            if (!item->CanDrag(m_view.m_pServer, m_view.m_ptPress, &alone))
                continue;
            anyDrag = true;
            if (alone) {
                kept.assign(1, item);
                break;
            }
            kept.push_back(item);
        }
        m_view.m_hits = std::move(kept);
        for (size_t i = 0; i < m_view.m_hits.size(); ++i) {
            std::unique_ptr<RoutingContext> context = m_view.CreateDragContext();
            m_view.m_hits[i]->BeginDrag(m_view.m_pServer, m_view.m_ptPress, context);
        }
        m_view.m_nPressMode = kModeSelect;
        m_view.m_nMode = anyDrag ? kModeDrag : kModeRect;
        m_view.TrackMove(point);
        return;
    }
    case kModeMove:
        if (point != m_view.m_ptPress &&
            m_view.ScrollBy(m_view.m_ptPress.x - point.x, m_view.m_ptPress.y - point.y))
            m_view.m_ptPress = point;
        return;
    case kModeZoom:
    case kModeRect:
        m_view.Invalidate();
        return;
    case kModeTool:
        m_view.OnToolMove(point, m_view.m_nToolId);
        m_view.Invalidate();
        return;
    case kModeDrag:
        MoveHits(point, &CMapItem::DragMove);
        return;
    case kModeErase:
        if (m_view.BeyondThreshold(point)) {
            m_view.m_nPressMode = kModeErase;
            m_view.m_nMode = kModeRect;
            m_view.TrackMove(point);
        }
        return;
    case kModeLink:
    case kModeBranch: {
        const bool link = m_view.m_nMode == kModeLink;
        for (size_t i = 0; i < m_view.m_hits.size(); ++i) {
            CMapItem* item = m_view.m_hits[i];
            Waypoint* anchor = nullptr;
            const bool can = link ? item->CanLink(m_view.m_pServer, m_view.m_ptPress, &anchor)
                                  : item->CanBranch(m_view.m_pServer, m_view.m_ptPress, &anchor);
            if (!can)
                continue;
            m_view.m_pLinkSource = item;
            m_view.m_pLinkAnchor = anchor;
            if (anchor) {
                m_view.m_pressPos[0] = anchor->m_lon;
                m_view.m_pressPos[1] = anchor->m_lat;
            }
            m_view.m_hits.clear();
            m_view.m_pLinkTarget = nullptr;
            m_view.m_nPressMode = m_view.m_nMode;
            m_view.m_nMode = link ? kModeLinking : kModeBranching;
            m_view.TrackMove(point);
            return;
        }
        if (m_view.BeyondThreshold(point))
            m_view.CancelTrack();
        return;
    }
    case kModeLinking:
    case kModeBranching: {
        m_view.m_pLinkTarget = nullptr;
        for (CMapItem* item : m_view.ItemsTopmostFirst()) {
            const bool can =
                m_view.m_nMode == kModeLinking
                    ? item->CanLinkTo(m_view.m_pServer, point, m_view.m_pLinkSource, m_view.m_pLinkAnchor)
                    : item->CanBranchTo(m_view.m_pServer, point, m_view.m_pLinkSource);
            if (can) {
                m_view.m_pLinkTarget = item;
                break;
            }
        }
        m_view.Invalidate();
        return;
    }
    case kModeInsert:
        for (size_t i = 0; i < m_view.m_hits.size(); ++i) {
            CMapItem* item = m_view.m_hits[i];
            std::unique_ptr<RoutingContext> context = m_view.CreateDragContext();
            if (!item->BeginInsert(m_view.m_pServer, m_view.m_ptPress, context))
                continue;
            m_view.m_hits.assign(1, item);
            m_view.m_nPressMode = kModeInsert;
            m_view.m_nMode = kModeInserting;
            m_view.TrackMove(point);
            return;
        }
        if (m_view.BeyondThreshold(point))
            m_view.CancelTrack();
        return;
    case kModeInserting:
        MoveHits(point, &CMapItem::InsertMove);
        return;
    case kModeSync:
        if (m_view.BeyondThreshold(point))
            m_view.CancelTrack();
        return;
    case kModeMapSelect:
        if (m_view.BeyondThreshold(point))
            m_view.m_overlayHits.clear();
        return;
    case kModeRightButton:
        if (m_view.m_nRightState != kRightGesture && m_view.BeyondThreshold(point)) {
            if (m_view.m_pWindow)
                m_view.m_pWindow->KillTimer(CMapView::kTimerRightButton);
            if (m_view.m_bGestures) {
                m_view.m_nRightState = kRightGesture;
                m_view.OnGestureBegin(m_view.m_ptPress);
            } else {
                m_view.m_nRightState = kRightNone;
            }
        }
        if (m_view.m_nRightState == kRightGesture)
            m_view.OnGestureMove(point);
        return;
    default:
        return;
    }
}

void MapViewMouse::EndTrack(CPoint point)
{
    if (!m_view.m_bTracking)
        return;
    switch (m_view.m_nMode) {
    case kModeSelect:
        EndTrackAsClick(point);
        break;
    case kModeZoom:
        if (std::abs(point.x - m_view.m_ptPress.x) > CMapView::kHitTolerance ||
            std::abs(point.y - m_view.m_ptPress.y) > CMapView::kHitTolerance) {
            const CRect rect(m_view.m_ptPress.x, m_view.m_ptPress.y, point.x, point.y);
            if (m_view.m_pServer->ZoomToRect(&rect))
                m_view.Invalidate();
        }
        break;
    case kModeRect: {
        const CRect rect(std::min(m_view.m_ptPress.x, point.x), std::min(m_view.m_ptPress.y, point.y),
                         std::max(m_view.m_ptPress.x, point.x), std::max(m_view.m_ptPress.y, point.y));
        if (m_view.m_nPressMode == kModeErase) {
            for (CMapItem* item : m_view.ItemsTopmostFirst()) {
                if (item->IsSelected()) {
                    item->EraseInRect(m_view.m_pServer, rect);
                    break;
                }
            }
        } else {
            if (!m_view.IsCtrlDown())
                m_view.ClearSelection();
            std::list<CMapItem*> inside;
            for (CMapItem* item : m_view.ItemsTopmostFirst()) {
                if (item->HitTestRect(m_view.m_pServer, rect))
                    inside.push_back(item);
            }
            m_view.SelectItems(inside);
        }
        m_view.Invalidate();
        break;
    }
    case kModeTool:
        m_view.OnToolRelease(point, m_view.m_nToolId);
        break;
    case kModeDrag:
        for (size_t i = 0; i < m_view.m_hits.size(); ++i)
            m_view.m_hits[i]->EndDrag(m_view.m_pServer, point);
        m_view.Invalidate();
        break;
    case kModeErase:
    case kModeSplit: {
        if (m_view.m_nMode == kModeSplit && m_view.BeyondThreshold(point))
            break;
        if (m_view.m_hits.empty()) {
            m_view.ClearSelection();
            break;
        }
        auto selected = std::find_if(m_view.m_hits.begin(), m_view.m_hits.end(),
                                     [](CMapItem* i) { return i->IsSelected(); });
        if (selected != m_view.m_hits.end()) {
            if (m_view.m_nMode == kModeErase)
                (*selected)->EraseAt(m_view.m_pServer, point);
            else
                (*selected)->Split(m_view.m_pServer, point);
        } else {
            m_view.ClearSelection();
            m_view.ToggleSelection(m_view.m_hits.front());
        }
        m_view.Invalidate();
        break;
    }
    case kModeLinking:
    case kModeBranching:
        if (m_view.m_pLinkSource && m_view.m_pLinkTarget) {
            if (m_view.m_nMode == kModeLinking)
                m_view.m_pLinkTarget->Link(m_view.m_pServer, point, m_view.m_pLinkSource,
                                           m_view.m_pLinkAnchor);
            else
                m_view.m_pLinkTarget->Branch(m_view.m_pServer, point, m_view.m_pLinkSource,
                                             m_view.m_pLinkAnchor);
        }
        break;
    case kModeInserting:
        for (size_t i = 0; i < m_view.m_hits.size(); ++i)
            m_view.m_hits[i]->EndInsert(m_view.m_pServer, point);
        break;
    case kModeSync: {
        if (m_view.m_hits.empty()) {
            m_view.ClearSelection();
            break;
        }
        auto selected = std::find_if(m_view.m_hits.begin(), m_view.m_hits.end(),
                                     [](CMapItem* i) { return i->IsSelected(); });
        if (selected != m_view.m_hits.end()) {
            (*selected)->Sync(m_view.m_pServer, point);
            break;
        }
        m_view.m_nMode = kModeSelect;
        EndTrackAsClick(point);
        break;
    }
    case kModeLink:
    case kModeBranch:
    case kModeInsert:
        m_view.m_nMode = kModeSelect;
        EndTrackAsClick(point);
        break;
    case kModeMapSelect:
        if (!m_view.m_overlayHits.empty()) {
            auto it =
                std::find(m_view.m_overlayHits.begin(), m_view.m_overlayHits.end(), m_view.m_pCurrentOverlay);
            if (it == m_view.m_overlayHits.end() || ++it == m_view.m_overlayHits.end())
                it = m_view.m_overlayHits.begin();
            m_view.m_pCurrentOverlay = *it;
        } else {
            m_view.m_pCurrentOverlay = nullptr;
        }
        m_view.Invalidate();
        break;
    case kModeRightButton:
        switch (m_view.m_nRightState) {
        case kRightTimer:
            if (m_view.m_pWindow)
                m_view.m_pWindow->KillTimer(CMapView::kTimerRightButton);
            m_view.m_nRightState = m_view.m_nPressMode == kModeSelect ? kRightMenu : kRightSelect;
            m_view.EndTrack(point);
            return;
        case kRightGesture:
            m_view.m_nRightState = kRightNone;
            m_view.CancelTrack();
            m_view.OnGestureEnd(point);
            return;
        case kRightSelect:
            m_view.CancelTrack();
            m_view.SetModeSelect();
            return;
        case kRightMenu: {
            m_view.CancelTrack();
            const CPoint screen = m_view.m_pWindow ? m_view.m_pWindow->ClientToScreen(point) : point;
            m_view.OnContextMenu(screen);
            return;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    m_view.CancelTrack();
}

void MapViewMouse::CancelTrack()
{
    if (!m_view.m_bTracking)
        return;
    switch (m_view.m_nMode) {
    case kModeTool:
        m_view.OnToolCancel(m_view.m_nToolId);
        break;
    case kModeDrag:
        for (size_t i = 0; i < m_view.m_hits.size(); ++i)
            m_view.m_hits[i]->CancelDrag();
        break;
    case kModeInserting:
        for (size_t i = 0; i < m_view.m_hits.size(); ++i)
            m_view.m_hits[i]->CancelInsert();
        break;
    case kModeRightButton:
        if (m_view.m_nRightState == kRightTimer && m_view.m_pWindow)
            m_view.m_pWindow->KillTimer(CMapView::kTimerRightButton);
        else if (m_view.m_nRightState == kRightGesture)
            m_view.OnGestureCancel();
        break;
    default:
        break;
    }
    m_view.m_bTracking = false;
    m_view.m_hits.clear();
    m_view.ReleaseCaptureIfHeld();
    m_view.m_nMode = m_view.m_nPressMode;
    m_view.NudgeCursor();
    m_view.Invalidate();
}

bool MapViewMouse::BeginStencil(CPoint point)
{
    IMapServer* edit = m_view.GetEditServer();
    if (!m_view.m_pStencil || !edit->ClientToGeoPt(&point, &m_stencilPos[0], &m_stencilPos[1], 0))
        return false;
    m_view.m_nPressMode = m_view.m_nMode;
    m_ptStencilPress = point;
    m_view.m_bDrawing = true;
    m_view.m_pStencilItem = nullptr;
    m_view.OnStencilBegin();
    for (CMapItem* item : m_view.ItemsTopmostFirst()) {
        if (item->IsSelected() && item->TakeStencil(m_view.m_pServer, point, m_view.m_pStencil.get())) {
            m_view.m_pStencilItem = item;
            break;
        }
    }
    if (m_view.m_pWindow)
        m_view.m_pWindow->SetCapture();
    if (m_view.m_pStencil && !m_view.m_pStencil->Begin(edit, point))
        m_view.FinishStencil();
    return true;
}

void MapViewMouse::EndStencil()
{
    if (!m_view.m_bDrawing)
        return;
    if (m_view.m_pStencil)
        m_view.m_pStencil->Reset();
    m_view.m_bDrawing = false;
    m_view.m_pStencilItem = nullptr;
    m_view.OnStencilEnd();
    m_view.ReleaseCaptureIfHeld();
    m_view.NudgeCursor();
    m_view.Invalidate();
}

void MapViewMouse::UpdatePickMode()
{
    if (m_view.m_bDrawing || m_view.m_bTracking || GetKeyState(VK_CONTROL) >= 0 ||
        GetKeyState(VK_SHIFT) >= 0) {
        if (m_view.m_nPickState != 0) {
            m_view.m_nPickState = 0;
            m_view.NudgeCursor();
        }
        return;
    }
    m_view.m_nPickState = 1;
    CPoint cursor;
    if (m_view.GetCursorClientPos(&cursor)) {
        for (CMapItem* item : m_view.ItemsTopmostFirst()) {
            if (item->GetPhotoPath(nullptr) && item->HitTest(m_view.m_pServer, cursor)) {
                m_view.m_nPickState = 2;
                break;
            }
        }
    }
    m_view.NudgeCursor();
}

bool MapViewMouse::RestorePreviousMode()
{
    const int mode = m_view.m_nPrevToolMode;
    switch (mode) {
    case kModeDraw:
        if (m_view.m_pStencil) {
            m_view.CancelTrack();
            m_view.EndStencil();
            m_view.SetStencil(m_view.m_pStencil.release());
        }
        return true;
    case kModeMapSelect:
        m_view.SetModeMapSelect();
        return true;
    case kModeSelect:
    case kModeMove:
    case kModeZoom:
    case kModeErase:
    case kModeSplit:
    case kModeLink:
    case kModeBranch:
    case kModeInsert:
    case kModeSync:
        // Their setters do no more than enter the mode.
        m_view.EnterMode(mode);
        return true;
    default:
        return false;
    }
}

void MapViewMouse::EndTrackAsClick(CPoint point)
{
    if (m_view.m_hits.empty()) {
        m_view.ClearSelection();
    } else if (m_view.IsCtrlDown()) {
        m_view.ToggleSelection(m_view.m_hits.front());
    } else if (m_view.m_hits.size() == 1 && m_view.m_hits.front()->IsSelected()) {
        m_view.m_hits.front()->ToggleMark(m_view.m_pServer, point);
    } else if (CMapItem* next = m_view.PickNextItem(m_view.m_hits)) {
        m_view.ClearSelection();
        m_view.ToggleSelection(next);
    }
    m_view.m_hits.clear();
    m_view.Invalidate();
}

void MapViewMouse::OnSetCursor()
{
    if (!m_view.m_pWindow)
        return;
    if (m_view.m_nPickState != 0) {
        m_view.m_pWindow->SetCursor(m_view.m_nPickState == 1 ? CursorId::Pick : CursorId::PickOverItem);
        return;
    }
    CursorId cursor = CursorId::Default;
    switch (m_view.m_nMode) {
    case kModeMove:
        cursor = m_view.m_bTracking ? CursorId::MoveDragging : CursorId::Move;
        break;
    case kModeZoom:
        cursor = CursorId::Zoom;
        break;
    case kModeTool:
        m_view.OnToolSetCursor(m_view.m_nToolId);
        return;
    case kModeDraw:
        cursor = m_view.m_pStencil ? m_view.m_pStencil->GetCursor() : CursorId::Default;
        break;
    case kModeErase:
        cursor = CursorId::Erase;
        break;
    case kModeSplit:
        cursor = CursorId::Split;
        break;
    case kModeLink:
        cursor = CursorId::Link;
        break;
    case kModeBranch:
        cursor = CursorId::Branch;
        break;
    case kModeInsert:
        cursor = CursorId::Insert;
        break;
    case kModeSync:
        cursor = CursorId::Sync;
        break;
    case kModeMapSelect:
        cursor = CursorId::MapSelect;
        break;
    default:
        break;
    }
    m_view.m_pWindow->SetCursor(cursor);
}

void MapViewMouse::MoveHits(CPoint point, bool (CMapItem::*move)(IMapServer*, CPoint, bool))
{
    for (size_t i = 0; i < m_view.m_hits.size(); ++i)
        (m_view.m_hits[i]->*move)(m_view.GetEditServer(), point, m_view.IsCtrlDown());
    m_view.Invalidate();
}
