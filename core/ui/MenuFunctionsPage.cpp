/*
 * Renders the main menu as one Markdown table, one row per item with text. Commands get their
 * description, shortcut keys and button image; items of the top level that are no commands become
 * bold heading rows, and deeper ones are labelled as submenus. Rows name their images only by
 * reference, so the image data is gathered separately and appended after the table.
 */
#include "core/ui/MenuFunctionsPage.h"

#include <algorithm>

#include "core/DocMenuHelpers.h"
#include "model/settings/ShortcutTable.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/MenuIterator.h"
#include "resources/MainMenu.h"
#include "resources/StringTable.h"

namespace {

constexpr wchar_t kNoBreakSpace = L'\u00A0';

// A cell's text: blanks kept together, and no "|" that would end the cell.
std::wstring Cell(std::wstring text)
{
    std::replace(text.begin(), text.end(), L' ', kNoBreakSpace);
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'|')
            out += L"&#124;";
        else
            out += c;
    }
    return out;
}

// The status-bar part of a command's string: up to its last line break.
std::wstring Description(unsigned id)
{
    std::wstring text = LoadStringResource(static_cast<int>(id));
    // Example: a first line "Opens a file", a break and "Open" gives "Opens a file"; a text
    // without a break is kept whole.
    const size_t cut = text.rfind(L'\n');
    if (cut != std::wstring::npos)
        text.resize(cut);
    return text;
}

} // namespace

std::wstring BuildMenuFunctionsPage(const ShortcutTable& shortcuts, const IMenuDialogs* images)
{
    std::wstring page = L"# Menu Functions\n\n"
                        L"<style>tbody tr:nth-child(odd){background-color:transparent;}</style>\n"
                        L"| | | | |\n"
                        L"|:--|:--:|:--|:--|\n";
    std::wstring definitions;
    const MenuPtr menu = LoadMenuResource(kMainMenu);
    // Without the menu the page still has its heading and an empty table.
    if (!menu)
        return page + L"\n";
    CMenuIterator it(*menu);
    while (it.Next()) {
        std::wstring text;
        if (!it.GetItemText(text) || text.empty())
            continue;
        const int depth = it.GetDepth();
        // Depths 3, 6 and 9 are indented: (3 - 1) % 3 is 2, while depths 1, 2 and 4 give 0, 1 and
        // 0.
        const std::wstring indent = (depth - 1) % 3 == 2 ? std::wstring(6, kNoBreakSpace) : std::wstring();
        std::wstring item = Cell(text), button, shortcut, description;
        if (it.IsCommand()) {
            const unsigned id = static_cast<unsigned>(it.GetItemID());
            description = Cell(Description(id));
            std::wstring keys;
            if (shortcuts.GetCommandKeyText(id, keys))
                shortcut = Cell(keys);
            std::string png;
            if (GetCommandButtonImage(images, id, png)) {
                // The reference here and the definition below must format the id alike, or the
                // image is not found.
                button = StrFormat(L"![img_%04x]", id);
                definitions +=
                    StrFormat(L"[img_%04x]: data:image/png;base64,%s\n", id, Utf8ToWide(png).c_str());
            }
        } else if (depth == 1) {
            item = std::wstring(L"<br> __Menu") + kNoBreakSpace + item + L"__";
            button = L"<br> __Button__";
            shortcut = L"<br> __Shortcut__";
        } else {
            description = L"Submenu";
        }
        page += StrFormat(L"|%s%s|%s|%s|%s|\n", indent.c_str(), item.c_str(), button.c_str(),
                          shortcut.c_str(), description.c_str());
    }
    return page + L"\n" + definitions;
}
