#include "raster/ui/CCalibrationCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/qt/BitmapDC.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/WindowInput.h"
#include "raster/ui/ZoomedScrollBars.h"

CCalibrationCtrl::CCalibrationCtrl(QWidget* parent) : QAbstractScrollArea(parent), m_canvas(this)
{
    setObjectName(QStringLiteral("calibrationView"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    setMinimumSize(200, 150);
}

CCalibrationCtrl::~CCalibrationCtrl()
{
    if (MouseCapture::Instance().Get() == viewport())
        MouseCapture::Instance().Release();
    m_canvas.SetEvents(nullptr);
}

void CCalibrationCtrl::Redraw()
{
    viewport()->update();
}

void CCalibrationCtrl::ScrollChanged()
{
    SyncScrollBars(*this, m_canvas.View(), m_syncing);
}

void CCalibrationCtrl::CaptureMouse(bool capture)
{
    if (capture)
        MouseCapture::Instance().Set(viewport(), [this] { m_canvas.CaptureLost(); });
    else if (MouseCapture::Instance().Get() == viewport())
        MouseCapture::Instance().Release();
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

void CCalibrationCtrl::DrawInto(QImage& image)
{
    CBitmapDC dc(image.width(), image.height(), nullptr, RGB(255, 255, 255));
    if (!dc.IsValid())
        return;
    m_canvas.Draw(dc, hasFocus());
    if (const QImage* drawn = dc.GetImage())
        image = drawn->copy();
}

QImage CCalibrationCtrl::Grab()
{
    QImage image(viewport()->size(), QImage::Format_RGB32);
    DrawInto(image);
    return image;
}

void CCalibrationCtrl::paintEvent(QPaintEvent*)
{
    const QSize size = viewport()->size();
    if (size.isEmpty())
        return;
    if (m_image.size() != size)
        m_image = QImage(size, QImage::Format_RGB32);
    DrawInto(m_image);
    QPainter painter(viewport());
    painter.drawImage(0, 0, m_image);
}

void CCalibrationCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_canvas.SetClientSize(viewport()->width(), viewport()->height());
    ScrollChanged();
    Redraw();
}

void CCalibrationCtrl::scrollContentsBy(int, int)
{
    if (m_syncing)
        return;
    m_canvas.View().SetScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    Redraw();
}

void CCalibrationCtrl::mousePressEvent(QMouseEvent* event)
{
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
    m_canvas.MouseMove(p.x(), p.y());
    if (onCursorMoved)
        onCursorMoved(p.x(), p.y());
}

void CCalibrationCtrl::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_canvas.Wheel(event->angleDelta().y(), p.x(), p.y(), event->buttons() & Qt::MiddleButton);
    event->accept();
}

void CCalibrationCtrl::keyPressEvent(QKeyEvent* event)
{
    const uint16_t vk = VirtualKeyFromQt(event->key(), event->modifiers());
    if (!m_canvas.KeyDown(vk, event->modifiers() & Qt::ControlModifier,
                          event->modifiers() & Qt::ShiftModifier))
        QAbstractScrollArea::keyPressEvent(event);
}

void CCalibrationCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    Redraw();
}

void CCalibrationCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    Redraw();
}

bool CCalibrationCtrl::focusNextPrevChild(bool next)
{
    // Escape and Tab stay with a drag in progress.
    return m_canvas.IsDragging() ? false : QAbstractScrollArea::focusNextPrevChild(next);
}
