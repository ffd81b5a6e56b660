// Mouse and keyboard input of windows in the shapes the map view and the panes expect:
// mouse capture with a notice when it is lost, wheel deltas in 120 units, the point of a
// context menu (-1, -1 when opened from the keyboard), and the cursors.
#pragma once

#include <functional>

#include <QContextMenuEvent>
#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include "platform/gui/Cursors.h"
#include "platform/gui/WheelDelta.h"
#include "platform/gui/WindowTypes.h"

// The window holding the mouse: it keeps getting the mouse's moves and its releases
// outside it. The capture ends by Release, or is lost (the callback runs) when the window
// is hidden, loses the activation or is blocked by a modal window.
class MouseCapture : public QObject {
public:
    static MouseCapture& Instance();

    void Set(QWidget* window, std::function<void()> lost);
    // Ends the capture without calling its lost callback.
    void Release();
    QWidget* Get() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Lose();

    QPointer<QWidget> m_window;
    std::function<void()> m_lost;
};

// The wheel of one window: vertical and horizontal deltas, each a multiple of 120.
class WheelInput {
public:
    struct Delta {
        int vertical = 0;   // positive: away from the user
        int horizontal = 0; // positive: to the right
    };
    Delta Add(const QWheelEvent& event);

private:
    WheelDelta m_vertical;
    WheelDelta m_horizontal;
};

// The screen point of a context-menu request; (-1, -1) when it came from the keyboard.
POINT ContextMenuPoint(const QContextMenuEvent& event);

// A drawn cursor; the arrow for CursorId::Default.
QCursor CursorFor(CursorId id);
// The cursor as a picture (32 x 32), for looking at it.
QPixmap CursorPixmap(CursorId id);
// Asks for the cursor shape again at the mouse's place (after a mode change).
void RequeryCursor(QWidget* window);
