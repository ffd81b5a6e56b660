// The main window's key handling: a key pressed anywhere in the main window goes first to
// the active view's pre-translate hook, then to the accelerator table (in table order, the
// first match wins), and only then to Qt's shortcuts and mnemonics, so that a user's
// binding on Alt+F beats the File menu's mnemonic. An unbound menu key or Shift+F10 asks the
// focus window for its context menu from the keyboard. Before all of them the focus widget
// is asked, as Qt asks it before its shortcuts: a key a text field edits with, or one a pane
// claims as its own, stays with it.
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QWidget>

#include "platform/AcceleratorTable.h"
#include "platform/gui/CommandRouter.h"

class MainWindowKeys : public QObject {
public:
    // True when the view used the key. Arguments: virtual key, FSHIFT|FCONTROL|FALT, pressed.
    using PreTranslate = std::function<bool(uint16_t virtualKey, uint8_t modifiers, bool down)>;

    // Watches the application's key events for `mainWindow` (its own and its children's).
    MainWindowKeys(QWidget* mainWindow, CommandRouter& router);
    ~MainWindowKeys() override;

    // Null: no accelerators.
    void SetAcceleratorTable(std::shared_ptr<const AcceleratorTable> table) { m_table = std::move(table); }
    void SetPreTranslate(PreTranslate hook) { m_preTranslate = std::move(hook); }
    // Turns the command of a bound key into the one that runs (a command may mean something
    // else from the keyboard than from the menu).
    void SetKeyCommand(std::function<unsigned(unsigned)> map) { m_keyCommand = std::move(map); }

    // The command a key event maps to, -1 for none (no routing done).
    int Match(const class QKeyEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Owns(QObject* watched) const;
    // Whether the focus widget uses the key itself, asked as Qt asks before its shortcuts.
    bool FocusClaims(const class QKeyEvent& key);

    QWidget* m_mainWindow;
    CommandRouter& m_router;
    std::shared_ptr<const AcceleratorTable> m_table;
    PreTranslate m_preTranslate;
    std::function<unsigned(unsigned)> m_keyCommand;
    const QEvent* m_fieldEnter = nullptr; // an Enter a text field passed on to its parents
    bool m_asking = false;                // our own question to the focus widget is under way
};

// Feeds the key-state tracker from the application's key and mouse-button events and
// resets it when the application loses the focus. One per application.
class KeyStateFeeder : public QObject {
public:
    KeyStateFeeder();
    ~KeyStateFeeder() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
