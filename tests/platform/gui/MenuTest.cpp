/*
 * Builds a small nested menu and checks it in two ways: by editing and reading items by position,
 * and by walking the tree with an iterator. The iterator reports depth, ID, cleaned caption and
 * joined path for the item it stands on. It can also write a shortcut back, which the last test
 * reads from the menu itself.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/Menu.h"
#include "platform/gui/MenuIterator.h"

namespace {

// File (Open, separator, Recent (One, empty pop-up)), Edit (Copy\tCtrl+C), empty Help.
MenuPtr SampleMenu()
{
    auto recent = CMenu::Create();
    recent->AppendMenu(MF_STRING, 10, L"&One");
    recent->AppendPopup(CMenu::Create(), L"&Empty");
    auto file = CMenu::Create();
    file->AppendMenu(MF_STRING, 1, L"&Open...");
    file->AppendMenu(MF_SEPARATOR);
    file->AppendPopup(recent, L"&Recent");
    auto edit = CMenu::Create();
    edit->AppendMenu(MF_STRING, 2, L"&Copy\tCtrl+C");
    auto menu = CMenu::Create();
    // The tests rely on this order: GetSubMenu(0) is File and GetSubMenu(1) is Edit.
    menu->AppendPopup(file, L"&File");
    menu->AppendPopup(edit, L"&Edit");
    menu->AppendPopup(CMenu::Create(), L"&Help");
    return menu;
}

} // namespace

TEST(CMenu, PositionOperations)
{
    MenuPtr menu = SampleMenu();
    CMenu* file = menu->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemID(0), 1);
    EXPECT_EQ(file->GetMenuItemID(1), 0);  // separator
    EXPECT_EQ(file->GetMenuItemID(2), -1); // pop-up
    EXPECT_EQ(file->GetMenuItemID(7), -1);
    EXPECT_EQ(menu->GetSubMenu(7), nullptr);

    // The insert at 1 pushes the separator and Recent down, so Exit then lands at index 4, behind
    // Open, Save, separator and Recent.
    EXPECT_TRUE(file->InsertMenu(1, MF_STRING | MF_GRAYED, 5, L"&Save"));
    EXPECT_EQ(file->GetMenuItemID(1), 5);
    EXPECT_EQ(file->GetMenuState(1) & MF_GRAYED, MF_GRAYED);
    EXPECT_TRUE(file->InsertMenu(99, MF_STRING, 6, L"E&xit")); // past the end appends
    EXPECT_EQ(file->GetMenuItemID(file->GetMenuItemCount() - 1), 6);
    // Modifying replaces the flags along with text and ID, so leaving out MF_GRAYED here enables
    // the item that was inserted gray.
    EXPECT_TRUE(file->ModifyMenu(1, MF_STRING, 7, L"Save &As"));
    EXPECT_EQ(file->GetMenuString(1), L"Save &As");
    EXPECT_EQ(file->GetMenuState(1) & MF_GRAYED, 0u);
    EXPECT_FALSE(file->ModifyMenu(42, MF_STRING, 7, L"x"));
    // The return value is the state before the call, hence 0 although the item is checked
    // afterwards.
    EXPECT_EQ(file->CheckMenuItem(0, true), 0u);
    EXPECT_EQ(file->GetMenuState(0) & MF_CHECKED, MF_CHECKED);

    // A menu inside itself would never end a walk.
    EXPECT_FALSE(menu->InsertPopup(0, menu, L"Self"));
}

TEST(CMenu, CloneIsDeep)
{
    MenuPtr menu = SampleMenu();
    MenuPtr copy = menu->Clone();
    // The change is made one level down because a shallow copy would share the File pop-up and
    // both menus would show it.
    copy->GetSubMenu(0)->ModifyMenu(0, MF_STRING, 1, L"Changed");
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuString(0), L"&Open...");
    EXPECT_EQ(copy->GetSubMenu(0)->GetMenuString(0), L"Changed");
}

TEST(CMenuIterator, WalksDepthFirstWithDepth)
{
    MenuPtr menu = SampleMenu();
    CMenuIterator it(*menu);
    // Before the first Next the iterator stands on no item. Pop-ups also give the ID -1, so the
    // depth of 0 is what tells the two apart.
    EXPECT_EQ(it.GetDepth(), 0);
    EXPECT_EQ(it.GetItemID(), -1);
    std::wstring text;
    EXPECT_FALSE(it.GetItemText(text));
    struct Step {
        int depth;
        int id;
        std::wstring text;
        std::wstring path;
    };
    std::vector<Step> steps;
    while (it.Next()) {
        Step s{it.GetDepth(), it.GetItemID(), {}, {}};
        it.GetItemText(s.text);
        it.GetItemPath(s.path, L" - ");
        steps.push_back(s);
    }
    std::vector<Step> expected = {
        {1, -1, L"File", L"File"},
        {2, 1, L"Open...", L"File - Open..."},
        {2, 0, L"", L"File - "},
        {2, -1, L"Recent", L"File - Recent"},
        {3, 10, L"One", L"File - Recent - One"},
        {3, -1, L"Empty", L"File - Recent - Empty"}, // an empty pop-up is visited, not entered
        {1, -1, L"Edit", L"Edit"},
        {2, 2, L"Copy", L"Edit - Copy"},
        {1, -1, L"Help", L"Help"},
    };
    // This must stop the test on a mismatch, since the loop below indexes both vectors by the size
    // of steps.
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].depth, expected[i].depth);
        EXPECT_EQ(steps[i].id, expected[i].id);
        EXPECT_EQ(steps[i].text, expected[i].text);
        EXPECT_EQ(steps[i].path, expected[i].path);
    }
    EXPECT_EQ(it.GetDepth(), 0);
    EXPECT_TRUE(it.Next()) << "a finished walk starts again";
    EXPECT_EQ(it.GetDepth(), 1);

    auto empty = CMenu::Create();
    CMenuIterator none(*empty);
    EXPECT_FALSE(none.Next());
}

TEST(CMenuIterator, CaptionCleaning)
{
    struct Row {
        const wchar_t* caption;
        const wchar_t* text;
    } rows[] = {
        {L"Save &As...", L"Save As..."}, {L"Fish && Chips", L"Fish && Chips"}, // "&&" stays
        {L"&Copy\tCtrl+C", L"Copy"},     {L"A&b&c", L"Ab&c"},                  // only the first mark goes
        {L"Trailing&", L"Trailing"},     {L"\tCtrl+X", L""},
    };
    // The tab and what follows it are dropped, so a caption that is only a shortcut becomes empty,
    // while trailing dots stay.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(CMenuIterator::CleanCaption(row.caption), row.text);
    }
}

TEST(CMenuIterator, SetItemShortcutText)
{
    MenuPtr menu = SampleMenu();
    CMenuIterator it(*menu);
    ASSERT_TRUE(it.Next());
    EXPECT_FALSE(it.SetItemShortcutText(L"Alt+F")) << "pop-ups keep their caption";
    // Next comes first in the condition so that the loop also ends when the walk runs out; the
    // assertion below then catches a missing item.
    while (it.Next() && it.GetItemID() != 2) {
    }
    ASSERT_EQ(it.GetItemID(), 2);
    // A new shortcut replaces the old text after the tab instead of adding to it, and an empty one
    // removes the tab too.
    EXPECT_TRUE(it.SetItemShortcutText(L"Ctrl+C;Ctrl+Insert"));
    EXPECT_EQ(menu->GetSubMenu(1)->GetMenuString(0), L"&Copy\tCtrl+C;Ctrl+Insert");
    EXPECT_TRUE(it.SetItemShortcutText(L""));
    EXPECT_EQ(menu->GetSubMenu(1)->GetMenuString(0), L"&Copy");
    EXPECT_EQ(menu->GetSubMenu(1)->GetMenuItemID(0), 2);
}
