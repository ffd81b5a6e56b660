// A box to draw a mouse stroke in: shows the raw points and the stroke cut into equal
// pieces, or the path of a direction list, and tells its owner when a stroke ends.
#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QWidget>

#include "platform/gui/Gdi.h"

class CDC;

class CMouseGestureCtrl : public QWidget {
public:
    // The code told when a stroke ends.
    static constexpr int kStrokeEnded = -108;

    explicit CMouseGestureCtrl(QWidget* parent = nullptr);

    virtual void Draw(CDC& dc);
    virtual void BeginStroke(CPoint point);
    virtual void AddPoint(CPoint point);
    virtual void EndStroke(CPoint point);
    virtual void StopRecording();
    virtual void NotifyOwner(int code);
    virtual void ComputeDirections();
    virtual void BuildPath();
    void SetDirections(const std::vector<double>& directions);

    void SetRightButtonMode(bool on) { m_rightButtonMode = on; }
    bool IsRightButtonMode() const { return m_rightButtonMode; }
    bool IsRecording() const { return m_recording; }
    const std::vector<double>& GetDirections() const { return m_directions; }
    const std::vector<CPoint>& GetRawPoints() const { return m_raw; }
    const std::vector<CPoint>& GetDisplayPoints() const { return m_display; }

    // The owner's handler of the notifications (the stroke's end).
    std::function<void(int code)> onNotify;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_recording = false;
    int m_points = 16;
    std::vector<CPoint> m_raw;
    std::vector<CPoint> m_display;
    std::vector<double> m_directions;
    bool m_rightButtonMode = false;
    bool m_showRaw = false;
    bool m_showResampled = false;
    bool m_showPath = false;
    QImage m_image;
};
