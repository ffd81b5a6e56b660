#include "mapview/view/MapViewKeys.h"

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

bool MapViewKeys::PreTranslateKeyDown(unsigned key)
{
    if (key != VK_RETURN || IsDown(VK_SHIFT) || IsDown(VK_CONTROL) || m_view.m_nMode != kModeMapSelect)
        return false;
    m_view.OnActivateOverlay(m_view.m_pCurrentOverlay);
    return true;
}

bool MapViewKeys::HandleKey(unsigned key)
{
    const int panX = static_cast<int>(0.8 * m_view.m_rcClient.Width());
    const int panY = static_cast<int>(0.8 * m_view.m_rcClient.Height());
    if (IsDown(VK_CONTROL)) {
        bool done = false;
        if (key == VK_LEFT)
            done = m_view.ScrollBy(-panX, 0);
        else if (key == VK_RIGHT)
            done = m_view.ScrollBy(panX, 0);
        else if (key == VK_UP)
            done = m_view.ScrollBy(0, -panY);
        else if (key == VK_DOWN)
            done = m_view.ScrollBy(0, panY);
        else if (IsPlus(key))
            done = m_view.StepScale(-1, nullptr);
        else if (IsMinus(key))
            done = m_view.StepScale(1, nullptr);
        else
            return false;
        if (done)
            m_view.Invalidate();
        return true;
    }
    if (IsDown(VK_SHIFT)) {
        if (key == VK_TAB) {
            if (!m_view.m_bTracking && !m_view.m_bDrawing) {
                if (m_view.m_nMode == kModeMapSelect)
                    m_view.PreviousOverlay();
                else
                    m_view.SelectPrevious();
            }
        } else if (IsPlus(key)) {
            m_view.CycleMapAt(nullptr, true);
        } else if (IsMinus(key)) {
            m_view.CycleMapAt(nullptr, false);
        } else {
            return false;
        }
        return true;
    }
    switch (key) {
    case VK_BACK:
        if (m_view.m_bDrawing)
            m_view.UndoStencilPoint();
        return true;
    case VK_TAB:
        if (m_view.m_nMode == kModeMapSelect)
            m_view.NextOverlay();
        else
            m_view.SelectNext();
        return true;
    case VK_RETURN:
        if (m_view.m_nMode == kModeMapSelect)
            m_view.OnActivateOverlay(m_view.m_pCurrentOverlay);
        else
            m_view.ActivateSelected();
        return true;
    case VK_ESCAPE:
        if (m_view.m_bTracking)
            m_view.CancelTrack();
        else if (!m_view.m_bDrawing)
            m_view.SetModeSelect();
        else if (m_view.ConfirmLeaveMode(1))
            m_view.EndStencil();
        return true;
    case VK_PRIOR:
        m_view.ScrollBy(0, -panY);
        return true;
    case VK_NEXT:
        m_view.ScrollBy(0, panY);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        // Every arrow held counts: diagonals combine, opposite keys cancel.
        const int dx =
            (IsDown(VK_RIGHT) ? CMapView::kArrowPan : 0) - (IsDown(VK_LEFT) ? CMapView::kArrowPan : 0);
        const int dy =
            (IsDown(VK_DOWN) ? CMapView::kArrowPan : 0) - (IsDown(VK_UP) ? CMapView::kArrowPan : 0);
        if (dx || dy)
            m_view.ScrollBy(dx, dy);
        return true;
    }
    case VK_DELETE:
        if (m_view.m_nMode != kModeMapSelect)
            m_view.DeleteSelected(0, false);
        return true;
    default:
        break;
    }
    if (!IsPlus(key) && !IsMinus(key))
        return false;
    if (m_view.StepZoom(IsPlus(key) ? -1 : 1, nullptr))
        m_view.Invalidate();
    return true;
}

bool MapViewKeys::PressButtonKey(unsigned key, bool repeat)
{
    CPoint cursor;
    if (repeat || !(m_view.m_nKeyLeft || m_view.m_nKeyMiddle || m_view.m_nKeyRight) ||
        !m_view.GetCursorClientPos(&cursor))
        return false;
    const unsigned flags = m_view.CurrentFlags();
    if (m_view.m_nKeyLeft && ButtonKeyMatches(m_view.m_nKeyLeft, key))
        m_view.OnLButtonDown(flags | MK_LBUTTON, cursor);
    else if (m_view.m_nKeyMiddle && ButtonKeyMatches(m_view.m_nKeyMiddle, key))
        m_view.OnMButtonDown(flags | MK_MBUTTON, cursor);
    else if (m_view.m_nKeyRight && ButtonKeyMatches(m_view.m_nKeyRight, key))
        m_view.OnRButtonDown(flags | MK_RBUTTON, cursor);
    else
        return false;
    return true;
}

bool MapViewKeys::ButtonKeyMatches(int code, unsigned key) const
{
    const unsigned button = static_cast<unsigned>(code) & 0xFFFF;
    const bool ctrl = code & CMapView::kKeyNeedsCtrl, shift = code & CMapView::kKeyNeedsShift,
               alt = code & CMapView::kKeyNeedsAlt;
    const bool ours = (key & 0xFF) == button || (ctrl && key == VK_CONTROL) || (shift && key == VK_SHIFT) ||
                      (alt && key == VK_MENU);
    return ours && IsDown(static_cast<int>(button)) && (!ctrl || IsDown(VK_CONTROL)) &&
           (!shift || IsDown(VK_SHIFT)) && (!alt || IsDown(VK_MENU));
}
