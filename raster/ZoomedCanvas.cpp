/*
 * Turns wheel, key and mouse input into a zoom and two scroll offsets for one image, and converts
 * points between client and image pixels with them. Every write to the offsets outside SetImage
 * goes through SetScroll, so they stay between 0 and the largest offset for the current zoom and
 * client size. ScrollBy, SetZoom and ZoomBy then tell the owner and ask for a redraw. A drag runs
 * from BeginDrag through DragTo to CancelDrag; meanwhile the mode before it waits in m_savedMode.
 */
#include "raster/ZoomedCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Accel.h"
#include "platform/gui/DC.h"

void ZoomedCanvas::SetImage(int width, int height, double minZoom, double maxZoom)
{
    // Must run before the mode is set, since it puts m_savedMode back into m_mode.
    CancelDrag();
    m_mode = kModeIdle;
    const bool has = width > 0 && height > 0;
    m_width = has ? width : 0;
    m_height = has ? height : 0;
    m_minZoom = minZoom;
    m_maxZoom = maxZoom;
    m_zoom = 1.0;
    m_scrollX = m_scrollY = 0;
    if (m_events)
        m_events->ScrollChanged();
    Redraw();
}

void ZoomedCanvas::SetClientSize(int width, int height)
{
    m_clientWidth = std::max(0, width);
    m_clientHeight = std::max(0, height);
    // A larger client area lowers the largest offset: 1000 virtual pixels scrolled to 600 in a
    // width of 400 fall back to 300 when the width becomes 700.
    SetScroll(m_scrollX, m_scrollY);
}

int ZoomedCanvas::VirtualWidth() const
{
    return HasImage() ? static_cast<int>(std::trunc(m_width * m_zoom)) : 0;
}

int ZoomedCanvas::VirtualHeight() const
{
    return HasImage() ? static_cast<int>(std::trunc(m_height * m_zoom)) : 0;
}

int ZoomedCanvas::MaxScrollX() const
{
    return std::max(0, VirtualWidth() - m_clientWidth);
}

int ZoomedCanvas::MaxScrollY() const
{
    return std::max(0, VirtualHeight() - m_clientHeight);
}

bool ZoomedCanvas::SetScroll(int x, int y)
{
    x = std::clamp(x, 0, MaxScrollX());
    y = std::clamp(y, 0, MaxScrollY());
    const bool changed = x != m_scrollX || y != m_scrollY;
    m_scrollX = x;
    m_scrollY = y;
    return changed;
}

bool ZoomedCanvas::ScrollBy(int dx, int dy)
{
    if (!SetScroll(m_scrollX + dx, m_scrollY + dy))
        return false;
    if (m_events)
        m_events->ScrollChanged();
    Redraw();
    return true;
}

bool ZoomedCanvas::ClientToImage(POINT& point) const
{
    if (!HasImage())
        return false;
    // Rounds to the nearest image pixel: at zoom 4 and offset 0, client x 1 gives 0.75 and so
    // pixel 0, while 2 gives pixel 1. The range test works on the doubles, so the casts below see
    // values within the image.
    const double ix = std::floor((m_scrollX + point.x) / m_zoom + 0.5);
    const double iy = std::floor((m_scrollY + point.y) / m_zoom + 0.5);
    if (ix < 0 || iy < 0 || ix >= m_width || iy >= m_height)
        return false;
    point = {static_cast<int32_t>(ix), static_cast<int32_t>(iy)};
    return true;
}

bool ZoomedCanvas::ImageToClient(POINT& point) const
{
    if (!HasImage() || point.x < 0 || point.y < 0 || point.x >= m_width || point.y >= m_height)
        return false;
    point = {static_cast<int32_t>(std::floor(point.x * m_zoom - m_scrollX + 0.5)),
             static_cast<int32_t>(std::floor(point.y * m_zoom - m_scrollY + 0.5))};
    return true;
}

double ZoomedCanvas::Clamp(double zoom) const
{
    if (zoom < m_minZoom)
        return m_minZoom;
    if (zoom > m_maxZoom)
        return m_maxZoom;
    return zoom;
}

bool ZoomedCanvas::SetZoom(double zoom)
{
    if (!HasImage())
        return false;
    if (zoom == m_zoom)
        return true;
    m_zoom = Clamp(zoom);
    SetScroll(m_scrollX, m_scrollY);
    if (m_events)
        m_events->ScrollChanged();
    Redraw();
    return true;
}

