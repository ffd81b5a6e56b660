/*
 * Passes Qt events on to a CMapView and serves that view as its window, with capture, cursor,
 * timers and coordinates. Mouse handlers record the position with Track, bring the shared key
 * state up to date where a button changed, build the MK_ flags from it with Flags, and then call
 * the view. Key handlers feed the same key state, which is reset when the focus leaves. The view
 * is held by reference and must outlive the widget, whose destructor still calls it.
 */
#include "mapview/ui/MapViewWidget.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "mapview/view/MemoryDC.h"
#include "platform/Accel.h"
#include "platform/gui/KeyState.h"
#include "platform/qt/HeldKeys.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowTimers.h"

namespace {

// 0 means a button the key state does not follow; the callers then skip the tracker.
uint16_t ButtonKey(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return VK_LBUTTON;
    case Qt::RightButton:
        return VK_RBUTTON;
    case Qt::MiddleButton:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

} // namespace

MapViewWidget::MapViewWidget(CMapView& view, QWidget* parent)
    : QWidget(parent), m_view(view),
      m_timers(new WindowTimers([this](unsigned id) { m_view.OnTimer(id); }, this))
{
    // Without tracking, Qt sends moves only while a button is down, and the view could not follow
    // a hovering pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so painting has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
    // Comes last, so the view is handed a widget whose timers and attributes are already set up.
    m_view.SetWindow(this);
}

MapViewWidget::~MapViewWidget()
{
    // The capture's callback uses this widget and must not outlast it; a capture held by another
    // window is left alone.
    if (MouseCapture::Instance().Get() == this)
        MouseCapture::Instance().Release();
    m_view.SetWindow(nullptr);
}

void MapViewWidget::SetCapture()
{
    MouseCapture::Instance().Set(this, [this] { m_view.OnCaptureLost(); });
}

void MapViewWidget::ReleaseCapture()
{
    if (MouseCapture::Instance().Get() == this)
        MouseCapture::Instance().Release();
}

bool MapViewWidget::HasCapture() const
{
    return MouseCapture::Instance().Get() == this;
}

bool MapViewWidget::GetCursorPos(CPoint& client) const
{
    // The last mouse event's place; before any, where the pointer is.
    const QPoint p = m_mouseSeen ? m_lastMouse : mapFromGlobal(QCursor::pos());
    client = CPoint(p.x(), p.y());
    return true;
}

void MapViewWidget::SetCursor(CursorId cursor)
{
    // The view is asked for its cursor on every mouse move, so an unchanged one is skipped. Qt
    // sets WA_SetCursor in setCursor, so the first call gets through even when the cursor equals
    // the initial m_cursor.
    if (cursor == m_cursor && testAttribute(Qt::WA_SetCursor))
        return;
    m_cursor = cursor;
    setCursor(CursorFor(cursor));
}

void MapViewWidget::SetTimer(unsigned id, unsigned ms)
{
    m_timers->SetTimer(id, ms);
}

void MapViewWidget::KillTimer(unsigned id)
{
    m_timers->KillTimer(id);
}

CPoint MapViewWidget::ClientToScreen(CPoint point) const
{
    const QPoint p = mapToGlobal(QPoint(point.x, point.y));
    return CPoint(p.x(), p.y());
}

CPoint MapViewWidget::ScreenToClient(CPoint point) const
{
    const QPoint p = mapFromGlobal(QPoint(point.x, point.y));
    return CPoint(p.x(), p.y());
}

// Works outside a paint event by borrowing a 1 x 1 image as the model; the returned context
// outlives both locals.
std::unique_ptr<CDC> MapViewWidget::CreateCompatibleDC() const
{
    QImage surface(1, 1, QImage::Format_RGB32);
    CQtDC window(&surface);
    return window.CreateCompatibleDC();
}

// Also writes the modifiers into the shared key state, which the key handlers call it for. Buttons
// are read from that state and not from the event, so KeyDown or KeyUp has to come first.
unsigned MapViewWidget::Flags(Qt::KeyboardModifiers modifiers)
{
    KeyStateTracker& keys = GetKeyStateTracker();
    keys.SetModifiers(modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier,
                      modifiers & Qt::AltModifier);
    unsigned flags = 0;
    if (keys.IsDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (keys.IsDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (keys.IsDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

CPoint MapViewWidget::Track(const QPointF& position)
{
    m_lastMouse = position.toPoint();
    m_mouseSeen = true;
    return CPoint(m_lastMouse.x(), m_lastMouse.y());
}

bool MapViewWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab selects items here; it does not move the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Handled before QWidget::event, which would use the key to move the focus.
            keyPressEvent(key);
            return true;
        }
        break;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        std::wstring text;
        // An empty text counts as no tooltip and hides one still showing from another place.
        if (m_view.GetTooltipText(CPoint(help->pos().x(), help->pos().y()), text) && !text.empty()) {
            QToolTip::showText(help->globalPos(), ToQString(text), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void MapViewWidget::paintEvent(QPaintEvent*)
{
    CPaintDC paint(this, m_image);
    // Declared after the paint context it draws to, so it is destroyed first, while that context
    // still exists.
    CMemoryDC buffer(&paint);
    m_view.OnDraw(buffer);
}

void MapViewWidget::resizeEvent(QResizeEvent*)
{
    m_view.OnSize(width(), height());
}

void MapViewWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const CPoint point = Track(event->position());
    if (const uint16_t key = ButtonKey(event->button()))
        GetKeyStateTracker().KeyDown(key);
    const unsigned flags = Flags(event->modifiers());
    switch (event->button()) {
    case Qt::LeftButton:
        m_view.OnLButtonDown(flags, point);
        break;
    case Qt::MiddleButton:
        m_view.OnMButtonDown(flags, point);
        break;
    case Qt::RightButton:
        m_view.OnRButtonDown(flags, point);
        break;
    default:
        break;
    }
}

void MapViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const CPoint point = Track(event->position());
    if (const uint16_t key = ButtonKey(event->button()))
        GetKeyStateTracker().KeyUp(key);
    const unsigned flags = Flags(event->modifiers());
    switch (event->button()) {
    case Qt::LeftButton:
        m_view.OnLButtonUp(flags, point);
        break;
    case Qt::MiddleButton:
        m_view.OnMButtonUp(flags, point);
        break;
    case Qt::RightButton:
        m_view.OnRButtonUp(flags, point);
        break;
    default:
        break;
    }
}

// Qt sends this event in place of the second press, so the button has to be recorded as down here
// as well.
void MapViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const CPoint point = Track(event->position());
    if (const uint16_t key = ButtonKey(event->button()))
        GetKeyStateTracker().KeyDown(key);
    const unsigned flags = Flags(event->modifiers());
    switch (event->button()) {
    case Qt::LeftButton:
        m_view.OnLButtonDblClk(flags, point);
        break;
    case Qt::RightButton:
        m_view.OnRButtonDblClk(flags, point);
        break;
    case Qt::MiddleButton:
        // The middle button has no double click of its own: a second press.
        m_view.OnMButtonDown(flags, point);
        break;
    default:
        break;
    }
}

void MapViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    const CPoint point = Track(event->position());
    m_view.OnMouseMove(Flags(event->modifiers()), point);
    // Follows the move, so the cursor fits what the view made of the new position.
    m_view.OnSetCursor();
}

void MapViewWidget::wheelEvent(QWheelEvent* event)
{
    const CPoint point = Track(event->position());
    const unsigned flags = Flags(event->modifiers());
    // A turn too small to yield a delta gives 0, and the view is then not called.
    const WheelInput::Delta delta = m_wheel.Add(*event);
    if (delta.vertical)
        m_view.OnMouseWheel(flags, delta.vertical, point);
    if (delta.horizontal)
        m_view.OnMouseHWheel(flags, delta.horizontal, point);
    // Accepted even without a delta, so the parent widget does not act on the same turn.
    event->accept();
}

void MapViewWidget::keyPressEvent(QKeyEvent* event)
{
    const uint16_t key = VirtualKeyFromQt(event->key(), event->modifiers());
    // Called for its effect on the key state. After KeyDown it could clear a modifier key just
    // pressed that the event does not show yet.
    Flags(event->modifiers());
    GetKeyStateTracker().KeyDown(key);
    // A key the view does not use is ignored, which lets Qt offer it to the parent widget.
    if (!m_view.OnKeyDown(key, HeldKeys::Instance().IsRepeat(*event)))
        event->ignore();
}

void MapViewWidget::keyReleaseEvent(QKeyEvent* event)
{
    const uint16_t key = VirtualKeyFromQt(event->key(), event->modifiers());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // A key held down comes as releases and presses: only the release of a key let go acts.
    HeldKeys::Instance().AfterRelease(*event, this, [this, key, modifiers] {
        // The event's modifiers may still hold the key that was let go.
        Flags(modifiers);
        GetKeyStateTracker().KeyUp(key);
        m_view.OnKeyUp(key);
    });
}

void MapViewWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click opens the menu through the mouse modes (a short click in select mode);
    // only the keyboard's menu key comes this way.
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    const POINT point = ContextMenuPoint(*event);
    m_view.OnContextMenu(CPoint(point.x, point.y));
}

void MapViewWidget::focusInEvent(QFocusEvent*)
{
    m_view.OnFocusChanged();
}

void MapViewWidget::focusOutEvent(QFocusEvent*)
{
    // Releases of keys and buttons go elsewhere now.
    GetKeyStateTracker().Reset();
    // Called after the reset, so the view finds no key or button held.
    m_view.OnFocusChanged();
}

void MapViewWidget::enterEvent(QEnterEvent* event)
{
    // Records the entry point before the view picks a cursor, as GetCursorPos answers from it.
    Track(event->position());
    m_view.OnSetCursor();
}
