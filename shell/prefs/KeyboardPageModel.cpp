/*
 * Holds the data behind a keyboard shortcut page without any controls: the commands found in a
 * menu, a working copy of the shortcut table and the selected command. Init fills all three, and
 * adding, deleting and listing shortcuts then refer to the selection. Changes stay in the table
 * until a caller takes them out with SaveBytes or SaveFile. An index of -1 means that there is no
 * selection, and the methods that use it check for that.
 */
#include "shell/prefs/KeyboardPageModel.h"

#include <algorithm>

#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "platform/AtomicFile.h"
#include "platform/gui/MenuIterator.h"
#include "resources/MainMenu.h"

namespace shell {

namespace {

constexpr wchar_t kSeparator[] = L" - ";

const CMenu& MainMenu()
{
    // Loaded on first use and kept for the run. If loading fails, an empty menu takes its place,
    // which gives a model with no commands and no selection.
    static const MenuPtr menu = LoadMenuResource(kMainMenu);
    static const CMenu empty;
    return menu ? *menu : empty;
}

} // namespace

KeyboardPageModel::KeyboardPageModel(const std::string& bytes, int recentCmd)
    : m_names(MainMenu(), true, kSeparator)
{
    Init(MainMenu(), bytes, recentCmd);
}

KeyboardPageModel::KeyboardPageModel(const CMenu& menu, const std::string& bytes, int recentCmd)
    : m_names(menu, true, kSeparator)
{
    Init(menu, bytes, recentCmd);
}

void KeyboardPageModel::Init(const CMenu& menu, const std::string& bytes, int recentCmd)
{
    CMenu walked = menu;
    CMenuIterator it(walked);
    // A command that appears in several menus gets one entry for each place, so ids in m_commands
    // can repeat.
    std::wstring path;
    while (it.Next())
        if (it.IsCommand() && it.GetItemPath(path, kSeparator))
            m_commands.push_back({static_cast<unsigned>(it.GetItemID()), path});
    // An empty setting stands for the default set.
    if (bytes.empty())
        LoadDefault();
    else
        m_table.Load(bytes);
    m_selection = m_commands.empty() ? -1 : 0;
    // The last matching entry wins, while IndexOfCommand returns the first: with ids 10, 20, 10
    // and a recent command of 10, the selection is 2 but IndexOfCommand gives 0. An unknown recent
    // command leaves the first entry selected.
    for (size_t i = 0; i < m_commands.size(); ++i)
        if (static_cast<int>(m_commands[i].id) == recentCmd)
            m_selection = static_cast<int>(i);
}

void KeyboardPageModel::SetSelection(int index)
{
    if (index >= 0 && index < static_cast<int>(m_commands.size()))
        m_selection = index;
}

int KeyboardPageModel::IndexOfCommand(unsigned id) const
{
    for (size_t i = 0; i < m_commands.size(); ++i)
        if (m_commands[i].id == id)
            return static_cast<int>(i);
    return -1;
}

unsigned KeyboardPageModel::GetSelectedCommand() const
{
    return m_selection >= 0 ? m_commands[static_cast<size_t>(m_selection)].id : 0;
}

std::vector<const ShortcutEntry*> KeyboardPageModel::GetCommandShortcuts() const
{
    std::vector<const ShortcutEntry*> entries;
    if (m_selection < 0)
        return entries;
    const unsigned cmd = GetSelectedCommand();
    // The pointers lead into m_table, so fetch a new list after the table has changed.
    for (size_t i = 0; i < m_table.GetCount(); ++i)
        if (m_table.GetAt(i).cmd == cmd)
            entries.push_back(&m_table.GetAt(i));
    return entries;
}

std::vector<KeyboardPageModel::OverviewRow> KeyboardPageModel::GetOverview() const
{
    std::vector<OverviewRow> rows;
    std::vector<unsigned> seen;
    for (const Command& command : m_commands) {
        // Only the first menu place of a command is used, otherwise its shortcuts would be listed
        // again for every further place.
        if (std::find(seen.begin(), seen.end(), command.id) != seen.end())
            continue;
        seen.push_back(command.id);
        std::wstring text = command.path;
        std::wstring stored;
        // The name from m_names is added in brackets only when it differs from the path. A command
        // with two shortcuts gives two rows with the same text, and one without shortcuts gives
        // none.
        if (m_names.Find(command.id, stored) && stored != command.path)
            text += L" (" + stored + L")";
        for (size_t i = 0; i < m_table.GetCount(); ++i)
            if (m_table.GetAt(i).cmd == command.id)
                rows.push_back({m_table.GetAt(i).text, text, command.id});
    }
    return rows;
}

const ShortcutEntry* KeyboardPageModel::FindConflict(const ACCEL& accel) const
{
    return m_table.Find(accel, true);
}

std::wstring KeyboardPageModel::ConflictQuestion(const ShortcutEntry& existing) const
{
    std::wstring name;
    m_names.Find(existing.cmd, name);
    return StrFormat(
        L"Shortcut \"%s\" is already assigned to \"%s\"\n\nWould you like to re-assign the shortcut?",
        existing.text.c_str(), name.c_str());
}

void KeyboardPageModel::AddShortcut(uint16_t key, uint8_t flags, bool reassign)
{
    if (m_selection < 0)
        return;
    // FNOINVERT is set on every new entry: Ctrl with a virtual key, 0x08 | 0x01, becomes 0x0B.
    // ACCEL has 16 bits for the command, hence the cast.
    const ACCEL accel{static_cast<uint8_t>(flags | FNOINVERT), key,
                      static_cast<uint16_t>(GetSelectedCommand())};
    // Uses the same lookup as FindConflict and repeats it until nothing matches, as more than one
    // entry may hold the keys. Without reassign the old entries stay beside the new one.
    if (reassign)
        while (const ShortcutEntry* existing = m_table.Find(accel, true))
            m_table.Remove(existing);
    m_table.Add(accel);
}

void KeyboardPageModel::DeleteShortcuts(const std::vector<int>& positions)
{
    // Positions refer to this list, taken once before the first removal, so they keep their
    // meaning while the table shrinks. They are handled from the highest down, and those out of
    // range are skipped.
    const std::vector<const ShortcutEntry*> entries = GetCommandShortcuts();
    std::vector<int> sorted = positions;
    std::sort(sorted.rbegin(), sorted.rend());
    for (int position : sorted)
        if (position >= 0 && position < static_cast<int>(entries.size()))
            m_table.Remove(entries[static_cast<size_t>(position)]);
}

bool KeyboardPageModel::LoadBytes(const std::string& bytes)
{
    // Loaded into a separate table first, so bytes that fail to load leave the current shortcuts
    // as they were.
    ShortcutTable loaded;
    if (!loaded.Load(bytes))
        return false;
    m_table = loaded;
    return true;
}

void KeyboardPageModel::LoadDefault()
{
    std::string bytes;
    LoadDefaultShortcutBlob(bytes);
    m_table.Load(bytes);
}

bool KeyboardPageModel::SaveBytes(std::string& bytes) const
{
    return m_table.Save(bytes);
}

bool KeyboardPageModel::SaveFile(const std::filesystem::path& path) const
{
    std::string bytes;
    // The table is turned into bytes before the file is touched, so a failure here leaves an
    // existing file alone.
    if (!m_table.Save(bytes))
        return false;
    return WriteFileAtomically(path, bytes);
}

} // namespace shell
