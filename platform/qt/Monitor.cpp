/*
 * Finds the screen that a rectangle or window belongs to, and brings windows that lie off all
 * screens back into view. Rectangles come in as RECT, are turned into QRect for Qt's geometry
 * tests, and go back out as RECT. FitWindowToMonitor ties the rest together: it measures the
 * frame, leaves the window alone if a screen shows part of it, and otherwise centres it on the
 * work area of an anchor window or of the primary screen.
 */
#include "platform/qt/Monitor.h"

#include <algorithm>
#include <climits>

#include <QGuiApplication>
#include <QApplication>
#include <QMainWindow>
#include <QScreen>

namespace {

RECT FromQRect(const QRect& r)
{
    // QRect::right() is x + width - 1, while RECT's right edge is exclusive, so the edge is built
    // from the width: x 10 and width 5 give 15.
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

MonitorInfo InfoOf(const QScreen* screen)
{
    return {FromQRect(screen->geometry()), FromQRect(screen->availableGeometry())};
}

// Squared distance between two rectangles; 0 when they touch or overlap.
long long Distance2(const QRect& a, const QRect& b)
{
    // At most one of the two differences is positive, so this is the horizontal gap, or 0 when the
    // columns overlap. With a ending at 99 and b starting at 150, dx is 51, and with dy 0 the
    // result is 2601.
    long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

QWidget* MainWindow()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

} // namespace

bool MonitorFromRect(const RECT& rect, MonitorInfo& info)
{
    QRect r = ToQRect(rect);
    const QScreen* best = nullptr;
    long long bestArea = -1;
    long long bestDistance = LLONG_MAX;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        QRect overlap = screen->geometry().intersected(r);
        long long area = overlap.isEmpty() ? 0 : 1LL * overlap.width() * overlap.height();
        long long distance = Distance2(screen->geometry(), r);
        // Starting bestArea at -1 lets the first screen win even with no overlap. Distance decides
        // only while no overlap has been found, and equal areas keep the earlier screen.
        if (area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance)) {
            best = screen;
            bestArea = area;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    info = InfoOf(best);
    return true;
}

bool MonitorFromWindow(QWidget* window, MonitorInfo& info)
{
    if (!window)
        return false;
    if (const QScreen* screen = window->window()->screen()) {
        info = InfoOf(screen);
        return true;
    }
    return MonitorFromRect(WindowRect(window), info);
}

bool IsRectOnAnyMonitor(const RECT& rect)
{
    QRect r = ToQRect(rect);
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&r](const QScreen* s) { return s->geometry().intersects(r); });
}

RECT FitRectToWorkArea(const RECT& rect, const RECT& workArea)
{
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    int32_t left = workArea.left + (workArea.right - workArea.left - width) / 2;
    int32_t top = workArea.top + (workArea.bottom - workArea.top - height) / 2;
    // The max comes last, so an oversized rectangle keeps its top-left corner visible: width 1200
    // on 0..1000 is centred at -100, pulled to -200 by the min, then set to 0.
    left = std::max(workArea.left, std::min(left, workArea.right - width));
    top = std::max(workArea.top, std::min(top, workArea.bottom - height));
    return {left, top, left + width, top + height};
}

void FitWindowToMonitor(QWidget* widget)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
    RECT rect = WindowRect(window);
    if (IsRectOnAnyMonitor(rect))
        return;
    QWidget* anchor = window->parentWidget();
    if (!anchor)
        anchor = MainWindow();
    MonitorInfo info;
    // A main window that is itself off screen cannot be its own anchor, so it goes to the primary
    // screen.
    if (anchor && anchor != window) {
        if (!MonitorFromWindow(anchor, info))
            return;
    } else if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        info = InfoOf(primary);
    } else {
        return;
    }
    RECT fitted = FitRectToWorkArea(rect, info.workArea);
    window->move(fitted.left, fitted.top);
}

RECT WindowRect(QWidget* window)
{
    return FromQRect(window->window()->frameGeometry());
}