bool ZoomedCanvas::ZoomBy(double factor, const POINT* anchor)
{
    if (!HasImage())
        return false;
    const double zoom = factor == 0 ? 1.0 : m_zoom * factor;
    if (zoom == m_zoom)
        return false;
    double ix = 0, iy = 0;
    if (anchor) {
        // Taken at the old zoom, before m_zoom changes. From zoom 1 to 2 with offset 100 and
        // anchor 50, the position is 150 and the new offset 2 x 150 - 50 = 250. SetScroll then
        // clamps it, so near an edge the image can shift under the anchor.
        ix = (m_scrollX + anchor->x) / m_zoom;
        iy = (m_scrollY + anchor->y) / m_zoom;
    }
    m_zoom = Clamp(zoom);
    if (anchor)
        SetScroll(static_cast<int>(std::trunc(ix * m_zoom - anchor->x)),
                  static_cast<int>(std::trunc(iy * m_zoom - anchor->y)));
    else
        SetScroll(m_scrollX, m_scrollY);
    // Replays the last mouse position so that DragUpdate converts it at the new zoom; a pan sees
    // no movement and does not scroll.
    if (m_dragging)
        DragTo(m_lastMouse.x, m_lastMouse.y);
    if (m_events)
        m_events->ScrollChanged();
    Redraw();
    return true;
}

double ZoomedCanvas::WheelFactor(int delta)
{
    // The division drops part of a notch: 240 gives 2 steps and 2.6, -240 gives 1 / 2.6, and 119
    // gives 0 steps and factor 1.
    const int steps = delta / 120;
    if (steps > 0)
        return steps * 1.3;
    if (steps < 0)
        return 1 / (std::abs(steps) * 1.3);
    return 1;
}

std::optional<ZoomedCanvas::KeyMove> ZoomedCanvas::KeyMoveOf(int virtualKey)
{
    switch (virtualKey) {
    case VK_LEFT:
        return KeyMove{-kKeyScroll, 0, 0};
    case VK_RIGHT:
        return KeyMove{kKeyScroll, 0, 0};
    case VK_UP:
        return KeyMove{0, -kKeyScroll, 0};
    case VK_DOWN:
        return KeyMove{0, kKeyScroll, 0};
    case VK_ADD:
    case VK_OEM_PLUS:
        return KeyMove{0, 0, kKeyZoom};
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        return KeyMove{0, 0, 1 / kKeyZoom};
    default:
        return std::nullopt;
    }
}

bool ZoomedCanvas::KeyDown(int virtualKey, bool ctrl, bool shift)
{
    // Comes before the modifier test, so Escape ends a drag with Ctrl or Shift held too.
    if (virtualKey == VK_ESCAPE && m_dragging) {
        CancelDrag();
        return true;
    }
    if (ctrl || shift)
        return false;
    const auto move = KeyMoveOf(virtualKey);
    if (!move)
        return false;
    if (move->zoom != 0)
        ZoomBy(move->zoom, nullptr);
    else
        ScrollBy(move->dx, move->dy);
    return true;
}

void ZoomedCanvas::Wheel(int delta, int x, int y, bool middleHeld)
{
    if (middleHeld || delta / 120 == 0)
        return;
    const POINT anchor{x, y};
    ZoomBy(WheelFactor(delta), &anchor);
}

void ZoomedCanvas::MiddleDown(int x, int y, bool hadFocus)
{
    if (hadFocus && m_mode != kModePanning && !m_dragging)
        BeginDrag(x, y, kModePanning);
}

void ZoomedCanvas::RightDown(bool hadFocus)
{
    if (hadFocus)
        CancelDrag();
}

void ZoomedCanvas::BeginDrag(int x, int y, int mode)
{
    m_savedMode = m_mode;
    m_press = m_lastMouse = {x, y};
    m_mode = mode;
    m_dragging = true;
    if (m_events) {
        m_events->ModeChanged();
        m_events->CaptureMouse(true);
    }
}

void ZoomedCanvas::DragTo(int x, int y)
{
    if (!m_dragging)
        return;
    // Kept for the difference: a mouse going from x 100 to 90 scrolls by 10, so the image follows
    // the mouse.
    const POINT last = m_lastMouse;
    m_lastMouse = {x, y};
    if (m_mode != kModePanning)
        DragUpdate(x, y);
    else if (x != last.x || y != last.y)
        ScrollBy(last.x - x, last.y - y);
}

void ZoomedCanvas::CancelDrag()
{
    if (!m_dragging)
        return;
    // Cleared first, so a CancelDrag made while the owner releases the capture returns at once.
    m_dragging = false;
    if (m_events)
        m_events->CaptureMouse(false);
    m_mode = m_savedMode;
    if (m_events)
        m_events->ModeChanged();
    Redraw();
}

void ZoomedCanvas::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (m_events)
        m_events->ModeChanged();
}

void ZoomedCanvas::Redraw()
{
    if (m_events)
        m_events->Redraw();
}

void ZoomedCanvas::DrawBackground(CDC& dc) const
{
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, RGB(255, 255, 255));
    CPen hatch(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&hatch);
    // One line rises from the left edge, the other falls from the top edge to the right. Reaching
    // the far corners takes k up to width + height, so 300 x 200 needs 50 lines each way.
    for (int k = 0; k < client.Width() + client.Height(); k += 10) {
        dc.MoveTo(CPoint(0, k));
        dc.LineTo(CPoint(k + 1, -1));
        dc.MoveTo(CPoint(client.right - k, 0));
        dc.LineTo(CPoint(client.right + 1, k + 1));
    }
    dc.SelectObject(old);
}
