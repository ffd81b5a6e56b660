/*
 * Checks the names that commands get from their menu entries, either the item text alone or the
 * path through the menus joined by a separator. The raw form keeps numbering and dots, while the
 * other form trims them. The main menu is used unless a menu is passed in.
 */
#include <gtest/gtest.h>

#include "model/ui/MenuCommandNames.h"

TEST(MenuCommandNames, ItemTextsAndPathsOfTheMainMenu)
{
    MenuCommandNames texts(false, L" - ");
    MenuCommandNames paths(true, L" - ");
    struct Row {
        unsigned id;
        const wchar_t* rawText;
        const wchar_t* nameText;
        const wchar_t* rawPath;
        const wchar_t* namePath;
    } rows[] = {
        {33000, L"0 Convert to Route", L"Convert to Route", L"Project - Convert - 0 Convert to Route",
         L"Project - Convert - 0 Convert to Route"},
        {57601, L"Open...", L"Open", L"File - Open...", L"File - Open"},
        {57604, L"Save As...", L"Save As", L"File - Save As...", L"File - Save As"},
        // The digit stays in the path form: it is not at the start there.
        {33333, L"2 Zoom 100%", L"Zoom 100%", L"Map - Zoom - 2 Zoom 100%", L"Map - Zoom - 2 Zoom 100%"},
        {32800, L"Import... ", L"Import", L"File - Import... ", L"File - Import"},
        {33102, L"0 Map Analysis...", L"Map Analysis", L"Tools - Garmin - 0 Map Analysis...",
         L"Tools - Garmin - 0 Map Analysis"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(texts.GetRawName(row.id), row.rawText);
        EXPECT_EQ(texts.GetName(row.id), row.nameText);
        EXPECT_EQ(paths.GetRawName(row.id), row.rawPath);
        EXPECT_EQ(paths.GetName(row.id), row.namePath);
    }
    // A failed Find must leave the caller's text alone, while GetName gives empty text for the
    // same id.
    std::wstring name = L"kept";
    EXPECT_FALSE(texts.Find(32909, name)) << "no menu entry";
    EXPECT_EQ(name, L"kept");
    EXPECT_EQ(texts.GetName(32909), L"");
    EXPECT_TRUE(texts.Find(57643, name));
    EXPECT_EQ(name, L"Undo");
}

TEST(MenuCommandNames, EdgeCasesOfAGivenMenu)
{
    auto popup = CMenu::Create();
    popup->AppendMenu(MF_STRING, 1, L"Fish && Chips\tCtrl+F");
    popup->AppendMenu(MF_STRING, 2, L"&1 First");
    popup->AppendMenu(MF_STRING, 2, L"&2 Second"); // the last place names it
    popup->AppendMenu(MF_STRING, 3, L"7");
    popup->AppendMenu(MF_STRING, 4, L"Wait...  ");
    auto menu = CMenu::Create();
    menu->AppendPopup(popup, L"&Food");
    MenuCommandNames names(*menu, false, L" - ");
    // The shortcut after the tab is dropped, but the doubled & stays as it is.
    EXPECT_EQ(names.GetName(1), L"Fish && Chips");
    // The & before the digit goes first, then the digit and its space: "&2 Second" becomes
    // "Second".
    EXPECT_EQ(names.GetName(2), L"Second");
    EXPECT_EQ(names.GetName(3), L"7") << "a single digit is no numbering";
    EXPECT_EQ(names.GetName(4), L"Wait");
    MenuCommandNames bare(*menu, true, L"");
    // With an empty separator the parts join directly, and the raw form keeps the digit.
    EXPECT_EQ(bare.GetRawName(2), L"Food2 Second");
}
