/*
 * Turns button, move, timer and capture events into the gesture that belongs to the current mode.
 * A press goes through BeginTrack, which puts the gesture's mode in m_nMode and the mode to return
 * to in m_nPressMode. TrackMove may then change m_nMode again, for instance from select to drag or
 * rectangle, and EndTrack commits according to the mode it finds. CancelTrack undoes what is
 * unfinished and writes m_nPressMode back. Drawing with the stencil is a second, separate state,
 * flagged by m_bDrawing, that lasts over several clicks. Most steps are called through m_view, not
 * directly.
 */
#include "mapview/view/MapViewMouse.h"

#include <algorithm>
#include <cstdlib>

#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/view/MapViewItems.h"
#include "mapview/view/MapViewWindow.h"
#include "model/items/Waypoint.h"
#include "platform/Accel.h"
#include "platform/gui/KeyState.h"

void MapViewMouse::SetMode(int mode)
{
    if (mode == m_nMode)
        return;
    // Select, tool and right-button modes are not remembered as the mode to go back to. After
    // zoom, select, move the remembered mode is still zoom, because leaving select does not
    // overwrite it.
    const int old = m_nMode;
    if (old != kModeSelect && old != kModeTool && old != kModeRightButton)
        m_nPrevToolMode = old;
    m_nMode = mode;
    m_view.OnMouseModeChanged(old, mode);
    m_view.Invalidate();
}

// The order matters: CancelTrack writes m_nPressMode back into m_nMode, so run after SetMouseMode
// it would undo the new mode. Run first, it also lets SetMode see the real old mode instead of
// that of a gesture.
void MapViewMouse::EnterMode(int mode)
{
    m_view.CancelTrack();
    m_view.EndStencil();
    m_view.SetMouseMode(mode);
    m_view.NudgeCursor();
}

void MapViewMouse::EnterToolMode(int tool)
{
    m_view.CancelTrack();
    m_view.EndStencil();
    // Set only after CancelTrack, which hands the id of the running tool to OnToolCancel. SetMode
    // ignores a mode that is already set, so going from one tool to another changes just this id.
    m_nToolId = tool;
    m_view.SetMouseMode(kModeTool);
    m_view.NudgeCursor();
}

// Stores the position of the press in m_pressPos and tells whether a gesture may start there. A
// right-button press may start even where the point has no position, since its menu and gestures
// work in pixels; the conversion is still tried first.
bool MapViewMouse::PressToGeo(CPoint point, int mode)
{
    const int flags = mode == kModeMapSelect ? IMapServer::kAllowOutside : 0;
    return m_view.GetServer()->ClientToGeoPt(&point, &m_pressPos[0], &m_pressPos[1], flags) ||
           mode == kModeRightButton;
}

bool MapViewMouse::BeyondThreshold(CPoint point) const
{
    // Half the hit tolerance, rounded down and tested on each axis by itself. With a tolerance of
    // 5 the threshold is 2: a move of 2 pixels still counts as a click, one of 3 as a drag.
    const int threshold = m_view.GetHitTolerance() / 2;
    return std::abs(point.x - m_ptPress.x) > threshold || std::abs(point.y - m_ptPress.y) > threshold;
}

void MapViewMouse::ReleaseCaptureIfHeld()
{
    IMapViewWindow* window = m_view.GetWindow();
    if (window && window->HasCapture())
        window->ReleaseCapture();
}

