/*
 * Passes mouse input in viewport pixels to the canvas, which holds the panning logic, and shows
 * the move cursor while the canvas is in panning mode.
 */
#include "raster/ui/CTileCtrl.h"

#include <QMouseEvent>

CTileCtrl::CTileCtrl(QWidget* parent) : ZoomedScrollArea(parent)
{
    setObjectName(QStringLiteral("tileCtrl"));
    setMinimumSize(160, 120);
}

void CTileCtrl::ModeChanged()
{
    if (m_canvas.GetMode() == TileCanvas::kPanning)
        viewport()->setCursor(Qt::SizeAllCursor);
    else
        viewport()->unsetCursor();
}

void CTileCtrl::mousePressEvent(QMouseEvent* event)
{
    // Read before setFocus(), which would make it true; the canvas is thus told whether the view
    // had the focus before this click.
    const bool hadFocus = hasFocus();
    if (!hadFocus)
        setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::MiddleButton)
        m_canvas.MiddleDown(p.x(), p.y(), hadFocus);
    else if (event->button() == Qt::RightButton)
        m_canvas.RightDown(hadFocus);
}

void CTileCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_canvas.LeftUp();
    else if (event->button() == Qt::MiddleButton)
        m_canvas.MiddleUp();
}

void CTileCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_canvas.MouseMove(p.x(), p.y());
}
