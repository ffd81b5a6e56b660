// QMenus from a menu tree: separators and pop-ups as the tree has them; what a command item
// becomes is the caller's.
#pragma once

#include <functional>

#include <QAction>
#include <QMenu>

#include "platform/gui/Menu.h"

struct MenuTreeBuilder {
    // The action shown for a command item (the builder adds it to the menu).
    std::function<QAction*(QMenu* into, const CMenu::Item& item)> command;
    // Called for every menu filled, the sub-menus after their parent; may be empty.
    std::function<void(QMenu* menu)> filled;

    void Fill(QMenu* into, const CMenu& menu) const;
};
