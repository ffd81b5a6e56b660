// The scroll area under the calibration and tile views: it owns their canvas, keeps the
// scroll bars in step with its zoomed geometry (in pixels: Qt's bars take int ranges, so no
// 16-bit mapping is needed), paints it through a device context and forwards the wheel,
// keys, focus and size. The mouse buttons differ per view and stay with the views.
#pragma once

#include <cstdint>

#include <QAbstractScrollArea>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/qt/BitmapDC.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/WindowInput.h"
#include "raster/ZoomedCanvas.h"

// `CanvasT` is a ZoomedCanvas with Draw(dc, focused) and SetEvents(EventsT*), and takes an
// `EventsT*` on construction.
template <class CanvasT, class EventsT>
class ZoomedScrollArea : public QAbstractScrollArea, protected EventsT {
public:
    CanvasT& Canvas() { return m_canvas; }
    bool SetZoom(double zoom) { return m_canvas.SetZoom(zoom); }
    double GetZoom() const { return m_canvas.GetZoom(); }
    void Redraw() override { viewport()->update(); }
    // The picture as painted now, for looking at and for tests.
    QImage Grab()
    {
        QImage image(viewport()->size(), QImage::Format_RGB32);
        DrawInto(image);
        return image;
    }

protected:
    explicit ZoomedScrollArea(QWidget* parent) : QAbstractScrollArea(parent), m_canvas(this)
    {
        setFocusPolicy(Qt::StrongFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    ~ZoomedScrollArea() override
    {
        if (MouseCapture::Instance().Get() == viewport())
            MouseCapture::Instance().Release();
        m_canvas.SetEvents(nullptr);
    }

    void ScrollChanged() override
    {
        if (m_syncing)
            return;
        m_syncing = true;
        const ZoomedCanvas& view = m_canvas;
        QScrollBar* h = horizontalScrollBar();
        QScrollBar* v = verticalScrollBar();
        h->setRange(0, view.MaxScrollX());
        h->setPageStep(view.GetClientRect().Width());
        h->setSingleStep(1);
        h->setValue(view.GetScrollX());
        v->setRange(0, view.MaxScrollY());
        v->setPageStep(view.GetClientRect().Height());
        v->setSingleStep(1);
        v->setValue(view.GetScrollY());
        m_syncing = false;
    }
    void CaptureMouse(bool capture) override
    {
        if (capture)
            MouseCapture::Instance().Set(viewport(), [this] { m_canvas.CancelDrag(); });
        else if (MouseCapture::Instance().Get() == viewport())
            MouseCapture::Instance().Release();
    }

    void paintEvent(QPaintEvent*) override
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
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        m_canvas.SetClientSize(viewport()->width(), viewport()->height());
        ScrollChanged();
        Redraw();
    }
    void scrollContentsBy(int, int) override
    {
        if (m_syncing)
            return;
        m_canvas.SetScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
        Redraw();
    }
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        m_canvas.Wheel(event->angleDelta().y(), p.x(), p.y(), event->buttons() & Qt::MiddleButton);
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const std::uint16_t vk = VirtualKeyFromQt(event->key(), event->modifiers());
        if (!m_canvas.KeyDown(vk, event->modifiers() & Qt::ControlModifier,
                              event->modifiers() & Qt::ShiftModifier))
            QAbstractScrollArea::keyPressEvent(event);
    }
    // The focus rectangle comes and goes with the focus.
    void focusInEvent(QFocusEvent* event) override
    {
        QAbstractScrollArea::focusInEvent(event);
        Redraw();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QAbstractScrollArea::focusOutEvent(event);
        Redraw();
    }

    CanvasT m_canvas;

private:
    void DrawInto(QImage& image)
    {
        CBitmapDC dc(image.width(), image.height(), nullptr, RGB(255, 255, 255));
        if (!dc.IsValid())
            return;
        m_canvas.Draw(dc, hasFocus());
        if (const QImage* drawn = dc.GetImage())
            image = drawn->copy();
    }

    QImage m_image;
    bool m_syncing = false;
};
