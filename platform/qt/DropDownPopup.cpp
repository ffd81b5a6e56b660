/*
 * Builds the pop-up, places it on a screen and closes it again. The focus goes to the list, so the
 * list's keys are filtered here: Enter goes to the subclass through Commit, Escape closes. Escape
 * and lost activation both end in close(), and closeEvent then runs the hook.
 */
#include "platform/qt/DropDownPopup.h"

#include <algorithm>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/qt/Monitor.h"

DropDownPopup::DropDownPopup(QWidget* parent, int width, int height)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_list(new QListWidget(this)),
      m_caption(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_caption);
    resize(width, height);
}

DropDownPopup::~DropDownPopup()
{
    // Deleted by its owner without closing: the owner knows.
    m_closeHook = nullptr;
}

RECT DropDownPopup::Place(const RECT& window, int x, int y, const RECT& workArea)
{
    const int width = std::min(window.right - window.left, workArea.right - workArea.left);
    const int height = std::min(window.bottom - window.top, workArea.bottom - workArea.top);
    int left = x, top = y;
    // The size is already cut to the work area, so moving the window back from the right edge
    // cannot push it past the left one. With a work area from 0 to 1000, a window 300 wide asked
    // for at 900 would end at 1200, so left becomes 700.
    if (left < workArea.left)
        left = workArea.left;
    else if (left + width > workArea.right)
        left = workArea.right - width;
    if (top < workArea.top)
        top = workArea.top;
    else if (top + height > workArea.bottom)
        top = workArea.bottom - height;
    return RECT{left, top, left + width, top + height};
}

bool DropDownPopup::ShowDropDown(int x, int y)
{
    MonitorInfo monitor;
    // A rectangle of one pixel stands for the point, as the monitor lookup takes a rectangle.
    if (!MonitorFromRect(RECT{x, y, x + 1, y + 1}, monitor))
        return false;
    const RECT placed = Place(RECT{0, 0, width(), height()}, x, y, monitor.workArea);
    setGeometry(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top);
    show();
    m_list->setFocus();
    return true;
}

void DropDownPopup::keyPressEvent(QKeyEvent* event)
{
    // Serves an Escape that reaches the pop-up itself; one pressed in the list is taken by
    // eventFilter.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DropDownPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is used up here and the list never sees it. Nothing closes the pop-up at
            // this point, so a subclass that wants it closed does that in Commit.
            Commit();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DropDownPopup::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // A pop-up may be shown before the window system activates it: only one that was
        // active closes when it loses activation.
        if (isActiveWindow())
            m_wasActive = true;
        else if (m_wasActive && isVisible())
            close();
    }
    QWidget::changeEvent(event);
}

void DropDownPopup::closeEvent(QCloseEvent* event)
{
    if (auto hook = std::move(m_closeHook))
        hook();
    // A moved-from std::function has an unspecified value, so the member is emptied outright. A
    // hook set while the old one ran is dropped as well.
    m_closeHook = nullptr;
    QWidget::closeEvent(event);
}
