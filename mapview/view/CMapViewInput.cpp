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
    m_mouse->OnLButtonDown(point);
}

void CMapView::OnLButtonUp(unsigned, CPoint point)
{
    m_mouse->OnLButtonUp(point);
}

void CMapView::OnLButtonDblClk(unsigned, CPoint)
{
    m_mouse->OnLButtonDblClk();
}

void CMapView::OnMButtonDown(unsigned, CPoint point)
{
    m_mouse->OnMButtonDown(point);
}

void CMapView::OnMButtonUp(unsigned, CPoint point)
{
    m_mouse->OnMButtonUp(point);
}

void CMapView::OnRButtonDown(unsigned, CPoint point)
{
    m_mouse->OnRButtonDown(point);
}

void CMapView::OnRButtonUp(unsigned, CPoint point)
{
    m_mouse->OnRButtonUp(point);
}

void CMapView::OnRButtonDblClk(unsigned, CPoint)
{
    m_mouse->OnRButtonDblClk();
}

void CMapView::OnMouseMove(unsigned, CPoint point)
{
    m_mouse->OnMouseMove(point);
}

bool CMapView::OnMouseWheel(unsigned flags, int delta, CPoint point)
{
    return m_scroller->OnMouseWheel(flags, delta, point);
}

// Pans sideways only in wheel mode 1 and without Ctrl. The delta itself is the distance, so one
// notch of 120 scrolls by 120.
void CMapView::OnMouseHWheel(unsigned flags, int delta, CPoint)
{
    if (m_options.wheelMode == 1 && !(flags & MK_CONTROL))
        ScrollBy(delta, 0);
}

// Keys set up as mouse buttons are tried first, and a key taken there does not reach HandleKey.
// Auto-repeats of Ctrl skip RefreshMove, since the key's state changes only on the first press.
bool CMapView::OnKeyDown(unsigned key, bool repeat)
{
    const bool used = m_keys->PressButtonKey(key, repeat) || m_keys->HandleKey(key);
    UpdatePickMode();
    if (key == VK_CONTROL && !repeat)
        RefreshMove();
    return used;
}

// UpdatePickMode runs before the button release here, the reverse of OnKeyDown, where the press
// comes first.
void CMapView::OnKeyUp(unsigned key)
{
    UpdatePickMode();
    m_keys->ReleaseButtonKey(key);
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
        m_mouse->OnRightButtonTimer();
    } else if (id == kTimerPending) {
        // Killing the timer makes it fire once per paint; OnDraw starts it again if the repaint
        // still has something pending.
        if (m_pWindow)
            m_pWindow->KillTimer(kTimerPending);
        Invalidate();
    }
}

// The view and the server are given the same client rectangle, with its origin at 0, 0.
void CMapView::OnSize(int width, int height)
{
    m_rcClient = CRect(0, 0, width, height);
    m_pServer->SetClientRect(&m_rcClient);
}

// OnDraw shows the focus rectangle only while the window has the focus, so gaining and losing it
// both need a repaint.
void CMapView::OnFocusChanged()
{
    Invalidate();
}

void CMapView::OnCaptureLost()
{
    m_mouse->OnCaptureLost();
}
