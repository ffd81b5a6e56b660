// The geometry shared by the calibration and tile views: an image of a given size shown at
// a zoom factor and scrolled in client pixels, with the zoom kept between the image's
// limits. Scroll offsets are the client-pixel offsets of the image's left and top edges.
#pragma once

#include <optional>

#include "platform/gui/Gdi.h"
#include "platform/gui/WindowTypes.h"

class CDC;

class ZoomedCanvas {
public:
    static constexpr int kKeyScroll = 50;
    static constexpr double kKeyZoom = 1.3;

    // Without a size (either side not above 0) nothing converts and nothing zooms.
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
    // Clamped to 0..MaxScroll; true when an offset changed.
    bool SetScroll(int x, int y);
    bool ScrollBy(int dx, int dy) { return SetScroll(m_scrollX + dx, m_scrollY + dy); }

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
    // image position under it stays in place. False when nothing changed.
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

    // White with black diagonals where no image lies, over the whole client area.
    void DrawBackground(CDC& dc) const;

private:
    double Clamp(double zoom) const;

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