// Returns false, with the state of the machine's mode untouched, when the press has no usable
// position. The mode passed in may differ from the current one, as for the middle and right
// buttons, and lasts until CancelTrack.
bool MapViewMouse::BeginTrack(CPoint point, int mode)
{
    if (!m_view.PressToGeo(point, mode))
        return false;
    // m_nMode is written directly, not through SetMode, so a passing gesture neither calls
    // OnMouseModeChanged nor changes the remembered previous mode.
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
        // Every item under the press is kept, not just the top one, because the later steps look
        // for the first that can drag, link or insert, or for one that is selected.
        for (CMapItem* item : m_items.TopmostFirst()) {
            if (item->HitTest(m_view.GetServer(), point))
                m_hits.push_back(item);
        }
        break;
    case kModeMove:
        if (m_view.GetWindow())
            m_view.GetWindow()->SetCursor(CursorId::MoveDragging);
        break;
    case kModeZoom:
        if (m_view.GetWindow())
            m_view.GetWindow()->SetCursor(CursorId::Zoom);
        break;
    case kModeTool:
        m_view.OnToolPress(point, m_nToolId);
        break;
    case kModeMapSelect:
        if (m_view.AreOverlaysShown()) {
            for (Sheetline* overlay : m_view.GetOverlays()) {
                if (overlay->HitTest(m_view.GetServer(), &point, m_view.GetHitTolerance()))
                    m_overlayHits.push_back(overlay);
            }
        }
        break;
    case kModeRightButton:
        // With a previous mode to go back to, the decision waits: holding the button until the
        // timer fires restores that mode, and an earlier release is settled in EndTrack. Without
        // one the outcome is fixed now, the menu from select mode and a return to select from
        // other modes.
        if (m_nPrevToolMode != kModeSelect) {
            m_nRightState = kRightTimer;
            if (m_view.GetWindow())
                m_view.GetWindow()->SetTimer(CMapView::kTimerRightButton, kRightButtonMs);
        } else {
            m_nRightState =
                m_nPressMode != kModeSelect && m_nPressMode != kModeRightButton ? kRightSelect : kRightMenu;
        }
        break;
    default:
        break;
    }
    // A tool's press may have ended the track already.
    if (m_bTracking && m_view.GetWindow())
        m_view.GetWindow()->SetCapture();
    return true;
}

