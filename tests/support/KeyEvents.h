// Key events as the window system sends them: to the widget with the focus, stamped with
// their time in milliseconds. X sends a key held down as release/press pairs, each pair with
// one time, and Qt does not always flag them as repeats.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace lvtest {

inline void SendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, quint64 time)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent event(type, key, modifiers);
    event.setTimestamp(time);
    QApplication::sendEvent(focus, &event);
}

} // namespace lvtest
