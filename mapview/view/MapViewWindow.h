// The window under a map view, as the view's logic sees it: repaints, the mouse capture,
// the cursor, timers by id, the focus and screen coordinates. mapview/ui implements it
// over a widget; tests give a recording fake, so that the mouse modes run without a window.
#pragma once

#include <memory>

#include "platform/gui/Cursors.h"
#include "platform/gui/Gdi.h"

class CDC;

class IMapViewWindow {
public:
    virtual ~IMapViewWindow() = default;

    // The whole client area is drawn again soon.
    virtual void Invalidate() = 0;
    // The window keeps the mouse's moves and releases while it holds the capture; a
    // capture lost to another window calls CMapView::OnCaptureLost.
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;
    // The mouse in client pixels; false when it cannot be read.
    virtual bool GetCursorPos(CPoint& client) const = 0;
    virtual void SetCursor(CursorId cursor) = 0;
    virtual CursorId GetCursor() const = 0;
    // Asks for the cursor shape again where the mouse is (CMapView::OnSetCursor).
    virtual void RequeryCursor() = 0;
    // Setting a running id re-arms it; each expiry calls CMapView::OnTimer.
    virtual void SetTimer(unsigned id, unsigned ms) = 0;
    virtual void KillTimer(unsigned id) = 0;
    virtual bool HasFocus() const = 0;
    virtual bool IsVisible() const = 0;
    virtual CPoint ClientToScreen(CPoint point) const = 0;
    virtual CPoint ScreenToClient(CPoint point) const = 0;
    // A memory device context that draws as the window does; null when none can be made.
    virtual std::unique_ptr<CDC> CreateCompatibleDC() const = 0;
};
