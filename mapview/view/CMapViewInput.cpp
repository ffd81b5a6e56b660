// The window events of CMapView: buttons, wheel, keys (and the keys that act as mouse
// buttons), the cursor, timers, size, focus and the loss of the capture.
#include <cmath>

#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/view/CMapView.h"
#include "mapview/view/MapViewWindow.h"
#include "platform/Accel.h"
#include "platform/gui/KeyState.h"

namespace {

bool IsDown(int key)
{
    return GetKeyState(key) < 0;
}

bool IsPlus(unsigned key)
{
    return key == VK_ADD || key == VK_OEM_PLUS;
}

bool IsMinus(unsigned key)
{
    return key == VK_SUBTRACT || key == VK_OEM_MINUS;
}

} // namespace

void CMapView::OnLButtonDown(unsigned, CPoint point)
{
    if (m_nPickState != 0) {
        if (CMapItem* item = PickItemAt(point))
            OnPickItems({item});
        return;
    }
    if (m_bTracking || m_bDrawing)
        return;
    switch (m_nMode) {
    case kModeRect:
    case kModeDrag:
    case kModeLinking:
    case kModeBranching:
    case kModeInserting:
    case kModeRightButton:
        return;
    case kModeDraw:
        BeginStencil(point);
        return;
    default:
        BeginTrack(point, m_nMode);
        return;
    }
}

void CMapView::OnLButtonUp(unsigned, CPoint point)
{
    if (m_bTracking)
        EndTrack(point);
    else if (m_bDrawing)
        StencilClick(point);
}

void CMapView::OnLButtonDblClk(unsigned, CPoint)
{
    if (m_nPickState != 0)
        return;
    if (m_nMode == kModeMapSelect)
        OnActivateOverlay(m_pCurrentOverlay);
    else
        ActivateSelected();
}

void CMapView::OnMButtonDown(unsigned, CPoint point)
{
    if (m_nPickState != 0 || m_bTracking)
        return;
    BeginTrack(point, m_nMode == kModeMove ? kModeZoom : kModeMove);
}

void CMapView::OnMButtonUp(unsigned, CPoint point)
{
    if (m_bTracking && m_nMode != m_nPressMode)
        EndTrack(point);
}

void CMapView::OnRButtonDown(unsigned, CPoint point)
{
    if (m_nPickState != 0) {
        m_bSuppressRightUp = true;
        return;
    }
    if (m_nMode == kModeSelect)
        SelectAt(point);
    if (!m_bTracking && !m_bDrawing)
        BeginTrack(point, kModeRightButton);
    m_bSuppressRightUp = false;
}

void CMapView::OnRButtonUp(unsigned, CPoint point)
{
    if (m_bSuppressRightUp) {
        m_bSuppressRightUp = false;
        return;
    }
    if (m_bDrawing)
        FinishStencil();
    else if (m_bTracking && m_nMode == kModeRightButton)
        EndTrack(point);
}

void CMapView::OnRButtonDblClk(unsigned, CPoint)
{
    m_bSuppressRightUp = true;
}

void CMapView::OnMouseMove(unsigned, CPoint point)
{
    UpdatePickMode();
    if (m_bTracking)
        TrackMove(point);
    if (m_bDrawing)
        StencilMove(point);
}

bool CMapView::OnMouseWheel(unsigned flags, int delta, CPoint point)
{
    const int steps = -delta / 120;
    const CPoint* anchor = m_rcClient.PtInRect(point) ? &point : nullptr;
    bool done = false;
    if (m_nWheelMode == 1) {
        done = (flags & MK_CONTROL) ? StepZoom(steps, anchor) : ScrollBy(0, -delta);
    } else {
        if ((flags & MK_MBUTTON) || steps == 0)
            return false;
        if (flags & MK_CONTROL) {
            done = StepScale(steps, anchor);
        } else if (flags & MK_SHIFT) {
            CycleMapAt(anchor, steps < 0);
            return true;
        } else if (flags & MK_RBUTTON) {
            // The right button stays down: its release must not open the menu.
            CancelTrack();
            m_bSuppressRightUp = true;
            done = StepScale(steps, anchor);
        } else {
            done = StepZoom(steps, anchor);
        }
    }
    if (done)
        Invalidate();
    return done;
}

void CMapView::OnMouseHWheel(unsigned flags, int delta, CPoint)
{
    if (m_nWheelMode == 1 && !(flags & MK_CONTROL))
        ScrollBy(delta, 0);
}

bool CMapView::ButtonKeyMatches(int code, unsigned key) const
{
    const unsigned button = static_cast<unsigned>(code) & 0xFFFF;
    const bool ctrl = code & kKeyNeedsCtrl, shift = code & kKeyNeedsShift, alt = code & kKeyNeedsAlt;
    const bool ours = (key & 0xFF) == button || (ctrl && key == VK_CONTROL) || (shift && key == VK_SHIFT) ||
                      (alt && key == VK_MENU);
    return ours && IsDown(static_cast<int>(button)) && (!ctrl || IsDown(VK_CONTROL)) &&
           (!shift || IsDown(VK_SHIFT)) && (!alt || IsDown(VK_MENU));
}

bool CMapView::PressButtonKey(unsigned key, bool repeat)
{
    CPoint cursor;
    if (repeat || !(m_nKeyLeft || m_nKeyMiddle || m_nKeyRight) || !GetCursorClientPos(&cursor))
        return false;
    const unsigned flags = CurrentFlags();
    if (m_nKeyLeft && ButtonKeyMatches(m_nKeyLeft, key))
        OnLButtonDown(flags | MK_LBUTTON, cursor);
    else if (m_nKeyMiddle && ButtonKeyMatches(m_nKeyMiddle, key))
        OnMButtonDown(flags | MK_MBUTTON, cursor);
    else if (m_nKeyRight && ButtonKeyMatches(m_nKeyRight, key))
        OnRButtonDown(flags | MK_RBUTTON, cursor);
    else
        return false;
    return true;
}