void MapViewMouse::TrackMove(CPoint point)
{
    if (!m_bTracking)
        return;
    switch (m_nMode) {
    case kModeSelect: {
        // Until the threshold is passed the press may still end as a click, so the hits stay as
        // they are.
        if (!BeyondThreshold(point))
            return;
        bool anyDrag = false;
        std::vector<CMapItem*> kept;
        // Keeps the hits that can be dragged from the press point. One that reports itself alone
        // displaces the others: if A and B can drag and B is alone, only B is left.
        for (CMapItem* item : m_hits) {
            bool alone = false;
            if (!item->CanDrag(m_view.GetServer(), m_ptPress, &alone))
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
            // Each item begins its drag with a context of its own, at the press point and not at
            // the current one, so the distance already covered is part of the drag.
            std::unique_ptr<RoutingContext> context = m_view.CreateDragContext();
            m_hits[i]->BeginDrag(m_view.GetServer(), m_ptPress, context);
        }
        m_nPressMode = kModeSelect;
        // With nothing to drag, the same movement draws a selection rectangle instead.
        m_nMode = anyDrag ? kModeDrag : kModeRect;
        // Handles the same point again in the new mode; otherwise the move that crossed the
        // threshold would show no effect until the next one.
        m_view.TrackMove(point);
        return;
    }
    case kModeMove:
        // The reference point advances only when the map did scroll, so movement that was refused
        // is added to the next attempt. From x = 100 to 110 the map is asked to scroll by -10.
        if (point != m_ptPress && m_view.ScrollBy(m_ptPress.x - point.x, m_ptPress.y - point.y))
            m_ptPress = point;
        return;
    case kModeZoom:
    case kModeRect:
        // The rectangle itself is not stored: the repaint draws it from the press point to the
        // cursor.
        m_view.Invalidate();
        return;
    case kModeTool:
        m_view.OnToolMove(point, m_nToolId);
        m_view.Invalidate();
        return;
    case kModeDrag:
        MoveHits(point, &CMapItem::DragMove);
        return;
    case kModeErase:
        if (BeyondThreshold(point)) {
            // Kept as erase so that EndTrack can tell an erasing rectangle from a selecting one,
            // and so that erase mode is back afterwards.
            m_nPressMode = kModeErase;
            m_nMode = kModeRect;
            m_view.TrackMove(point);
        }
        return;
    case kModeLink:
    case kModeBranch: {
        const bool link = m_nMode == kModeLink;
        // No threshold applies here: the first move starts the link or branch at the topmost hit
        // that allows it.
        for (size_t i = 0; i < m_hits.size(); ++i) {
            CMapItem* item = m_hits[i];
            Waypoint* anchor = nullptr;
            const bool can = link ? item->CanLink(m_view.GetServer(), m_ptPress, &anchor)
                                  : item->CanBranch(m_view.GetServer(), m_ptPress, &anchor);
            if (!can)
                continue;
            m_pLinkSource = item;
            m_pLinkAnchor = anchor;
            // The line is to start at the waypoint itself, not at the pixel that was pressed, so
            // its position replaces that of the press.
            if (anchor) {
                m_pressPos[0] = anchor->m_lon;
                m_pressPos[1] = anchor->m_lat;
            }
            m_hits.clear();
            m_pLinkTarget = nullptr;
            m_nPressMode = m_nMode;
            m_nMode = link ? kModeLinking : kModeBranching;
            m_view.TrackMove(point);
            return;
        }
        // No hit can serve as a source. A small shake may still end as a click, a real drag is
        // dropped.
        if (BeyondThreshold(point))
            m_view.CancelTrack();
        return;
    }
    case kModeLinking:
    case kModeBranching: {
        // Looked up afresh on each move, so that leaving an item also drops it as the target.
        m_pLinkTarget = nullptr;
        for (CMapItem* item : m_items.TopmostFirst()) {
            const bool can = m_nMode == kModeLinking
                                 ? item->CanLinkTo(m_view.GetServer(), point, m_pLinkSource, m_pLinkAnchor)
                                 : item->CanBranchTo(m_view.GetServer(), point, m_pLinkSource);
            if (can) {
                m_pLinkTarget = item;
                break;
            }
        }
        m_view.Invalidate();
        return;
    }
    case kModeInsert:
        // The first hit that accepts the insertion becomes the only one. Each attempt gets a new
        // context, as an item that refused may have used the one it was given.
        for (size_t i = 0; i < m_hits.size(); ++i) {
            CMapItem* item = m_hits[i];
            std::unique_ptr<RoutingContext> context = m_view.CreateDragContext();
            if (!item->BeginInsert(m_view.GetServer(), m_ptPress, context))
                continue;
            m_hits.assign(1, item);
            m_nPressMode = kModeInsert;
            m_nMode = kModeInserting;
            m_view.TrackMove(point);
            return;
        }
        if (BeyondThreshold(point))
            m_view.CancelTrack();
        return;
    case kModeInserting:
        MoveHits(point, &CMapItem::InsertMove);
        return;
    case kModeSync:
        if (BeyondThreshold(point))
            m_view.CancelTrack();
        return;
    case kModeMapSelect:
        // Emptying the list does not end the track: the release then finds no overlay and sets the
        // current one to null.
        if (BeyondThreshold(point))
            m_overlayHits.clear();
        return;
    case kModeRightButton:
        // The first real movement rules out the timer. It either starts a gesture, from the press
        // point, or with gestures switched off leaves kRightNone, for which the release does
        // nothing but end the track.
        if (m_nRightState != kRightGesture && BeyondThreshold(point)) {
            if (m_view.GetWindow())
                m_view.GetWindow()->KillTimer(CMapView::kTimerRightButton);
            if (m_view.GetOptions().gestures) {
                m_nRightState = kRightGesture;
                m_view.OnGestureBegin(m_ptPress);
            } else {
                m_nRightState = kRightNone;
            }
        }
        if (m_nRightState == kRightGesture)
            m_view.OnGestureMove(point);
        return;
    default:
        return;
    }
}

