// The Keyboard Shortcuts page without its widgets: the commands of the main menu by path,
// the page's own shortcut table, the shortcuts of the selected command, the overview of
// all of them, re-assigning a key, and the ".lvk" files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/settings/ShortcutTable.h"
#include "model/ui/MenuCommandNames.h"

class CMenu;

namespace shell {

class KeyboardPageModel {
public:
    struct Command {
        unsigned id;
        std::wstring path; // "File - Open..."
    };
    struct OverviewRow {
        std::wstring keyText;
        std::wstring command;
        unsigned id;
    };

    // The main menu's commands; the table from `bytes` (empty: the default set; a set that
    // does not load leaves the table empty). The command of `recentCmd` is selected (its last place in the
    // menu), else the first.
    KeyboardPageModel(const std::string& bytes, int recentCmd);
    KeyboardPageModel(const CMenu& menu, const std::string& bytes, int recentCmd);

    const std::vector<Command>& GetCommands() const { return m_commands; }
    int GetSelection() const { return m_selection; }
    void SetSelection(int index);
    // The first place of the command in the list; -1 when absent.
    int IndexOfCommand(unsigned id) const;
    unsigned GetSelectedCommand() const;

    const ShortcutTable& GetTable() const { return m_table; }
    // The selected command's entries, in table order.
    std::vector<const ShortcutEntry*> GetCommandShortcuts() const;
    // Every shortcut, under the first place of its command in the menu.
    std::vector<OverviewRow> GetOverview() const;

    // The entry already bound to the key combination of `accel`, whatever its command.
    const ShortcutEntry* FindConflict(const ACCEL& accel) const;
    // The question a conflict asks.
    std::wstring ConflictQuestion(const ShortcutEntry& existing) const;
    // Binds key and flags to the selected command; with `reassign`, every other binding of
    // the same key combination goes first.
    void AddShortcut(uint16_t key, uint8_t flags, bool reassign);
    // Removes the selected command's shortcuts at these positions of GetCommandShortcuts().
    void DeleteShortcuts(const std::vector<int>& positions);

    // A set that does not load leaves the table as it was.
    bool LoadBytes(const std::string& bytes);
    void LoadDefault();
    bool SaveBytes(std::string& bytes) const;
    // Written under a temporary name and renamed when complete.
    bool SaveFile(const std::filesystem::path& path) const;

private:
    void Init(const CMenu& menu, const std::string& bytes, int recentCmd);

    std::vector<Command> m_commands;
    MenuCommandNames m_names;
    ShortcutTable m_table;
    int m_selection = -1;
};

} // namespace shell
