// The calibration view: a large image zoomed and scrolled, with numbered reference points
// that the mouse places, moves and removes. The logic is CalibrationCanvas; this widget
// forwards input to it, paints it through a device context and turns its events into
// signals carrying the point's index.
#pragma once

#include <functional>

#include "raster/calibration/CalibrationCanvas.h"
#include "raster/ui/ZoomedScrollArea.h"

class CCalibrationCtrl : public ZoomedScrollArea<CalibrationCanvas, ICalibrationEvents> {
public:
    using Image = CalibrationImage;

    explicit CCalibrationCtrl(QWidget* parent = nullptr);

    void SetImage(Image* image) { m_canvas.SetImage(image); }
    Image* GetImage() const { return m_canvas.GetImage(); }
    // Asked on a double click on a point; true when the owner changed it.
    void SetEditHandler(std::function<bool(int index)> handler) { m_edit = std::move(handler); }

    QSize sizeHint() const override { return {640, 480}; }

    // The notifications of the view, each with the point's index (the build runs no moc,
    // so they are callbacks). Removal comes twice: before the point goes and after.
    std::function<void(int)> onPointMoved;
    std::function<void(int)> onPointRemoved;
    std::function<void(int)> onPointAdded;
    std::function<void(int x, int y)> onCursorMoved;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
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
    void ModeChanged() override;

    std::function<bool(int)> m_edit;
};