bool CMapView::HandleKey(unsigned key)
{
    const int panX = static_cast<int>(0.8 * m_rcClient.Width());
    const int panY = static_cast<int>(0.8 * m_rcClient.Height());
    if (IsDown(VK_CONTROL)) {
        bool done = false;
        if (key == VK_LEFT)
            done = ScrollBy(-panX, 0);
        else if (key == VK_RIGHT)
            done = ScrollBy(panX, 0);
        else if (key == VK_UP)
            done = ScrollBy(0, -panY);
        else if (key == VK_DOWN)
            done = ScrollBy(0, panY);
        else if (IsPlus(key))
            done = StepScale(-1, nullptr);
        else if (IsMinus(key))
            done = StepScale(1, nullptr);
        else
            return false;
        if (done)
            Invalidate();
        return true;
    }
    if (IsDown(VK_SHIFT)) {
        if (key == VK_TAB) {
            if (!m_bTracking && !m_bDrawing) {
                if (m_nMode == kModeMapSelect)
                    PreviousOverlay();
                else
                    SelectPrevious();
            }
        } else if (IsPlus(key)) {
            CycleMapAt(nullptr, true);
        } else if (IsMinus(key)) {
            CycleMapAt(nullptr, false);
        } else {
            return false;
        }
        return true;
    }
    switch (key) {
    case VK_BACK:
        if (m_bDrawing)
            UndoStencilPoint();
        return true;
    case VK_TAB:
        if (m_nMode == kModeMapSelect)
            NextOverlay();
        else
            SelectNext();
        return true;
    case VK_RETURN:
        if (m_nMode == kModeMapSelect)
            OnActivateOverlay(m_pCurrentOverlay);
        else
            ActivateSelected();
        return true;
    case VK_ESCAPE:
        if (m_bTracking)
            CancelTrack();
        else if (!m_bDrawing)
            SetModeSelect();
        else if (ConfirmLeaveMode(1))
            EndStencil();
        return true;
    case VK_PRIOR:
        ScrollBy(0, -panY);
        return true;
    case VK_NEXT:
        ScrollBy(0, panY);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        // Every arrow held counts: diagonals combine, opposite keys cancel.
        const int dx = (IsDown(VK_RIGHT) ? kArrowPan : 0) - (IsDown(VK_LEFT) ? kArrowPan : 0);
        const int dy = (IsDown(VK_DOWN) ? kArrowPan : 0) - (IsDown(VK_UP) ? kArrowPan : 0);
        if (dx || dy)
            ScrollBy(dx, dy);
        return true;
    }
    case VK_DELETE:
        if (m_nMode != kModeMapSelect)
            DeleteSelected(0, false);
        return true;
    default:
        break;
    }
    if (!IsPlus(key) && !IsMinus(key))
        return false;
    if (StepZoom(IsPlus(key) ? -1 : 1, nullptr))
        Invalidate();
    return true;
}

bool CMapView::OnKeyDown(unsigned key, bool repeat)
{
    const bool used = PressButtonKey(key, repeat) || HandleKey(key);
    UpdatePickMode();
    if (key == VK_CONTROL && !repeat)
        RefreshMove();
    return used;
}

void CMapView::OnKeyUp(unsigned key)
{
    UpdatePickMode();
    CPoint cursor;
    const auto releases = [&](int code) { return code && key == (static_cast<unsigned>(code) & 0xFFFF); };
    if ((releases(m_nKeyLeft) || releases(m_nKeyMiddle) || releases(m_nKeyRight)) &&
        GetCursorClientPos(&cursor)) {
        const unsigned flags = CurrentFlags();
        if (releases(m_nKeyLeft))
            OnLButtonUp(flags, cursor);
        else if (releases(m_nKeyMiddle))
            OnMButtonUp(flags, cursor);
        else
            OnRButtonUp(flags, cursor);
    }
    if (key == VK_CONTROL)
        RefreshMove();
}

bool CMapView::PreTranslateKeyDown(unsigned key)
{
    if (key != VK_RETURN || IsDown(VK_SHIFT) || IsDown(VK_CONTROL) || m_nMode != kModeMapSelect)
        return false;
    OnActivateOverlay(m_pCurrentOverlay);
    return true;
}

void CMapView::OnSetCursor()
{
    if (!m_pWindow)
        return;
    if (m_nPickState != 0) {
        m_pWindow->SetCursor(m_nPickState == 1 ? CursorId::Pick : CursorId::PickOverItem);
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
        OnToolSetCursor(m_nToolId);
        return;
    case kModeDraw:
        cursor = m_pStencil ? m_pStencil->GetCursor() : CursorId::Default;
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
    m_pWindow->SetCursor(cursor);
}

void CMapView::OnTimer(unsigned id)
{
    if (id == kTimerRightButton) {
        if (RestorePreviousMode())
            m_bSuppressRightUp = true;
        CancelTrack();
    } else if (id == kTimerPending) {
        if (m_pWindow)
            m_pWindow->KillTimer(kTimerPending);
        Invalidate();
    }
}

void CMapView::OnSize(int width, int height)
{
    m_rcClient = CRect(0, 0, width, height);
    m_pServer->SetClientRect(&m_rcClient);
}

void CMapView::OnFocusChanged()
{
    Invalidate();
}

void CMapView::OnCaptureLost()
{
    if (m_bTracking)
        CancelTrack();
}
