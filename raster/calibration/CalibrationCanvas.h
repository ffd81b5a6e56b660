// The calibration view without its window: an image at a zoom with scroll offsets, the
// numbered reference points on it, the mouse modes and drags that place, move and remove
// them, and the drawing. The widget forwards its input here and hears back through
// ICalibrationEvents.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/DC.h"
#include "raster/calibration/CalibrationImage.h"
#include "raster/calibration/CalibrationPoint.h"
#include "raster/ZoomedCanvas.h"

class ICalibrationEvents : public IZoomedCanvasEvents {
public:
    virtual void PointMoved(int /*index*/) {}
    // Sent before the point is removed and again after.
    virtual void PointRemoved(int /*index*/) {}
    virtual void PointAdded(int /*index*/) {}
    // True when the owner changed the point, so the view redraws.
    virtual bool PointEditRequested(int /*index*/) { return false; }

protected:
    virtual ~ICalibrationEvents() = default;
};

class CalibrationCanvas : public ZoomedCanvas {
public:
    enum Mode : int { kIdle = kModeIdle, kPanning = kModePanning, kAdding = 2, kOverPoint = 3 };
    static constexpr int kHitRadius = 10;
    static constexpr int kDragThreshold = 3;

    explicit CalibrationCanvas(ICalibrationEvents* events = nullptr) : ZoomedCanvas(events), m_events(events)
    {
    }
    void SetEvents(ICalibrationEvents* events)
    {
        m_events = events;
        ZoomedCanvas::SetEvents(events);
    }

    // Not owned. Zoom 1, offsets 0, mode idle, no points.
    void SetImage(CalibrationImage* image);
    CalibrationImage* GetImage() const { return m_image; }

    int AddPoint(const CalibrationPoint& point);
    int AddPoint(POINT at);
    bool RemovePoint(int index);
    bool SetPoint(const CalibrationPoint& point, int index);
    CalibrationPoint* GetPointPtr(int index);
    const CalibrationPoint* GetPointPtr(int index) const;
    bool GetPoint(CalibrationPoint& point, int index) const;
    bool IsGeoreferenced(int index) const;
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    int GetGeoreferencedCount() const { return m_georeferenced; }
    void RemoveAllPoints();
    void RemoveUnreferencedPoints();
    void ClearSequenceNumbers();

    // The nearest point within kHitRadius client pixels; on a tie the earlier one.
    int HitTest(int x, int y) const;

    Mode GetMode() const { return static_cast<Mode>(CurrentMode()); }

    // Input in client pixels. `hadFocus`: a press on an unfocused view only focuses it.
    // The wheel, keys, middle and right buttons are ZoomedCanvas's.
    void MouseMove(int x, int y);
    void LeftDown(int x, int y, bool hadFocus);
    void LeftUp(int x, int y);
    void LeftDoubleClick(int x, int y);
    void MiddleUp(int x, int y);
    // Adds, moves or removes the dragged point; other drags only end.
    void EndDrag(int x, int y);

    void Draw(CDC& dc, bool focused);
    // The label box of a marker at (cx, cy) with text of `text` size, flipped to the left
    // or above when there is no room to the right or below.
    static CRect LabelBox(const CRect& client, int cx, int cy, CSize text);
    static std::wstring LabelText(const CalibrationPoint& point, int number);

    int IndexOf(const CalibrationPoint* point) const;

protected:
    void DragUpdate(int x, int y) override;

private:
    void UpdateMode(int x, int y);
    void DrawPoint(CDC& dc, const CalibrationPoint& point, int number);
    const CalibrationPoint& Shown(std::size_t index) const;

    ICalibrationEvents* m_events;
    CalibrationImage* m_image = nullptr;
    std::vector<std::unique_ptr<CalibrationPoint>> m_points;
    int m_georeferenced = 0;

    bool m_leftThreshold = false;
    CalibrationPoint* m_moved = nullptr;
    CalibrationPoint m_dragCopy;
};
