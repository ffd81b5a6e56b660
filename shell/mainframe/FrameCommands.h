// The main window's command tables: the ids that go straight to the map view, and the
// text of a toolbar or status pane tip.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace shell::mainframe {

// Bookmarks, zoom and scale, map switching and management, shading, live tracking, the
// map scale, and the map-name and routing-profile panes.
bool IsMapViewCommand(unsigned id);

// The string whose tip a toolbar button or status pane shows.
unsigned TipStringId(unsigned id);

// The map status bar's panes in their order: id and the text that sets the width.
struct MapStatusPane {
    unsigned id;
    const wchar_t* widthText;
};
std::span<const MapStatusPane> MapStatusPanes();

// A status pane's tip from the string table.
std::wstring PaneTip(unsigned id);

// The tip part of a prompt ("prompt\ntip" gives "tip"), with " (KEYS)" when the command
// has a shortcut.
std::wstring ComposeToolTip(std::wstring_view text, std::wstring_view keyText);

} // namespace shell::mainframe
