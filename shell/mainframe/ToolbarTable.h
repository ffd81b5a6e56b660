// The main window's six toolbars: their ids, titles, buttons and first-start places.
#pragma once

#include <array>
#include <span>

namespace shell::mainframe {

enum class DockSide { Top, Left };

struct ToolbarRow {
    unsigned id;
    const wchar_t* title;
    bool visibleAtFirstStart;
    DockSide side;
    unsigned beside;                   // 0: first on its side
    int dx;                            // 1: right of `beside`
    int dy;                            // 1: below `beside`
    std::span<const unsigned> buttons; // 0: a separator
};

constexpr int kToolbarCount = 6;
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 32;

std::span<const ToolbarRow> ToolbarTable();

// The rows in the order they are placed at first start: those beside no other first, then
// each once the one it sits beside is placed (lowest row first).
std::array<int, kToolbarCount> ToolbarPlacementOrder();

} // namespace shell::mainframe
