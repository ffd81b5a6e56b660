// The menu, toolbar and auxiliary commands the document answers that are not edits of the
// project, and the state their update handler shows.
#pragma once

#include <span>

namespace DocMenuCommand {

// Every command OnMenuCommand answers, ascending.
std::span<const unsigned> All();
} // namespace DocMenuCommand

// What a command's menu item and button show; a part left unset is not the command's to
// show (no check mark, no radio mark).
struct MenuCommandState {
    bool enabled = true;
    int check = -1; // 0 or 1 when the command shows a check mark
    int radio = -1; // 0 or 1 when the command is one of a radio group
};
