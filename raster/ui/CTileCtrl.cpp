#include "raster/ui/CTileCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/qt/BitmapDC.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/WindowInput.h"
#include "raster/ui/ZoomedScrollBars.h"

CTileCtrl::CTileCtrl(QWidget* parent) : QAbstractScrollArea(parent), m_canvas(this)
{
    setObjectName(QStringLiteral("tileCtrl"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
}

CTileCtrl::~CTileCtrl()
{
    if (MouseCapture::Instance().Get() == viewport())
        MouseCapture::Instance().Release();
    m_canvas.SetEvents(nullptr);
}

void CTileCtrl::Redraw()
{
    viewport()->update();
}

void CTileCtrl::ScrollChanged()
{
    SyncScrollBars(*this, m_canvas.View(), m_syncing);
}

void CTileCtrl::CaptureMouse(bool capture)
{
    if (capture)
        MouseCapture::Instance().Set(viewport(), [this] { m_canvas.CancelDrag(); });
    else if (MouseCapture::Instance().Get() == viewport())
        MouseCapture::Instance().Release();
}

void CTileCtrl::ModeChanged()
{
    if (m_canvas.GetMode() == TileCanvas::kPanning)
        viewport()->setCursor(Qt::SizeAllCursor);
    else
        viewport()->unsetCursor();
}

void CTileCtrl::DrawInto(QImage& image)
{
    CBitmapDC dc(image.width(), image.height(), nullptr, RGB(255, 255, 255));
    if (!dc.IsValid())
        return;
    m_canvas.Draw(dc, hasFocus());
    if (const QImage* drawn = dc.GetImage())
        image = drawn->copy();
}

QImage CTileCtrl::Grab()
{
    QImage image(viewport()->size(), QImage::Format_RGB32);
    DrawInto(image);
    return image;
}

void CTileCtrl::paintEvent(QPaintEvent*)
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

void CTileCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_canvas.SetClientSize(viewport()->width(), viewport()->height());
    ScrollChanged();
    Redraw();
}

void CTileCtrl::scrollContentsBy(int, int)
{
    if (m_syncing)
        return;
    m_canvas.View().SetScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    Redraw();
}

void CTileCtrl::mousePressEvent(QMouseEvent* event)
{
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

void CTileCtrl::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_canvas.Wheel(event->angleDelta().y(), p.x(), p.y(), event->buttons() & Qt::MiddleButton);
    event->accept();
}

void CTileCtrl::keyPressEvent(QKeyEvent* event)
{
    const uint16_t vk = VirtualKeyFromQt(event->key(), event->modifiers());
    if (!m_canvas.KeyDown(vk, event->modifiers() & Qt::ControlModifier,
                          event->modifiers() & Qt::ShiftModifier))
        QAbstractScrollArea::keyPressEvent(event);
}

void CTileCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    Redraw();
}

void CTileCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    Redraw();
}
