// The window of the uidemo tool: the main menu with the key texts of a shortcut set, those
// shortcuts as accelerators, the map status panes, and every command enabled and reported.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <QMainWindow>

#include "model/settings/ShortcutTable.h"
#include "model/ui/MenuCommandNames.h"
#include "platform/gui/CommandRouter.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/MainWindowKeys.h"
#include "platform/qt/StatusPanes.h"

namespace uidemo {

class DemoWindow : public QMainWindow {
public:
    // `shortcuts`: a shortcut set in its byte form; empty for the built-in defaults. The
    // callback gets every command id that ran.
    DemoWindow(std::string_view shortcuts, std::function<void(unsigned id)> onCommand);

    bool ShortcutsLoaded() const { return m_shortcutsLoaded; }
    CommandRouter& GetRouter() { return m_router; }
    CommandActions& GetActions() { return *m_actions; }
    StatusPanes& GetPanes() { return *m_panes; }
    const ShortcutTable& GetShortcuts() const { return m_shortcuts; }
    const CMenu& GetMenu() const { return *m_menu; }

    // One line per menu item: depth, id, caption (key text included), menu path, name.
    void DumpMenu(std::ostream& out) const;
    // The window, each top-level menu and the two progress dialogs as PNG files beside
    // `path` ("shot.png", "shot-menu-File.png", "shot-progress.png" …); false when one
    // could not be written.
    bool Grab(const std::string& path);

private:
    CommandRouter m_router;
    CommandTarget m_app;
    ShortcutTable m_shortcuts;
    bool m_shortcutsLoaded = false;
    MenuPtr m_menu;
    MenuCommandNames m_names;
    std::unique_ptr<CommandActions> m_actions;
    std::unique_ptr<StatusPanes> m_panes;
    MainWindowKeys* m_keys = nullptr;
};

} // namespace uidemo
