#include "views/controls/FocusMainWindowOnPaneKey.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>

namespace {

constexpr int kVkEscape = 27;
constexpr int kVkF4 = 115;

QMainWindow* MainWindowOf(QWidget* window)
{
    for (QWidget* w = window; w; w = w->parentWidget())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            return main;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(top); main && main->isVisible())
            return main;
    return nullptr;
}

void FocusMainWindow(QWidget* window)
{
    QMainWindow* main = MainWindowOf(window);
    if (!main)
        return;
    main->activateWindow();
    // The main window's own focus widget (the map or the tree), else the window.
    QWidget* target = main->centralWidget() ? main->centralWidget() : main;
    if (QWidget* focus = target->focusWidget())
        target = focus;
    target->setFocus(Qt::OtherFocusReason);
}

class PaneKeyFilter : public QObject {
public:
    explicit PaneKeyFilter(QWidget* pane) : QObject(pane), m_pane(pane) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (FocusMainWindowOnPaneKey(widget ? widget : m_pane, *static_cast<QKeyEvent*>(event)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_pane;
};

} // namespace

PaneKeyAction PaneKeyActionFor(int virtualKey, bool ctrl, bool alt, bool shift)
{
    if (virtualKey == kVkEscape && !ctrl && !alt && !shift)
        return PaneKeyAction::FocusMainWindow;
    if (virtualKey == kVkF4 && ctrl && !alt && !shift)
        return PaneKeyAction::HideBarAndFocusMainWindow;
    return PaneKeyAction::None;
}

bool FocusMainWindowOnPaneKey(QWidget* window, const QKeyEvent& event)
{
    Qt::KeyboardModifiers mods = event.modifiers();
    int vk = event.key() == Qt::Key_Escape ? kVkEscape : event.key() == Qt::Key_F4 ? kVkF4 : 0;
    switch (
        PaneKeyActionFor(vk, mods & Qt::ControlModifier, mods & Qt::AltModifier, mods & Qt::ShiftModifier)) {
    case PaneKeyAction::None:
        return false;
    case PaneKeyAction::FocusMainWindow:
        FocusMainWindow(window);
        return true;
    case PaneKeyAction::HideBarAndFocusMainWindow:
        for (QWidget* w = window; w; w = w->parentWidget())
            if (auto* bar = qobject_cast<QDockWidget*>(w)) {
                bar->hide();
                FocusMainWindow(window);
                return true;
            }
        return false;
    }
    return false;
}

void InstallPaneKeyFilter(QWidget* pane)
{
    auto* filter = new PaneKeyFilter(pane);
    pane->installEventFilter(filter);
    for (QWidget* child : pane->findChildren<QWidget*>())
        child->installEventFilter(filter);
}
