// The program's built-in menus as one data table each: rows in walk order, each with its
// depth (1 for the top-level pop-ups), its kind and its caption.
#pragma once

#include <span>

#include "platform/gui/Menu.h"

// The main window's menu.
constexpr int kMainMenu = 128;

struct MenuRow {
    int depth;
    int id; // -1 opens a pop-up holding the deeper rows that follow; 0 is a separator
    const wchar_t* text;
};

// False when there is no menu of that id.
bool FindMenuRows(int id, std::span<const MenuRow>& rows);
// A fresh copy of the menu, as loading a menu resource gives it; null for an unknown id or
// a table whose depths do not nest.
MenuPtr LoadMenuResource(int id);
