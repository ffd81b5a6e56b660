/*
 * Hands Esc and Ctrl+F4 pressed in a docked pane back to the main window. An event filter on the
 * pane and its children sees key events first; each is reduced to a virtual-key code and
 * modifiers, these to an action, and the action is carried out starting from the widget the key
 * reached. PaneKeyActionFor makes the decision on plain values, so it runs without any window.
 */
#include "views/controls/FocusMainWindowOnPaneKey.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>

namespace {

constexpr int kVkEscape = 27;
constexpr int kVkF4 = 115;

// The nearest QMainWindow up the parent chain wins, the window itself included. Without one, the
// first visible top-level main window is taken; null means neither exists.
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
    // focusWidget names the child that last had the focus, so the user returns to it rather than
    // to its container.
    if (QWidget* focus = target->focusWidget())
        target = focus;
    target->setFocus(Qt::OtherFocusReason);
}

PaneKeyAction PaneActionOf(const QKeyEvent& event)
{
    Qt::KeyboardModifiers mods = event.modifiers();
    // Other keys become 0, which PaneKeyActionFor answers with None.
    int vk = event.key() == Qt::Key_Escape ? kVkEscape : event.key() == Qt::Key_F4 ? kVkF4 : 0;
    return PaneKeyActionFor(vk, mods & Qt::ControlModifier, mods & Qt::AltModifier, mods & Qt::ShiftModifier);
}

bool IsPaneEnter(const QKeyEvent& event)
{
    // The keypad's Enter carries KeypadModifier, so that flag is masked out; Ctrl, Shift or Alt
    // still disqualify the key.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class PaneKeyFilter : public QObject {
public:
    PaneKeyFilter(QWidget* pane, PaneEnter enter) : QObject(pane), m_pane(pane), m_enter(enter) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto& key = *static_cast<QKeyEvent*>(event);
        // Enter is the dialog's OK action: nothing happens, and nothing else may act on it.
        // The keys the pane acts on are claimed when a shortcut is asked for.
        const bool enter = m_enter == PaneEnter::DoesNothing && IsPaneEnter(key);
        // Qt sends ShortcutOverride before KeyPress. Accepting it keeps shortcuts from firing, and
        // the action itself waits for the KeyPress, so it runs once.
        if (enter || (type == QEvent::ShortcutOverride && PaneActionOf(key) != PaneKeyAction::None)) {
            event->accept();
            return true;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        return type == QEvent::KeyPress && FocusMainWindowOnPaneKey(widget ? widget : m_pane, key);
    }

private:
    QWidget* m_pane;
    PaneEnter m_enter;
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
    switch (PaneActionOf(event)) {
    case PaneKeyAction::None:
        return false;
    case PaneKeyAction::FocusMainWindow:
        FocusMainWindow(window);
        return true;
    case PaneKeyAction::HideBarAndFocusMainWindow:
        for (QWidget* w = window; w; w = w->parentWidget())
            if (auto* bar = qobject_cast<QDockWidget*>(w)) {
                // The bar is hidden before the focus is set, so a focus change caused by hiding
                // cannot undo the move.
                bar->hide();
                FocusMainWindow(window);
                return true;
            }
        return false;
    }
    return false;
}

void InstallPaneKeyFilter(QWidget* pane, PaneEnter enter)
{
    // The pane is the filter's parent and deletes it. Children created after this call are not
    // watched.
    auto* filter = new PaneKeyFilter(pane, enter);
    pane->installEventFilter(filter);
    for (QWidget* child : pane->findChildren<QWidget*>())
        child->installEventFilter(filter);
}
