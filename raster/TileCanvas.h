// The tile view without its window: the tiles of a download placed in one virtual picture,
// shown at a zoom with scroll offsets and panned with the middle button; the tiles also
// compose into one image, a rectangle at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/DC.h"
#include "raster/TileStore.h"
#include "raster/ZoomedCanvas.h"

class ITileCanvasEvents {
public:
    virtual void Redraw() {}
    virtual void ScrollChanged() {}
    virtual void CaptureMouse(bool /*capture*/) {}
    virtual void ModeChanged() {}

protected:
    virtual ~ITileCanvasEvents() = default;
};

class TileCanvas : public ITiledImage {
public:
    enum Mode : int { kIdle = 0, kPanning = 1 };

    explicit TileCanvas(ITileCanvasEvents* events = nullptr) : m_events(events) {}
    void SetEvents(ITileCanvasEvents* events) { m_events = events; }

    // False, keeping the old picture and its tiles, when a side is not above 0.
    bool SetSize(int width, int height, double minZoom, double maxZoom);
    void AddTile(const TileBitmap& tile, int x, int y) { m_store.AddTile(tile, x, y); }
    const TileStore& Store() const { return m_store; }
    int GetWidth() const { return m_store.GetWidth(); }
    int GetHeight() const { return m_store.GetHeight(); }
    bool HasSize() const { return m_store.HasSize(); }

    void SetClientSize(int width, int height) { m_view.SetClientSize(width, height); }
    ZoomedCanvas& View() { return m_view; }
    const ZoomedCanvas& View() const { return m_view; }
    bool SetZoom(double zoom);
    double GetZoom() const { return m_view.GetZoom(); }
    void ZoomBy(double factor, const POINT* anchor);
    bool ScrollBy(int dx, int dy);

    Mode GetMode() const { return m_mode; }
    bool IsDragging() const { return m_dragging; }
    void MouseMove(int x, int y);
    void LeftUp();
    void MiddleDown(int x, int y, bool hadFocus);
    void MiddleUp();
    void RightDown(bool hadFocus);
    bool KeyDown(int virtualKey, bool ctrl, bool shift);
    void Wheel(int delta, int x, int y, bool middleHeld);
    void BeginDrag(int x, int y, Mode mode);
    void DragTo(int x, int y);
    void CancelDrag();

    // Zoom k/1000 with k = trunc(zoom x 1000), as the picture is drawn.
    static int Scaled(int v, int k);
    // The tiles meeting the client area, stretched; returns how many were drawn.
    int Draw(CDC& dc, bool focused);

    int ComposeImage(TileBitmap& out, const Area* area, Progress progress, void* user) override
    {
        return m_store.ComposeImage(out, area, progress, user);
    }

private:
    void Redraw();

    ITileCanvasEvents* m_events;
    TileStore m_store;
    ZoomedCanvas m_view;
    Mode m_mode = kIdle;
    Mode m_savedMode = kIdle;
    bool m_dragging = false;
    POINT m_last;
    std::vector<std::uint32_t> m_pixels; // the visible picture, top-down, 32 bits a pixel
    std::vector<int> m_columns;          // tile column of each client column of one tile
};
