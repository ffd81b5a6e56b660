/*
 * Passes Qt mouse events on to the calibration canvas in whole viewport pixels and shows the
 * canvas's mode as the cursor shape. What a click or drag does is decided in the canvas, which
 * reports back through ModeChanged and the point callbacks.
 */
#include "raster/ui/CCalibrationCtrl.h"

#include <QMouseEvent>

CCalibrationCtrl::CCalibrationCtrl(QWidget* parent) : ZoomedScrollArea(parent)
{
    setObjectName(QStringLiteral("calibrationView"));
    setFrameShape(QFrame::StyledPanel);
    // Without tracking Qt sends moves only while a button is held, and hovering would reach
    // neither the canvas nor onCursorMoved.
    viewport()->setMouseTracking(true);
    setMinimumSize(200, 150);
}

void CCalibrationCtrl::ModeChanged()
{
    switch (m_canvas.GetMode()) {
    case CalibrationCanvas::kPanning:
        viewport()->setCursor(Qt::SizeAllCursor);
        break;
    case CalibrationCanvas::kAdding:
        viewport()->setCursor(Qt::CrossCursor);
        break;
    case CalibrationCanvas::kOverPoint:
        viewport()->setCursor(Qt::PointingHandCursor);
        break;
    default:
        viewport()->unsetCursor();
    }
}

void CCalibrationCtrl::mousePressEvent(QMouseEvent* event)
{
    // Read before setFocus, so the canvas can tell a click that also brought the focus from one in
    // a view that already had it.
    const bool hadFocus = hasFocus();
    if (!hadFocus)
        setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    switch (event->button()) {
    case Qt::LeftButton:
        m_canvas.LeftDown(p.x(), p.y(), hadFocus);
        break;
    case Qt::MiddleButton:
        m_canvas.MiddleDown(p.x(), p.y(), hadFocus);
        break;
    case Qt::RightButton:
        m_canvas.RightDown(hadFocus);
        break;
    default:
        break;
    }
}

void CCalibrationCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_canvas.LeftUp(p.x(), p.y());
    else if (event->button() == Qt::MiddleButton)
        m_canvas.MiddleUp(p.x(), p.y());
}

void CCalibrationCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_canvas.LeftDoubleClick(p.x(), p.y());
}

void CCalibrationCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The canvas handles the move first, so the callback runs with its state already up to date.
    m_canvas.MouseMove(p.x(), p.y());
    if (onCursorMoved)
        onCursorMoved(p.x(), p.y());
}

// Returning false tells Qt that no other widget was found, and the focus stays here.
bool CCalibrationCtrl::focusNextPrevChild(bool next)
{
    // Escape and Tab stay with a drag in progress.
    return m_canvas.IsDragging() ? false : QAbstractScrollArea::focusNextPrevChild(next);
}
