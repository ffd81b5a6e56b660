/*
 * Connects a WorldMapModel to Qt: input events become model calls, and a repaint follows where the
 * model reports a change. A left or middle press starts a drag in the model and takes the mouse
 * capture, moves feed DragTo, and the release of the same button ends it. EndDrag passes a
 * proposed map to the owner's notice and leaves the selection alone. Painting and Grab both go
 * through the model's Draw.
 */
#include "views/controls/CWorldMapCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "mapview/view/MemoryDC.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/QtKeys.h"

CWorldMapCtrl::CWorldMapCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background first, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events then arrive only while a button is held, which is when DragTo has work.
    setMouseTracking(false);
}

CWorldMapCtrl::~CWorldMapCtrl()
{
    // The capture holds a callback into this object, so it must not outlast it.
    if (MouseCapture::Instance().Get() == this)
        MouseCapture::Instance().Release();
}

void CWorldMapCtrl::AddOutline(Top50Map* map)
{
    if (m_model.AddOutline(map))
        update();
}

bool CWorldMapCtrl::RemoveOutline(Top50Map* map)
{
    if (!m_model.RemoveOutline(map))
        return false;
    update();
    return true;
}

void CWorldMapCtrl::SetSelection(Top50Map* map)
{
    if (m_model.SetSelection(map))
        update();
}

bool CWorldMapCtrl::SetProjection(const wchar_t* definition, double lonMin, double lonMax, double latMin,
                                  double latMax)
{
    const bool ok = m_model.GetMapServer().SetProjection(definition, lonMin, lonMax, latMin, latMax);
    if (ok)
        update();
    return ok;
}

void CWorldMapCtrl::SetShowShorelines(bool show)
{
    m_model.GetMapServer().SetShowOutlines(show);
    update();
}

void CWorldMapCtrl::SetShowGraticule(bool show)
{
    m_model.GetMapServer().SetShowGraticule(show);
    update();
}

void CWorldMapCtrl::ZoomToFit()
{
    m_model.GetMapServer().FitToOutlines();
    update();
}

bool CWorldMapCtrl::ScrollBy(int dx, int dy)
{
    const bool ok = m_model.ScrollBy(dx, dy);
    if (ok)
        update();
    return ok;
}

bool CWorldMapCtrl::ZoomSteps(int steps, const CPoint* clientAnchor)
{
    return m_model.ZoomSteps(steps, clientAnchor);
}

QImage CWorldMapCtrl::Grab()
{
    CBitmapDC dc(width(), height(), nullptr, RGB(255, 255, 255));
    if (!dc.IsValid())
        return {};
    m_model.Draw(&dc, hasFocus());
    // The image belongs to the bitmap context, which ends with this method, so the caller gets a
    // deep copy.
    const QImage* drawn = dc.GetImage();
    return drawn ? drawn->copy() : QImage();
}

void CWorldMapCtrl::paintEvent(QPaintEvent*)
{
    CPaintDC paint(this, m_image);
    // Declared after `paint`, the buffer is destroyed first, while its target still exists.
    CMemoryDC buffer(&paint);
    m_model.Draw(&buffer, hasFocus());
}

void CWorldMapCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const CRect client(0, 0, width(), height());
    // No update() is needed here, as Qt repaints a widget after a resize.
    m_model.GetMapServer().SetClientRect(&client);
}

void CWorldMapCtrl::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const uint16_t key = VirtualKeyFromQt(event->key(), mods);
    if (m_model.KeyDown(key, mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier)))
        update();
    QWidget::keyPressEvent(event);
}

void CWorldMapCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton ||
        event->button() == Qt::RightButton) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
    }
    // A second button pressed during a drag starts nothing, so one drag runs at a time. The right
    // button only takes the focus.
    if (event->button() == Qt::LeftButton && !m_model.IsDragging())
        BeginDrag(p.x(), p.y(), WorldMapModel::DragMode::Select);
    else if (event->button() == Qt::MiddleButton && !m_model.IsDragging())
        BeginDrag(p.x(), p.y(), WorldMapModel::DragMode::Pan);
    event->accept();
}

void CWorldMapCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_model.IsDragging())
        return;
    // Only the button that began the drag ends it: letting go of the left one while the middle one
    // pans changes nothing.
    if (event->button() == Qt::LeftButton && m_model.GetMode() == WorldMapModel::DragMode::Select)
        EndDrag();
    else if (event->button() == Qt::MiddleButton && m_model.GetMode() == WorldMapModel::DragMode::Pan)
        EndDrag();
}

void CWorldMapCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_model.DragTo(p.x(), p.y()))
        update();
}

void CWorldMapCtrl::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Turning the wheel while it is pressed for a pan would zoom under the drag.
    if (event->buttons().testFlag(Qt::MiddleButton))
        return;
    const WheelInput::Delta delta = m_wheel.Add(*event);
    if (!delta.vertical)
        return;
    const QPoint p = event->position().toPoint();
    if (m_model.Wheel(delta.vertical, CPoint(p.x(), p.y())))
        update();
}

void CWorldMapCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CWorldMapCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool CWorldMapCtrl::event(QEvent* event)
{
    // Arrows and Tab-free keys belong to the map, as a dialog's child that wants every key.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Plus:
        case Qt::Key_Minus:
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // running a shortcut bound to it.
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void CWorldMapCtrl::BeginDrag(int x, int y, WorldMapModel::DragMode mode)
{
    m_model.BeginDrag(x, y, mode);
    // RefreshCursor reads the drag mode from the model, so the model's drag has to begin first.
    RefreshCursor();
    MouseCapture::Instance().Set(this, [this] { CancelDrag(); });
}

void CWorldMapCtrl::EndDrag()
{
    // Read before the model ends the drag, so the notice gets the selection as it stood until
    // then.
    Top50Map* present = m_model.GetSelection();
    Top50Map* proposed = nullptr;
    bool propose = false;
    m_model.EndDrag(&proposed, &propose);
    if (MouseCapture::Instance().Get() == this)
        MouseCapture::Instance().Release();
    RefreshCursor();
    update();
    // The notice comes last, with drag, capture and cursor already settled, because the owner may
    // call SetSelection or other methods from it.
    if (propose && m_notify)
        m_notify(present, proposed);
}

void CWorldMapCtrl::CancelDrag()
{
    // Ends a drag without any proposal; this is also the callback the capture was given.
    if (!m_model.CancelDrag())
        return;
    if (MouseCapture::Instance().Get() == this)
        MouseCapture::Instance().Release();
    RefreshCursor();
    update();
}

void CWorldMapCtrl::RefreshCursor()
{
    const bool pan = m_model.IsDragging() && m_model.GetMode() == WorldMapModel::DragMode::Pan;
    setCursor(pan ? QCursor(Qt::SizeAllCursor) : QCursor(Qt::ArrowCursor));
}
