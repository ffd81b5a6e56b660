// The tile view without its window: the tiles of a download placed in one virtual picture,
// shown at a zoom with scroll offsets and panned with the middle button; the tiles also
// compose into one image, a rectangle at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/DC.h"
#include "raster/download/TileStore.h"
#include "raster/ZoomedCanvas.h"

using ITileCanvasEvents = IZoomedCanvasEvents;

class TileCanvas : public ZoomedCanvas, public ITiledImage {
public:
    enum Mode : int { kIdle = kModeIdle, kPanning = kModePanning };

    explicit TileCanvas(ITileCanvasEvents* events = nullptr) : ZoomedCanvas(events) {}

    // False, keeping the old picture and its tiles, when a side is not above 0.
    bool SetSize(int width, int height, double minZoom, double maxZoom);
    void AddTile(const TileBitmap& tile, int x, int y) { m_store.AddTile(tile, x, y); }
    // Shows the tiles of a store someone else fills (a download's), at the first zoom that
    // fits; null goes back to the canvas's own. The store must outlive its showing.
    void ShowStore(TileStore* store, double minZoom, double maxZoom);
    const TileStore& Store() const { return m_shown ? *m_shown : m_store; }
    int GetWidth() const { return Store().GetWidth(); }
    int GetHeight() const { return Store().GetHeight(); }
    bool HasSize() const { return Store().HasSize(); }

    Mode GetMode() const { return static_cast<Mode>(CurrentMode()); }
    // The middle button pans (ZoomedCanvas); either button's release ends it.
    void MouseMove(int x, int y) { DragTo(x, y); }
    void LeftUp() { CancelDrag(); }
    void MiddleUp() { CancelDrag(); }

    // Zoom k/1000 with k = trunc(zoom x 1000), as the picture is drawn.
    static int Scaled(int v, int k);
    // The tiles meeting the client area, stretched; returns how many were drawn.
    int Draw(CDC& dc, bool focused);

    int ComposeImage(TileBitmap& out, const Area* area, Progress progress, void* user) override
    {
        return (m_shown ? *m_shown : m_store).ComposeImage(out, area, progress, user);
    }

private:
    TileStore m_store;
    TileStore* m_shown = nullptr;
    std::vector<std::uint32_t> m_pixels; // the visible picture, top-down, 32 bits a pixel
    std::vector<int> m_columns;          // tile column of each client column of one tile
};