// Commits the gesture. Cases that break reach CancelTrack at the bottom, which restores the mode
// and gives up the capture; the right-button cases that return have ended the track themselves,
// since what they call next needs it finished.
void MapViewMouse::EndTrack(CPoint point)
{
    if (!m_bTracking)
        return;
    switch (m_nMode) {
    case kModeSelect:
        EndTrackAsClick(point);
        break;
    case kModeZoom:
        // A smaller rectangle is taken for a slip and ignored. The corners go to the server in the
        // order of press and release, unsorted, unlike those of the selection rectangle below.
        if (std::abs(point.x - m_ptPress.x) > CMapView::kHitTolerance ||
            std::abs(point.y - m_ptPress.y) > CMapView::kHitTolerance) {
            const CRect rect(m_ptPress.x, m_ptPress.y, point.x, point.y);
            if (m_view.GetServer()->ZoomToRect(&rect))
                m_view.Invalidate();
        }
        break;
    case kModeRect: {
        const CRect rect(std::min(m_ptPress.x, point.x), std::min(m_ptPress.y, point.y),
                         std::max(m_ptPress.x, point.x), std::max(m_ptPress.y, point.y));
        if (m_nPressMode == kModeErase) {
            // Erases in the topmost selected item only; other selected items in the rectangle are
            // left alone.
            for (CMapItem* item : m_items.TopmostFirst()) {
                if (item->IsSelected()) {
                    item->EraseInRect(m_view.GetServer(), rect);
                    break;
                }
            }
        } else {
            // Holding Ctrl keeps the earlier selection, so the rectangle adds to it.
            if (!m_view.IsCtrlDown())
                m_view.ClearSelection();
            std::list<CMapItem*> inside;
            for (CMapItem* item : m_items.TopmostFirst()) {
                if (item->HitTestRect(m_view.GetServer(), rect))
                    inside.push_back(item);
            }
            m_view.SelectItems(inside);
        }
        m_view.Invalidate();
        break;
    }
    case kModeTool:
        m_view.OnToolRelease(point, m_nToolId);
        break;
    case kModeDrag:
        // The hits remain listed and the mode remains drag, so CancelTrack below still calls
        // CancelDrag on these items after their EndDrag.
        for (size_t i = 0; i < m_hits.size(); ++i)
            m_hits[i]->EndDrag(m_view.GetServer(), point);
        m_view.Invalidate();
        break;
    case kModeErase:
    case kModeSplit: {
        // Only split needs this test: TrackMove has already turned an erase drag into a rectangle,
        // but does nothing for split.
        if (m_nMode == kModeSplit && BeyondThreshold(point))
            break;
        if (m_hits.empty()) {
            m_view.ClearSelection();
            break;
        }
        // A selected item is preferred even when another lies on top of it. If none of the hits is
        // selected, the click only selects the topmost, and it takes a second click to erase or
        // split.
        auto selected =
            std::find_if(m_hits.begin(), m_hits.end(), [](CMapItem* i) { return i->IsSelected(); });
        if (selected != m_hits.end()) {
            if (m_nMode == kModeErase)
                (*selected)->EraseAt(m_view.GetServer(), point);
            else
                (*selected)->Split(m_view.GetServer(), point);
        } else {
            m_view.ClearSelection();
            m_view.ToggleSelection(m_hits.front());
        }
        m_view.Invalidate();
        break;
    }
    case kModeLinking:
    case kModeBranching:
        // A release over no suitable item leaves the target null and changes nothing. The call
        // goes to the target, with the source as its argument.
        if (m_pLinkSource && m_pLinkTarget) {
            if (m_nMode == kModeLinking)
                m_pLinkTarget->Link(m_view.GetServer(), point, m_pLinkSource, m_pLinkAnchor);
            else
                m_pLinkTarget->Branch(m_view.GetServer(), point, m_pLinkSource, m_pLinkAnchor);
        }
        break;
    case kModeInserting:
        for (size_t i = 0; i < m_hits.size(); ++i)
            m_hits[i]->EndInsert(m_view.GetServer(), point);
        break;
    case kModeSync: {
        if (m_hits.empty()) {
            m_view.ClearSelection();
            break;
        }
        auto selected =
            std::find_if(m_hits.begin(), m_hits.end(), [](CMapItem* i) { return i->IsSelected(); });
        if (selected != m_hits.end()) {
            (*selected)->Sync(m_view.GetServer(), point);
            break;
        }
        // A click on unselected items selects as in select mode. The mode is only borrowed:
        // CancelTrack puts sync back from m_nPressMode.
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
            // Repeated clicks on one spot walk through the overlays there. With hits A, B, C the
            // current B gives C, C wraps round to A, and a current overlay outside the list also
            // gives A.
            auto it = std::find(m_overlayHits.begin(), m_overlayHits.end(), m_view.GetCurrentOverlay());
            if (it == m_overlayHits.end() || ++it == m_overlayHits.end())
                it = m_overlayHits.begin();
            m_items.SetCurrentOverlay(*it);
        } else {
            m_items.SetCurrentOverlay(nullptr);
        }
        m_view.Invalidate();
        break;
    case kModeRightButton:
        switch (m_nRightState) {
        case kRightTimer:
            if (m_view.GetWindow())
                m_view.GetWindow()->KillTimer(CMapView::kTimerRightButton);
            // Released before the timer fired, so the press now gets its short meaning, the menu
            // if it began in select mode and otherwise the return to select. The second EndTrack
            // carries it out.
            m_nRightState = m_nPressMode == kModeSelect ? kRightMenu : kRightSelect;
            m_view.EndTrack(point);
            return;
        case kRightGesture:
            // Cleared before CancelTrack, which would otherwise report a completed gesture through
            // OnGestureCancel.
            m_nRightState = kRightNone;
            m_view.CancelTrack();
            m_view.OnGestureEnd(point);
            return;
        case kRightSelect:
            // The track ends first, because CancelTrack would write the old mode over the select
            // mode set here.
            m_view.CancelTrack();
            m_view.SetModeSelect();
            return;
        case kRightMenu: {
            // The capture is given up and the mode restored before the menu opens, so the menu
            // does not run inside a track.
            m_view.CancelTrack();
            const CPoint screen = m_view.GetWindow() ? m_view.GetWindow()->ClientToScreen(point) : point;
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
    if (!m_bTracking)
        return;
    // Whoever took part in the gesture is told while the hits and the gesture's mode are still in
    // place; both are reset below.
    switch (m_nMode) {
    case kModeTool:
        m_view.OnToolCancel(m_nToolId);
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
        if (m_nRightState == kRightTimer && m_view.GetWindow())
            m_view.GetWindow()->KillTimer(CMapView::kTimerRightButton);
        else if (m_nRightState == kRightGesture)
            m_view.OnGestureCancel();
        break;
    default:
        break;
    }
    // Cleared before the capture is released, so that an OnCaptureLost brought on by the release
    // finds no track and does not cancel a second time.
    m_bTracking = false;
    m_hits.clear();
    ReleaseCaptureIfHeld();
    // Back to the mode of the press without SetMode, as the user never left that mode. The link
    // pointers are not reset here, which is why Release looks at them even without a track.
    m_nMode = m_nPressMode;
    m_view.NudgeCursor();
    m_view.Invalidate();
}

// Starts a drawing with its first press; the later points come through OnLButtonUp. Returns false
// without a stencil or when the edit server cannot convert the point.
bool MapViewMouse::BeginStencil(CPoint point)
{
    IMapServer* edit = m_view.GetEditServer();
    if (!m_view.GetStencil() || !edit->ClientToGeoPt(&point, &m_stencilPos[0], &m_stencilPos[1], 0))
        return false;
    m_nPressMode = m_nMode;
    m_ptStencilPress = point;
    m_bDrawing = true;
    m_pStencilItem = nullptr;
    m_view.OnStencilBegin();
    // The topmost selected item that accepts the stencil gets the drawing. If none does,
    // m_pStencilItem stays null and the drawing goes on without an item.
    for (CMapItem* item : m_items.TopmostFirst()) {
        if (item->IsSelected() && item->TakeStencil(m_view.GetServer(), point, m_view.GetStencil())) {
            m_pStencilItem = item;
            break;
        }
    }
    // Held while the button that began the drawing is down, never between its clicks: a
    // click on a tool bar or a dialog goes there, not into the drawing.
    if (m_view.GetWindow())
        m_view.GetWindow()->SetCapture();
    // A stencil whose Begin returns false needs no further clicks, so the drawing is finished at
    // once.
    if (m_view.GetStencil() && !m_view.GetStencil()->Begin(edit, point))
        m_view.FinishStencil();
    return true;
}

void MapViewMouse::EndStencil()
{
    if (!m_bDrawing)
        return;
    if (m_view.GetStencil())
        m_view.GetStencil()->Reset();
    // Cleared before OnStencilEnd, so that a call coming back into EndStencil from there returns
    // at its first test.
    m_bDrawing = false;
    m_pStencilItem = nullptr;
    m_view.OnStencilEnd();
    ReleaseCaptureIfHeld();
    m_view.NudgeCursor();
    m_view.Invalidate();
}

void MapViewMouse::UpdatePickMode()
{
    // GetKeyState is negative while a key is down, so picking needs both Ctrl and Shift held and
    // no gesture or drawing under way. The state is 0 when off, 1 when on and 2 when the cursor is
    // over an item with a photo.
    if (m_bDrawing || m_bTracking || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_SHIFT) >= 0) {
        if (m_nPickState != 0) {
            m_nPickState = 0;
            m_view.NudgeCursor();
        }
        return;
    }
    m_nPickState = 1;
    CPoint cursor;
    if (m_view.GetCursorClientPos(&cursor)) {
        for (CMapItem* item : m_items.TopmostFirst()) {
            if (item->GetPhotoPath(nullptr) && item->HitTest(m_view.GetServer(), cursor)) {
                m_nPickState = 2;
                break;
            }
        }
    }
    m_view.NudgeCursor();
}

// Since entering the mode makes the one being left the previous mode, repeated calls swap between
// two: from move with zoom remembered, zoom is entered and move remembered. Returns false for
// modes that exist only within a gesture.
bool MapViewMouse::RestorePreviousMode()
{
    // Copied first, because entering a mode rewrites m_nPrevToolMode.
    const int mode = m_nPrevToolMode;
    switch (mode) {
    case kModeDraw:
        // Back to the tool the view still holds, as SetStencil enters it.
        if (CMapStencil* stencil = m_view.GetStencil()) {
            m_view.CancelTrack();
            m_view.EndStencil();
            if (stencil->IsIdle()) {
                m_view.SetMouseMode(kModeDraw);
                m_view.NudgeCursor();
            }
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
        EnterMode(mode);
        return true;
    default:
        return false;
    }
}

void MapViewMouse::EndTrackAsClick(CPoint point)
{
    // Ctrl toggles the topmost hit and leaves the rest of the selection. A single hit that is
    // already selected toggles its mark instead. In the remaining cases the next item is picked
    // before the selection is cleared, so the choice can still depend on what was selected.
    if (m_hits.empty()) {
        m_view.ClearSelection();
    } else if (m_view.IsCtrlDown()) {
        m_view.ToggleSelection(m_hits.front());
    } else if (m_hits.size() == 1 && m_hits.front()->IsSelected()) {
        m_hits.front()->ToggleMark(m_view.GetServer(), point);
    } else if (CMapItem* next = m_view.PickNextItem(m_hits)) {
        m_view.ClearSelection();
        m_view.ToggleSelection(next);
    }
    m_hits.clear();
    m_view.Invalidate();
}

void MapViewMouse::OnSetCursor()
{
    if (!m_view.GetWindow())
        return;
    // Picking overrides the cursor of whatever mode is set.
    if (m_nPickState != 0) {
        m_view.GetWindow()->SetCursor(m_nPickState == 1 ? CursorId::Pick : CursorId::PickOverItem);
        return;
    }
    CursorId cursor = CursorId::Default;
    switch (m_nMode) {
    case kModeMove:
        cursor = m_bTracking ? CursorId::MoveDragging : CursorId::Move;
        break;
    case kModeZoom:
        cursor = CursorId::Zoom;
        break;
    case kModeTool:
        // The tool sets its own cursor; returning here keeps it from being replaced below.
        m_view.OnToolSetCursor(m_nToolId);
        return;
    case kModeDraw:
        cursor = m_view.GetStencil() ? m_view.GetStencil()->GetCursor() : CursorId::Default;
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
    m_view.GetWindow()->SetCursor(cursor);
}

// Takes the step as a member pointer so that dragging and inserting share one loop. It goes to the
// edit server, and Ctrl is read anew for each item; the results are ignored and the view is
// redrawn in any case.
void MapViewMouse::MoveHits(CPoint point, bool (CMapItem::*move)(IMapServer*, CPoint, bool))
{
    for (size_t i = 0; i < m_hits.size(); ++i)
        (m_hits[i]->*move)(m_view.GetEditServer(), point, m_view.IsCtrlDown());
    m_view.Invalidate();
}

// ---- window events

void MapViewMouse::OnLButtonDown(CPoint point)
{
    // While picking, the press only picks and starts neither a track nor a drawing.
    if (m_nPickState != 0) {
        if (CMapItem* item = m_view.PickItemAt(point))
            m_view.OnPickItems({item});
        return;
    }
    // During a drawing the press is ignored because each click is taken on the release.
    if (m_bTracking || m_bDrawing)
        return;
    // The modes that return here belong to a running gesture and cannot be started by a left
    // press.
    switch (m_nMode) {
    case kModeRect:
    case kModeDrag:
    case kModeLinking:
    case kModeBranching:
    case kModeInserting:
    case kModeRightButton:
        return;
    case kModeDraw:
        m_view.BeginStencil(point);
        return;
    default:
        m_view.BeginTrack(point, m_nMode);
        return;
    }
}

void MapViewMouse::OnLButtonUp(CPoint point)
{
    if (m_bTracking) {
        m_view.EndTrack(point);
    } else if (m_bDrawing) {
        m_view.StencilClick(point);
        // Lets go of the mouse between the clicks of a drawing, unless the click began a track,
        // which needs the capture for itself.
        if (!m_bTracking)
            ReleaseCaptureIfHeld();
    }
}

void MapViewMouse::OnLButtonDblClk()
{
    if (m_nPickState != 0)
        return;
    if (m_nMode == kModeMapSelect)
        m_view.OnActivateOverlay(m_view.GetCurrentOverlay());
    else
        m_view.ActivateSelected();
}

void MapViewMouse::OnMButtonDown(CPoint point)
{
    if (m_nPickState != 0 || m_bTracking)
        return;
    // The middle button pans, or zooms where panning is already the mode. Either way the track's
    // mode differs from the mode of the press, and OnMButtonUp relies on that difference.
    m_view.BeginTrack(point, m_nMode == kModeMove ? kModeZoom : kModeMove);
}

void MapViewMouse::OnMButtonUp(CPoint point)
{
    if (m_bTracking && m_nMode != m_nPressMode)
        m_view.EndTrack(point);
}

void MapViewMouse::OnRButtonDown(CPoint point)
{
    if (m_nPickState != 0) {
        m_bSuppressRightUp = true;
        return;
    }
    // Selects first, so that a context menu opened by the release refers to the item under the
    // cursor.
    if (m_nMode == kModeSelect)
        m_view.SelectAt(point);
    if (!m_bTracking && !m_bDrawing)
        m_view.BeginTrack(point, kModeRightButton);
    // Drops a flag left over from an earlier press, so that the release of this one counts.
    m_bSuppressRightUp = false;
}

void MapViewMouse::OnRButtonUp(CPoint point)
{
    // The flag is good for one release only.
    if (m_bSuppressRightUp) {
        m_bSuppressRightUp = false;
        return;
    }
    // During a drawing the right button finishes it instead of opening a menu.
    if (m_bDrawing)
        m_view.FinishStencil();
    else if (m_bTracking && m_nMode == kModeRightButton)
        m_view.EndTrack(point);
}

void MapViewMouse::OnMouseMove(CPoint point)
{
    m_view.UpdatePickMode();
    if (m_bTracking)
        m_view.TrackMove(point);
    if (m_bDrawing)
        m_view.StencilMove(point);
}

void MapViewMouse::OnRightButtonTimer()
{
    // The button is still down when the timer fires, so its coming release must not open the menu
    // or change the mode again.
    if (m_view.RestorePreviousMode())
        m_bSuppressRightUp = true;
    // Needed when no mode was restored: it ends the press and stops the timer. Otherwise the track
    // is normally over and this does nothing.
    m_view.CancelTrack();
}

void MapViewMouse::OnCaptureLost()
{
    // A drawing survives the loss, since it gives up the capture itself after each click.
    if (m_bTracking)
        m_view.CancelTrack();
}

// ---- items that go

void MapViewMouse::Release(CMapItem* item)
{
    // An undo during a drag or link must not leave the machine pointing at a freed item.
    const bool held = std::find(m_hits.begin(), m_hits.end(), item) != m_hits.end() ||
                      item == m_pLinkSource || item == m_pLinkTarget;
    // Cancelling calls back into the hit items, so this has to happen before the pointer is
    // dropped.
    if (m_bTracking && held)
        m_view.CancelTrack();
    // Done without a track too, as the link pointers outlast the gesture that set them. The anchor
    // goes along because it belongs to the link being forgotten.
    if (item == m_pLinkSource || item == m_pLinkTarget) {
        m_pLinkSource = nullptr;
        m_pLinkTarget = nullptr;
        m_pLinkAnchor = nullptr;
    }
    if (item == m_pStencilItem) {
        if (m_bDrawing)
            m_view.EndStencil();
        m_pStencilItem = nullptr;
    }
    m_hits.erase(std::remove(m_hits.begin(), m_hits.end(), item), m_hits.end());
}

void MapViewMouse::ReleaseAll()
{
    if (m_bTracking)
        m_view.CancelTrack();
    // A drawing that no item has taken depends on none of them and goes on.
    if (m_bDrawing && m_pStencilItem)
        m_view.EndStencil();
    m_pStencilItem = nullptr;
    m_pLinkSource = nullptr;
    m_pLinkTarget = nullptr;
    m_pLinkAnchor = nullptr;
    m_hits.clear();
    m_overlayHits.clear();
}
