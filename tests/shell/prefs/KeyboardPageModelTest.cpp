/*
 * Checks the logic behind the keyboard page without any widgets. The model takes a menu tree, the
 * stored shortcut bytes and the command to select; it lists the commands by menu path and keeps
 * the keys in a table that its edits change. TwoMenus() and Bytes() build those inputs, with one
 * command placed in two menus on purpose. The later tests pin the byte format, which is shared by
 * the settings and the key files.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "platform/gui/Menu.h"
#include "shell/prefs/KeyboardPageModel.h"
#include "support/TestSupport.h"

using shell::KeyboardPageModel;

namespace {

constexpr unsigned kCopy = 57634;
constexpr unsigned kPaste = 57637;
constexpr unsigned kOpen = 57601;

// File: Open, Copy; Edit: Copy, Paste. Copy sits in two menus.
MenuPtr TwoMenus()
{
    auto file = CMenu::Create();
    file->AppendMenu(0, kOpen, L"&Open...\tCtrl+O");
    file->AppendMenu(0, kCopy, L"Copy &Path");
    auto edit = CMenu::Create();
    edit->AppendMenu(0, kCopy, L"&Copy");
    edit->AppendMenu(0, kPaste, L"&Paste");
    auto menu = CMenu::Create();
    menu->AppendPopup(file, L"&File");
    menu->AppendPopup(edit, L"&Edit");
    return menu;
}

// Goes through ShortcutTable, so the bytes have the stored format and keep the order of the list.
std::string Bytes(std::initializer_list<ACCEL> accels)
{
    ShortcutTable table;
    for (const ACCEL& a : accels)
        table.Add(a);
    std::string bytes;
    table.Save(bytes);
    return bytes;
}

// The flag values are 1, 2 and 8, together 11, the number in the Python line below.
constexpr uint8_t kCtrl = FVIRTKEY | FNOINVERT | FCONTROL;

TEST(KeyboardPageModel, CommandInTwoMenusListedTwiceKeysOnce)
{
    const MenuPtr menu = TwoMenus();
    KeyboardPageModel model(*menu, Bytes({{kCtrl, 'C', kCopy}, {kCtrl, 45, kCopy}}), static_cast<int>(kCopy));
    // One row for each menu place: Open, Copy Path, Copy, Paste, at indexes 0 to 3.
    ASSERT_EQ(model.GetCommands().size(), 4u);
    EXPECT_EQ(model.GetCommands()[1].path, L"File - Copy Path");
    // The last place of the stored command is selected.
    EXPECT_EQ(model.GetSelection(), 2);
    EXPECT_EQ(model.GetCommandShortcuts().size(), 2u);
    const auto rows = model.GetOverview();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].keyText, L"Ctrl+C");
    // Under its first place, with the stored name (the last place) beside it.
    EXPECT_EQ(rows[0].command, L"File - Copy Path (Edit - Copy)");
    // Looking up a command gives its first place, unlike the initial selection, which is its last.
    EXPECT_EQ(model.IndexOfCommand(kCopy), 1);
}

TEST(KeyboardPageModel, ReassignRemovesEveryBindingOfTheKey)
{
    const MenuPtr menu = TwoMenus();
    // Ctrl+C starts out bound to both Copy and Open, so removing just the first match would leave
    // one behind.
    KeyboardPageModel model(*menu, Bytes({{kCtrl, 'C', kCopy}, {kCtrl, 'C', kOpen}, {kCtrl, 'V', kPaste}}),
                            static_cast<int>(kPaste));
    // The stored entries also carry FNOINVERT and this one does not; the conflict must be found
    // all the same.
    const ACCEL ctrlC{FVIRTKEY | FCONTROL, 'C', kPaste};
    const ShortcutEntry* existing = model.FindConflict(ctrlC);
    ASSERT_NE(existing, nullptr);
    EXPECT_NE(model.ConflictQuestion(*existing).find(L"Shortcut \"Ctrl+C\" is already assigned to"),
              std::wstring::npos);
    model.AddShortcut('C', FVIRTKEY | FCONTROL, true);
    // Both old Ctrl+C entries are gone and one for Paste is added, which with Ctrl+V makes two.
    ASSERT_EQ(model.GetTable().GetCount(), 2u);
    for (size_t i = 0; i < model.GetTable().GetCount(); ++i)
        EXPECT_EQ(model.GetTable().GetAt(i).cmd, kPaste);
    // Deleting both of Paste's keys at once.
    model.DeleteShortcuts({0, 1});
    // Both indexes mean positions before the deletion, although removing one entry shifts those
    // after it.
    EXPECT_EQ(model.GetTable().GetCount(), 0u);
}

TEST(KeyboardPageModel, FilesAreTheStoredBytesAndBadOnesKeepTheKeys)
{
    const MenuPtr menu = TwoMenus();
    std::string defaults;
    LoadDefaultShortcutBlob(defaults);
    KeyboardPageModel model(*menu, defaults, 0);
    const lvtest::TempDir dir;
    const std::filesystem::path file = dir / "keys.lvk";
    ASSERT_TRUE(model.SaveFile(file));
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, defaults);
    // An 8-byte header and 38 entries of 5 bytes: 8 + 190 = 198.
    EXPECT_EQ(written.size(), 198u);

    // Version 2 is refused and the page keeps its 38 keys.
    std::string other = written;
    // The version is a little-endian number at the start, so changing its low byte turns 1 into 2.
    other[0] = 2;
    EXPECT_FALSE(model.LoadBytes(other));
    EXPECT_EQ(model.GetTable().GetCount(), 38u);
    // 20 bytes hold the header, two whole entries and 2 bytes of a third.
    EXPECT_FALSE(model.LoadBytes(written.substr(0, 20)));
    EXPECT_EQ(model.GetTable().GetCount(), 38u);
}

// python3's struct writes the same bytes for the same bindings.
TEST(KeyboardPageModel, BytesAgreeWithPythonStruct)
{
    LV_REQUIRE_TOOL("python3");
    const std::string ours = Bytes({{kCtrl, 'C', kCopy}, {FVIRTKEY | FNOINVERT, 113, 33357}});
    std::string hex;
    // The "<" in the format means little-endian without padding: version 1 and count 2, then
    // flags, key and command for each entry.
    ASSERT_EQ(lvtest::RunCommand("python3 -c \"import struct,sys;"
                                 "sys.stdout.write((struct.pack('<ii',1,2)+struct.pack('<BHH',11,67,57634)"
                                 "+struct.pack('<BHH',3,113,33357)).hex())\"",
                                 &hex),
              0);
    std::string ourHex;
    // Unsigned, because a negative char would give a negative index after the shift.
    for (unsigned char c : ours) {
        const char digits[] = "0123456789abcdef";
        ourHex += digits[c >> 4];
        ourHex += digits[c & 15];
    }
    EXPECT_EQ(ourHex, hex);
}

} // namespace
