// The tile view: the tiles of a download assembled into one picture, zoomed, scrolled and
// panned with the middle button; it composes any rectangle of the picture into one image.
// The logic is TileCanvas; this widget forwards input to it and paints it through a
// device context.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include "raster/TileCanvas.h"

class CTileCtrl : public QAbstractScrollArea, public ITiledImage, private ITileCanvasEvents {
public:
    explicit CTileCtrl(QWidget* parent = nullptr);
    ~CTileCtrl() override;

    TileCanvas& Canvas() { return m_canvas; }
    bool SetSize(int width, int height, double minZoom, double maxZoom)
    {
        return m_canvas.SetSize(width, height, minZoom, maxZoom);
    }
    void AddTile(const TileBitmap& tile, int x, int y) { m_canvas.AddTile(tile, x, y); }
    bool SetZoom(double zoom) { return m_canvas.SetZoom(zoom); }
    double GetZoom() const { return m_canvas.GetZoom(); }
    int GetWidth() const { return m_canvas.GetWidth(); }
    int GetHeight() const { return m_canvas.GetHeight(); }
    bool HasSize() const { return m_canvas.HasSize(); }
    void Redraw() override;
    QImage Grab();

    int ComposeImage(TileBitmap& out, const Area* area, Progress progress, void* user) override
    {
        return m_canvas.ComposeImage(out, area, progress, user);
    }

    QSize sizeHint() const override { return {480, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ScrollChanged() override;
    void CaptureMouse(bool capture) override;
    void ModeChanged() override;
    void DrawInto(QImage& image);

    TileCanvas m_canvas;
    QImage m_image;
    bool m_syncing = false;
};
