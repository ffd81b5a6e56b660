/*
 * Translates keys into commands of the view. HandleKey works in three layers, Ctrl, then Shift,
 * then no modifier, so Ctrl with Shift counts as Ctrl. Its result tells whether the key is used
 * up, not whether anything changed. PressButtonKey and ReleaseButtonKey let configured keys stand
 * in for mouse buttons by calling the view's button handlers at the cursor's position.
 */
#include "mapview/view/MapViewKeys.h"

#include "platform/Accel.h"
#include "platform/gui/KeyState.h"

namespace {

// GetKeyState sets the high bit while a key is down, which makes the value negative; the toggle
// bit of keys such as Caps Lock does not matter.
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

// Takes only Enter without Shift or Ctrl in map selection mode; other keys are left to the normal
// handling.
bool MapViewKeys::PreTranslateKeyDown(unsigned key)
{
    if (key != VK_RETURN || IsDown(VK_SHIFT) || IsDown(VK_CONTROL) || m_view.GetMouseMode() != kModeMapSelect)
        return false;
    m_view.OnActivateOverlay(m_view.GetCurrentOverlay());
    return true;
}

bool MapViewKeys::HandleKey(unsigned key)
{
    // Page steps are 80 percent of the window, so a fifth of the old view stays visible: a width
    // of 1000 pans by 800.
    const int panX = static_cast<int>(0.8 * m_view.GetClientRect().Width());
    const int panY = static_cast<int>(0.8 * m_view.GetClientRect().Height());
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
        // A step that changed nothing needs no redraw, but the key still counts as used.
        if (done)
            m_view.Invalidate();
        return true;
    }
    if (IsDown(VK_SHIFT)) {
        if (key == VK_TAB) {
            // During a gesture or while drawing the selection stays put, yet the key is still used
            // up.
            if (!m_view.IsTracking() && !m_view.IsDrawing()) {
                if (m_view.GetMouseMode() == kModeMapSelect)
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
        // Backspace is used up even when nothing is being drawn.
        if (m_view.IsDrawing())
            m_view.UndoStencilPoint();
        return true;
    case VK_TAB:
        if (m_view.GetMouseMode() == kModeMapSelect)
            m_view.NextOverlay();
        else
            m_view.SelectNext();
        return true;
    case VK_RETURN:
        if (m_view.GetMouseMode() == kModeMapSelect)
            m_view.OnActivateOverlay(m_view.GetCurrentOverlay());
        else
            m_view.ActivateSelected();
        return true;
    case VK_ESCAPE:
        // Escape undoes one thing per press: a running gesture first, then a drawing, if leaving
        // it is confirmed, and only with neither of them the current mode.
        if (m_view.IsTracking())
            m_view.CancelTrack();
        else if (!m_view.IsDrawing())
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
        const int dx = (IsDown(VK_RIGHT) ? kArrowPan : 0) - (IsDown(VK_LEFT) ? kArrowPan : 0);
        const int dy = (IsDown(VK_DOWN) ? kArrowPan : 0) - (IsDown(VK_UP) ? kArrowPan : 0);
        if (dx || dy)
            m_view.ScrollBy(dx, dy);
        return true;
    }
    case VK_DELETE:
        // In map selection mode Delete is used up without deleting anything.
        if (m_view.GetMouseMode() != kModeMapSelect)
            m_view.DeleteSelected(0, false);
        return true;
    default:
        break;
    }
    // Plus and minus each stand for two key codes, so they are tested after the switch. Plus steps
    // by -1 and minus by 1, the same signs as for StepScale above.
    if (!IsPlus(key) && !IsMinus(key))
        return false;
    if (m_view.StepZoom(IsPlus(key) ? -1 : 1, nullptr))
        m_view.Invalidate();
    return true;
}

// Auto-repeat is refused, as it would press the button again while the key is held. Left, middle
// and right are tried in that order and the first match wins; without a cursor position nothing is
// pressed.
bool MapViewKeys::PressButtonKey(unsigned key, bool repeat)
{
    const MapViewOptions& keys = m_view.GetOptions();
    CPoint cursor;
    if (repeat || !(keys.keyLeft || keys.keyMiddle || keys.keyRight) || !m_view.GetCursorClientPos(&cursor))
        return false;
    const unsigned flags = m_view.CurrentFlags();
    if (keys.keyLeft && ButtonKeyMatches(keys.keyLeft, key))
        m_view.OnLButtonDown(flags | MK_LBUTTON, cursor);
    else if (keys.keyMiddle && ButtonKeyMatches(keys.keyMiddle, key))
        m_view.OnMButtonDown(flags | MK_MBUTTON, cursor);
    else if (keys.keyRight && ButtonKeyMatches(keys.keyRight, key))
        m_view.OnRButtonDown(flags | MK_RBUTTON, cursor);
    else
        return false;
    return true;
}

// The low 16 bits of `code` are the key, and the flags above them name the modifiers it needs. Any
// key of the combination may come last: for Ctrl with F2, pressing Ctrl while F2 is held matches
// too. Modifiers that are held but not asked for do not prevent a match.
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

void MapViewKeys::ReleaseButtonKey(unsigned key)
{
    const MapViewOptions& keys = m_view.GetOptions();
    // Only the main key releases the button, so letting go of a required Ctrl first does not. A
    // code of 0 means no key is set and matches nothing.
    const auto releases = [&](int code) { return code && key == (static_cast<unsigned>(code) & 0xFFFF); };
    CPoint cursor;
    if (!(releases(keys.keyLeft) || releases(keys.keyMiddle) || releases(keys.keyRight)) ||
        !m_view.GetCursorClientPos(&cursor))
        return;
    const unsigned flags = CMapView::CurrentFlags();
    if (releases(keys.keyLeft))
        m_view.OnLButtonUp(flags, cursor);
    else if (releases(keys.keyMiddle))
        m_view.OnMButtonUp(flags, cursor);
    else
        m_view.OnRButtonUp(flags, cursor);
}
