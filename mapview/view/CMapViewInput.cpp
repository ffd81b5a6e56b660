// The window events of CMapView: buttons, wheel, keys (and the keys that act as mouse
// buttons), the cursor, timers, size, focus and the loss of the capture.

#include "mapview/view/CMapView.h"
#include "mapview/view/MapViewKeys.h"
#include "mapview/view/MapViewMouse.h"
#include "mapview/view/MapViewScroller.h"
#include "mapview/view/MapViewWindow.h"
#include "platform/Accel.h"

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
    return m_scroller->OnMouseWheel(flags, delta, point);
}

void CMapView::OnMouseHWheel(unsigned flags, int delta, CPoint)
{
    if (m_nWheelMode == 1 && !(flags & MK_CONTROL))
        ScrollBy(delta, 0);
}

bool CMapView::OnKeyDown(unsigned key, bool repeat)
{
    const bool used = m_keys->PressButtonKey(key, repeat) || m_keys->HandleKey(key);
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
    return m_keys->PreTranslateKeyDown(key);
}

void CMapView::OnSetCursor()
{
    m_mouse->OnSetCursor();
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
