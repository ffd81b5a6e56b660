// The calibration view: a large image zoomed and scrolled, with numbered reference points
// that the mouse places, moves and removes. The logic is CalibrationCanvas; this widget
// forwards input to it, paints it through a device context and turns its events into
// signals carrying the point's index.
#pragma once

#include <functional>

#include <QAbstractScrollArea>
#include <QImage>

#include "raster/CalibrationCanvas.h"

class CCalibrationCtrl : public QAbstractScrollArea, private ICalibrationEvents {
public:
    using Image = CalibrationImage;

    explicit CCalibrationCtrl(QWidget* parent = nullptr);
    ~CCalibrationCtrl() override;

    CalibrationCanvas& Canvas() { return m_canvas; }
    void SetImage(Image* image) { m_canvas.SetImage(image); }
    Image* GetImage() const { return m_canvas.GetImage(); }
    bool SetZoom(double zoom) { return m_canvas.SetZoom(zoom); }
    double GetZoom() const { return m_canvas.GetZoom(); }
    void Redraw() override;
    // Asked on a double click on a point; true when the owner changed it.
    void SetEditHandler(std::function<bool(int index)> handler) { m_edit = std::move(handler); }
    // The picture as painted now, for looking at and for tests.
    QImage Grab();

    QSize sizeHint() const override { return {640, 480}; }

    // The notifications of the view, each with the point's index (the build runs no moc,
    // so they are callbacks). Removal comes twice: before the point goes and after.
    std::function<void(int)> onPointMoved;
    std::function<void(int)> onPointRemoved;
    std::function<void(int)> onPointAdded;
    std::function<void(int x, int y)> onCursorMoved;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void PointMoved(int index) override
    {
        if (onPointMoved)
            onPointMoved(index);
    }
    void PointRemoved(int index) override
    {
        if (onPointRemoved)
            onPointRemoved(index);
    }
    void PointAdded(int index) override
    {
        if (onPointAdded)
            onPointAdded(index);
    }
    bool PointEditRequested(int index) override { return m_edit && m_edit(index); }
    void ScrollChanged() override;
    void CaptureMouse(bool capture) override;
    void ModeChanged() override;
    void DrawInto(QImage& image);

    CalibrationCanvas m_canvas;
    std::function<bool(int)> m_edit;
    QImage m_image;
    bool m_syncing = false;
};
