#include "platform/qt/MainWindowKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/gui/KeyState.h"
#include "platform/qt/HeldKeys.h"
#include "platform/qt/QtKeys.h"

MainWindowKeys::MainWindowKeys(QWidget* mainWindow, CommandRouter& router)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_router(router)
{
    qApp->installEventFilter(this);
}

MainWindowKeys::~MainWindowKeys()
{
    qApp->removeEventFilter(this);
}

bool MainWindowKeys::Owns(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == m_mainWindow;
}

int MainWindowKeys::Match(const QKeyEvent& event) const
{
    if (!m_table)
        return -1;
    uint16_t vk = VirtualKeyFromQt(event.key(), event.modifiers());
    QString text = event.text();
    uint16_t character = text.size() == 1 ? text.at(0).unicode() : 0;
    if (vk == 0 && character == 0)
        return -1;
    return m_table->Translate(vk, AccelModifiersFromQt(event.modifiers()), character);
}

bool MainWindowKeys::FocusClaims(const QKeyEvent& key)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !Owns(focus))
        return false;
    // Qt's own question: a widget accepts the override for the keys it uses.
    QKeyEvent ask(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                  key.nativeVirtualKey(), key.nativeModifiers(), key.text());
    ask.ignore();
    m_asking = true;
    QApplication::sendEvent(focus, &ask);
    m_asking = false;
    return ask.isAccepted();
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (m_asking)
        return false;
    QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !Owns(watched))
        return false;
    // A modal dialog over the main window keeps its keys to itself.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != m_mainWindow)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A key the focus widget edits with (a text field's letters, Home, Delete, Ctrl+A ...)
    // or claims as its own (a pane's Enter) is its, before the window's shortcuts.
    if (FocusClaims(*key))
        return false;
    // Enter in a text field is the field's own (a search pane's search), not the window's.
    // The field passes the press on to its parents, which must not run the command then.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (qobject_cast<QLineEdit*>(watched)) {
            m_fieldEnter = type == QEvent::KeyPress ? event : nullptr;
            return false;
        }
        // A press starts at the focus widget; only its way up to the parents is swallowed.
        if (watched == QApplication::focusWidget())
            m_fieldEnter = nullptr;
        else if (event == m_fieldEnter)
            return true;
    }
    if (type == QEvent::ShortcutOverride) {
        // Claiming the key keeps Qt's shortcut map (menu mnemonics among them) from it;
        // the press that follows runs the command.
        if (Match(*key) >= 0) {
            event->accept();
            return true;
        }
        return false;
    }
    uint16_t vk = VirtualKeyFromQt(key->key(), key->modifiers());
    if (m_preTranslate && vk != 0 && m_preTranslate(vk, AccelModifiersFromQt(key->modifiers()), true))
        return true;
    int cmd = Match(*key);
    if (cmd < 0) {
        // The menu key and Shift+F10 ask the focus window for its context menu, from the
        // keyboard: it opens at the window's corner, not at the mouse.
        bool shiftOnly = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && shiftOnly)) {
            auto* widget = static_cast<QWidget*>(watched);
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                   widget->mapToGlobal(QPoint(0, 0)));
            QApplication::sendEvent(widget, &menu);
            return true;
        }
        return false;
    }
    // A bound key is used even when its command is disabled, as the table says it is taken.
    const auto id = static_cast<unsigned>(cmd);
    m_router.Execute(m_keyCommand ? m_keyCommand(id) : id);
    return true;
}

KeyStateFeeder::KeyStateFeeder()
{
    // The judge watches every key event from here on, so that no release escapes it.
    HeldKeys::Instance();
    qApp->installEventFilter(this);
}

KeyStateFeeder::~KeyStateFeeder()
{
    qApp->removeEventFilter(this);
}

namespace {

uint16_t ButtonKey(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return VK_LBUTTON;
    case Qt::RightButton:
        return VK_RBUTTON;
    case Qt::MiddleButton:
        return VK_MBUTTON;
    case Qt::XButton1:
        return VK_XBUTTON1;
    case Qt::XButton2:
        return VK_XBUTTON2;
    default:
        return 0;
    }
}

} // namespace

bool KeyStateFeeder::eventFilter(QObject*, QEvent* event)
{
    KeyStateTracker& keys = GetKeyStateTracker();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // An event passes the filter again on its way up through the parents; setting a
        // key's state twice changes nothing.
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        const uint16_t vk = VirtualKeyFromQt(key->key(), mods);
        const auto takeModifiers = [mods] {
            GetKeyStateTracker().SetModifiers(mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                                              mods & Qt::AltModifier);
        };
        if (event->type() == QEvent::KeyRelease) {
            // A key stays down through the release/press pairs of its repeats.
            HeldKeys::Instance().AfterRelease(*key, this, [vk, takeModifiers] {
                takeModifiers();
                GetKeyStateTracker().KeyUp(vk);
            });
            break;
        }
        keys.KeyDown(vk);
        takeModifiers();
        // The modifier keys themselves are reported before their modifier bit is set.
        if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)
            keys.KeyDown(vk);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (uint16_t vk = ButtonKey(static_cast<QMouseEvent*>(event)->button())) {
            if (event->type() == QEvent::MouseButtonPress)
                keys.KeyDown(vk);
            else
                keys.KeyUp(vk);
        }
        break;
    case QEvent::ApplicationDeactivate:
        keys.Reset();
        break;
    default:
        break;
    }
    return false;
}
