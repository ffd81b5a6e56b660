// What the calibration and tile views share: an image of a given size shown at a zoom
// factor and scrolled in client pixels, with the zoom kept between the image's limits; the
// wheel, the keys and the middle-button pan; the drag state and mouse capture. Scroll
// offsets are the client-pixel offsets of the image's left and top edges. A view's own
// drags (modes from 2 up) reach it through DragUpdate.
#pragma once

#include <optional>

#include "platform/gui/Gdi.h"
#include "platform/gui/WindowTypes.h"

class CDC;

class IZoomedCanvasEvents {
public:
    virtual void Redraw() {}
    virtual void ScrollChanged() {}
    virtual void CaptureMouse(bool /*capture*/) {}
    virtual void ModeChanged() {}

protected:
    virtual ~IZoomedCanvasEvents() = default;
};

class ZoomedCanvas {
public:
    static constexpr int kKeyScroll = 50;
    static constexpr double kKeyZoom = 1.3;
    static constexpr int kModeIdle = 0;
    static constexpr int kModePanning = 1;

    explicit ZoomedCanvas(IZoomedCanvasEvents* events = nullptr) : m_events(events) {}
    virtual ~ZoomedCanvas() = default;
    ZoomedCanvas(const ZoomedCanvas&) = delete;
    ZoomedCanvas& operator=(const ZoomedCanvas&) = delete;
    void SetEvents(IZoomedCanvasEvents* events) { m_events = events; }

    // Ends a drag, zoom 1, offsets 0, mode idle. Without a size (either side not above 0)
    // nothing converts and nothing zooms.
    void SetImage(int width, int height, double minZoom, double maxZoom);
    void SetClientSize(int width, int height);

    bool HasImage() const { return m_width > 0 && m_height > 0; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    double GetZoom() const { return m_zoom; }
    double GetMinZoom() const { return m_minZoom; }
    double GetMaxZoom() const { return m_maxZoom; }
    CRect GetClientRect() const { return CRect(0, 0, m_clientWidth, m_clientHeight); }

    // trunc(extent x zoom); 0 without an image.
    int VirtualWidth() const;
    int VirtualHeight() const;
    // The largest offsets that still fill the client area where the image allows.
    int MaxScrollX() const;
    int MaxScrollY() const;
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }
    // Clamped to 0..MaxScroll; true when an offset changed. Tells nobody: the scroll bars
    // call it.
    bool SetScroll(int x, int y);
    // As SetScroll, then the owner hears of a change and redraws.
    bool ScrollBy(int dx, int dy);

    // Client to image pixel (rounded); false outside the image, the point unchanged then.
    bool ClientToImage(POINT& point) const;
    // Image pixel to client; false for a pixel outside the image.
    bool ImageToClient(POINT& point) const;
    bool IsInImage(int x, int y) const
    {
        POINT p{x, y};
        return ClientToImage(p);
    }

    // Clamped to the limits; false without an image. True at once when equal.
    bool SetZoom(double zoom);
    // Multiplies the zoom (factor 0: back to 1.0); with an anchor in client pixels the
    // image position under it stays in place. A drag in progress follows to the image
    // position now under the mouse. False when nothing changed.
    bool ZoomBy(double factor, const POINT* anchor);
    // The zoom factor of a wheel turn in 120 units: n notches zoom by n x 1.3, not 1.3^n.
    static double WheelFactor(int delta);

    // What a key without modifiers does: the arrows scroll by kKeyScroll pixels, plus and
    // minus zoom by kKeyZoom (`zoom` 0 for a scroll); nothing for other keys.
    struct KeyMove {
        int dx = 0;
        int dy = 0;
        double zoom = 0;
    };
    static std::optional<KeyMove> KeyMoveOf(int virtualKey);

    // Input in client pixels. Escape ends a drag; KeyDown is true when the key was used.
    bool KeyDown(int virtualKey, bool ctrl, bool shift);
    // Whole notches only, not while the middle button pans.
    void Wheel(int delta, int x, int y, bool middleHeld);
    // `hadFocus`: a press on an unfocused view only focuses it.
    void MiddleDown(int x, int y, bool hadFocus);
    void RightDown(bool hadFocus);

    bool IsDragging() const { return m_dragging; }
    int CurrentMode() const { return m_mode; }
    // Captures the mouse in `mode` until CancelDrag, which restores the mode before.
    void BeginDrag(int x, int y, int mode);
    // Panning scrolls by the move; other modes go to DragUpdate.
    void DragTo(int x, int y);
    void CancelDrag();

    // White with black diagonals where no image lies, over the whole client area.
    void DrawBackground(CDC& dc) const;

protected:
    // A drag in a view's own mode reached (x, y).
    virtual void DragUpdate(int /*x*/, int /*y*/) {}
    void SetMode(int mode);
    void Redraw();
    IZoomedCanvasEvents* Events() const { return m_events; }
    POINT PressPoint() const { return m_press; }
    int SavedMode() const { return m_savedMode; }

private:
    double Clamp(double zoom) const;

    IZoomedCanvasEvents* m_events;
    int m_mode = kModeIdle;
    int m_savedMode = kModeIdle;
    bool m_dragging = false;
    POINT m_press{0, 0};
    POINT m_lastMouse{0, 0};

    int m_width = 0;
    int m_height = 0;
    double m_minZoom = 0;
    double m_maxZoom = 0;
    double m_zoom = 1.0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
};
