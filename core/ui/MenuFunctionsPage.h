// The help page "Menu Functions": every item of the main menu in one Markdown table with
// its toolbar button, its shortcut keys and its description.
#pragma once

#include <string>

class IMenuDialogs;
class ShortcutTable;

// The page's Markdown. Buttons come from `images` (none: an empty button column).
std::wstring BuildMenuFunctionsPage(const ShortcutTable& shortcuts, const IMenuDialogs* images);
