// The "Menu Functions" help page: its rows against the main menu, the shortcut and header
// cells, and Discount's markdown making one table row of every menu item.
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "core/ui/MenuFunctionsPage.h"
#include "core/services/MenuDialogs.h"
#include "model/settings/ShortcutTable.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/MenuIterator.h"
#include "resources/MainMenu.h"
#include "support/TestSupport.h"

namespace {

// Every item of the main menu that the page lists: those with a caption.
int MenuItemCount()
{
    const MenuPtr menu = LoadMenuResource(kMainMenu);
    CMenuIterator it(*menu);
    int count = 0;
    std::wstring text;
    while (it.Next())
        count += it.GetItemText(text) && !text.empty();
    return count;
}

class OneButton : public IMenuDialogs {
public:
    bool HasDialog(MenuDialog) const override { return false; }
    void ShowGeoCalculator() override {}
    void ShowGarminMapAnalysis(const std::wstring&, const std::wstring&) override {}
    void ShowTypImageImporter() override {}
    void ShowTypPolygonOrder() override {}
    std::unique_ptr<IMapImportWindow> CreateMapImport(Settings&, IMapUpdate&, std::function<void()>) override
    {
        return nullptr;
    }
    bool ShowMapList(IMapListController&, int, int, std::function<void()>) override { return false; }
    bool GetCommandButtonImage(unsigned id, std::string& png) const override
    {
        if (id != 57601)
            return false;
        png = "iVBORw0KGgo=";
        return true;
    }
};

TEST(MenuFunctionsPage, OneRowPerMenuItemWithShortcutsAndHeaders)
{
    ShortcutTable shortcuts;
    ASSERT_TRUE(shortcuts.LoadDefault(128));
    const std::wstring page = BuildMenuFunctionsPage(shortcuts, nullptr);
    ASSERT_EQ(page.rfind(L"# Menu Functions\n\n<style>", 0), 0u);
    const std::wstring nbsp(1, L'\u00A0');
    // A top-level pop-up is a header line inside the table.
    EXPECT_NE(page.find(L"|<br> __Menu" + nbsp + L"Edit__|<br> __Button__|<br> __Shortcut__||\n"),
              std::wstring::npos);
    // A command: blanks as no-break spaces, its keys, no button without toolbars.
    std::wstring keys;
    ASSERT_TRUE(shortcuts.GetCommandKeyText(57643, keys));
    EXPECT_NE(page.find(L"|Undo||" + keys + L"|"), std::wstring::npos) << WideToUtf8(page);
    EXPECT_NE(page.find(L"|Save" + nbsp + L"As...||"), std::wstring::npos);
    EXPECT_EQ(page.find(L"![img_"), std::wstring::npos);
    size_t rows = 0;
    for (size_t at = page.find(L"\n|"); at != std::wstring::npos; at = page.find(L"\n|", at + 1))
        ++rows;
    EXPECT_EQ(rows, static_cast<size_t>(MenuItemCount()) + 2); // and the two header lines

    // With a button image: the reference in the row, the definition after the table.
    const OneButton images;
    const std::wstring withButton = BuildMenuFunctionsPage(shortcuts, &images);
    EXPECT_NE(withButton.find(L"|Open...|![img_e101]|"), std::wstring::npos);
    EXPECT_NE(withButton.find(L"\n\n[img_e101]: data:image/png;base64,iVBORw0KGgo=\n"), std::wstring::npos);
}

TEST(MenuFunctionsPage, DiscountRendersOneTableRowPerMenuItem)
{
    LV_REQUIRE_TOOL("markdown");
    ShortcutTable shortcuts;
    ASSERT_TRUE(shortcuts.LoadDefault(128));
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "page.md", WideToUtf8(BuildMenuFunctionsPage(shortcuts, nullptr)));
    std::string html;
    ASSERT_EQ(lvtest::RunCommand("markdown '" + (dir / "page.md").string() + "'", &html), 0);
    const std::regex row("<tr>");
    const auto count =
        std::distance(std::sregex_iterator(html.begin(), html.end(), row), std::sregex_iterator());
    // The empty header row of the table, then one row per item.
    EXPECT_EQ(count, MenuItemCount() + 1) << html.substr(0, 2000);
    EXPECT_NE(html.find("<td style=\"text-align:center;\"></td>"), std::string::npos);
    EXPECT_EQ(html.find("|"), std::string::npos) << "every line became a row";
}

} // namespace
