/*
 * Checks how a ShortcutTable shows up in the main menu and in an accelerator table, using the
 * program's own menu and default accelerators. Menu captions carry their key text after a tab, and
 * UpdateMenuTexts rewrites that part from the table's current content. The menu test therefore
 * changes the table and updates the same menu repeatedly, so stale texts would be noticed.
 */
#include <functional>

#include <gtest/gtest.h>

#include "model/settings/ShortcutTable.h"
#include "resources/Accelerators.h"
#include "resources/MainMenu.h"

namespace {

// Searches depth first and returns the first caption with this command id. An unknown id gives an
// empty string, which fails the comparison in the caller.
std::wstring CaptionOf(CMenu& menu, int id)
{
    // A std::function because the lambda calls itself, which it could not do through an auto
    // variable.
    std::function<std::wstring(CMenu&)> find = [&](CMenu& m) -> std::wstring {
        for (int pos = 0; pos < m.GetMenuItemCount(); ++pos) {
            if (CMenu* sub = m.GetSubMenu(pos)) {
                if (std::wstring found = find(*sub); !found.empty())
                    return found;
            } else if (m.GetMenuItemID(pos) == id) {
                return m.GetMenuString(pos);
            }
        }
        return {};
    };
    return find(menu);
}

} // namespace

TEST(ShortcutTableMenu, UpdateMenuTextsWritesAndStripsKeyTexts)
{
    ShortcutTable table;
    ASSERT_TRUE(table.LoadDefault(kMainAcceleratorTable));
    MenuPtr menu = LoadMenuResource(kMainMenu);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(table.UpdateMenuTexts(*menu));
    EXPECT_EQ(CaptionOf(*menu, 57634), L"&Copy\tCtrl+C;Ctrl+Ins");
    EXPECT_EQ(CaptionOf(*menu, 57644), L"&Redo\tShift+Ctrl+Z");
    EXPECT_EQ(CaptionOf(*menu, 33334), L"&3 Scale In\tCtrl+Add");
    EXPECT_EQ(CaptionOf(*menu, 33505), L"&Full Screen\tF11");
    EXPECT_EQ(CaptionOf(*menu, 57601), L"&Open...\tCtrl+O");
    EXPECT_EQ(CaptionOf(*menu, 33100), L"Geo &Calculator...") << "unbound";

    // Rebound: the old key text goes with the binding.
    table.Clear();
    table.Add(ACCEL{FVIRTKEY | FALT, 'F', 33100});
    table.UpdateMenuTexts(*menu);
    // Clearing the table removed Ctrl+C and Ctrl+Ins, so the update has to strip the text written
    // earlier.
    EXPECT_EQ(CaptionOf(*menu, 57634), L"&Copy");
    EXPECT_EQ(CaptionOf(*menu, 33100), L"Geo &Calculator...\tAlt+F");
    // Shortcuts off: no key texts at all.
    table.Clear();
    table.UpdateMenuTexts(*menu);
    // Visits each item of each submenu, since a key text left anywhere would show as a tab in the
    // caption.
    std::function<void(CMenu&)> check = [&](CMenu& m) {
        for (int pos = 0; pos < m.GetMenuItemCount(); ++pos) {
            if (CMenu* sub = m.GetSubMenu(pos)) {
                check(*sub);
            } else {
                EXPECT_EQ(m.GetMenuString(pos).find(L'\t'), std::wstring::npos) << m.GetMenuItemID(pos);
            }
        }
    };
    check(*menu);
    EXPECT_EQ(CaptionOf(*menu, 33100), L"Geo &Calculator...");
}

TEST(ShortcutTableMenu, AcceleratorTableFollowsListOrder)
{
    ShortcutTable table;
    EXPECT_EQ(table.CreateAcceleratorTable(), nullptr) << "an empty table makes none";
    ASSERT_TRUE(table.LoadDefault(kMainAcceleratorTable));
    auto accel = table.CreateAcceleratorTable();
    ASSERT_TRUE(accel);
    ASSERT_EQ(accel->GetEntries().size(), table.GetCount());
    // Entry i of one must match entry i of the other, so the order is checked as well as the
    // content.
    for (size_t i = 0; i < table.GetCount(); ++i) {
        EXPECT_EQ(accel->GetEntries()[i].key, table.GetAt(i).key);
        EXPECT_EQ(accel->GetEntries()[i].cmd, table.GetAt(i).cmd);
    }
    EXPECT_EQ(accel->Translate('C', FCONTROL), 57634);
    EXPECT_EQ(accel->Translate(VK_INSERT, FCONTROL), 57634);
    EXPECT_EQ(accel->Translate(VK_ADD, FCONTROL), 33334);
    EXPECT_EQ(accel->Translate('Z', FCONTROL | FSHIFT), 57644);
    std::wstring keys;
    // Both keys of the command are listed, in table order and joined by a semicolon, just as the
    // menu caption shows them.
    ASSERT_TRUE(table.GetCommandKeyText(57634, keys));
    EXPECT_EQ(keys, L"Ctrl+C;Ctrl+Ins");
}
