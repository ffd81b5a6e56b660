// The tile view: the tiles of a download assembled into one picture, zoomed, scrolled and
// panned with the middle button; it composes any rectangle of the picture into one image.
// The logic is TileCanvas; this widget forwards input to it and paints it through a
// device context.
#pragma once

#include "raster/download/TileCanvas.h"
#include "raster/ui/ZoomedScrollArea.h"

// The zoom limits of the download dialog's and the server editor's tile views.
inline constexpr double kMinTileZoom = 0.05;
inline constexpr double kMaxTileZoom = 20;

class CTileCtrl : public ZoomedScrollArea<TileCanvas, ITileCanvasEvents>, public ITiledImage {
public:
    explicit CTileCtrl(QWidget* parent = nullptr);

    bool SetSize(int width, int height, double minZoom, double maxZoom)
    {
        return m_canvas.SetSize(width, height, minZoom, maxZoom);
    }
    void AddTile(const TileBitmap& tile, int x, int y) { m_canvas.AddTile(tile, x, y); }
    // Shows a store filled elsewhere (null: the view's own), from zoom 1.
    void ShowStore(TileStore* store, double minZoom, double maxZoom)
    {
        m_canvas.ShowStore(store, minZoom, maxZoom);
    }
    int GetWidth() const { return m_canvas.GetWidth(); }
    int GetHeight() const { return m_canvas.GetHeight(); }
    bool HasSize() const { return m_canvas.HasSize(); }

    int ComposeImage(TileBitmap& out, const Area* area, Progress progress, void* user) override
    {
        return m_canvas.ComposeImage(out, area, progress, user);
    }

    QSize sizeHint() const override { return {480, 360}; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ModeChanged() override;
};
