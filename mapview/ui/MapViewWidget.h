// The window of a map view: a widget that paints the view through a memory device context
// and forwards the mouse, the wheel, the keys, timers, the capture, the cursor, tooltips
// and the keyboard's context menu to the Qt-free CMapView, whose IMapViewWindow it is.
// The keys and buttons it sees go into the key-state tracker, where the view reads the
// modifiers.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "mapview/view/CMapView.h"
#include "mapview/view/MapViewWindow.h"
#include "platform/qt/WindowInput.h"

class WindowTimers;

class MapViewWidget : public QWidget, public IMapViewWindow {
public:
    // The view must outlive the widget.
    explicit MapViewWidget(CMapView& view, QWidget* parent = nullptr);
    ~MapViewWidget() override;
    MapViewWidget(const MapViewWidget&) = delete;
    MapViewWidget& operator=(const MapViewWidget&) = delete;

    CMapView& GetView() const { return m_view; }
    // What the last paint showed.
    const QImage& GetImage() const { return m_image; }

    // IMapViewWindow.
    void Invalidate() override { update(); }
    void SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() const override;
    bool GetCursorPos(CPoint& client) const override;
    void SetCursor(CursorId cursor) override;
    CursorId GetCursor() const override { return m_cursor; }
    void RequeryCursor() override { m_view.OnSetCursor(); }
    void SetTimer(unsigned id, unsigned ms) override;
    void KillTimer(unsigned id) override;
    bool HasFocus() const override { return hasFocus(); }
    bool IsVisible() const override { return isVisible(); }
    CPoint ClientToScreen(CPoint point) const override;
    CPoint ScreenToClient(CPoint point) const override;
    std::unique_ptr<CDC> CreateCompatibleDC() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    // The MK_ flags of the buttons and modifiers, after the tracker took them in.
    unsigned Flags(Qt::KeyboardModifiers modifiers);
    CPoint Track(const QPointF& position);

    CMapView& m_view;
    QImage m_image;
    WindowTimers* m_timers;
    WheelInput m_wheel;
    CursorId m_cursor = CursorId::Default;
    QPoint m_lastMouse;
    bool m_mouseSeen = false;
};
