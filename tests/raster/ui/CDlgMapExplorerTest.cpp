// The raster map explorer driven as a user would: sorting by headers, checking, deleting
// with the question answered, copying the rows, and what OK and Cancel hand back.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/MessageBox.h"
#include "raster/top50/Top50Map.h"
#include "raster/ui/CDlgMapExplorer.h"
#include "support/TestSupport.h"

namespace {

// Saves a picture of the window to $LV_SHOTS/NAME.png when LV_SHOTS names a folder.
void Shoot(QWidget& window, const char* name)
{
    // No variable, no picture: getenv returns null and the window is not even drawn into an image.
    if (const char* shots = std::getenv("LV_SHOTS"))
        window.grab().save(QString::fromUtf8(shots) + "/" + name + ".png");
}

// Three maps on disk and in memory, and a request that points to them. A new fixture is built for
// each test, so what a dialog writes into the request does not reach the next one.
class ExplorerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copies of the sample map under other titles and scales: other identities.
        const std::pair<const char*, std::uint32_t> maps[] = {
            {"Bravo", 25000}, {"alpha", 50000}, {"Charlie", 25000}};
        for (const auto& [title, scale] : maps) {
            Top50Header h;
            // The header is read from the sample, changed and written under a new name. The tile
            // file is copied as it is, beside it and with the same stem, so that the pair opens as
            // one map.
            ASSERT_TRUE(h.ParseFile(lvtest::DataPath("raster/sample.mph").wstring()));
            h.SetTitle(title);
            h.scale = scale;
            const auto stem = m_dir / title;
            ASSERT_TRUE(h.Save(stem.wstring() + L".mph"));
            std::filesystem::copy_file(lvtest::DataPath("raster/sample.mpr"), stem.string() + ".mpr");
            auto map = std::make_unique<Top50Map>();
            ASSERT_TRUE(map->Open(stem.wstring() + L".mph"));
            // The request gets the bare pointer before the move, which leaves map null. The object
            // stays where it is on the heap, so the pointer holds while the vector grows.
            m_request.maps.push_back(map.get());
            m_maps.push_back(std::move(map));
        }
        // The second map, "alpha", is the current one; the list shows it as ">> alpha <<".
        m_request.current = m_maps[1].get();
        // A backslash and the letter t, two characters: the dialog has to turn them into a tab
        // when it copies.
        m_settings.m_CopyCsvSeparator = L"\\t";
        m_settings.m_CopyCsvHeader = false;
    }

    std::unique_ptr<CDlgMapExplorer> Open()
    {
        auto dialog = std::make_unique<CDlgMapExplorer>(nullptr, m_settings, m_request);
        // Set before any click, so that copied text lands in the fixture and not in the system's
        // clipboard.
        dialog->SetClipboard(&m_clipboard);
        dialog->show();
        // EXPECT and not ASSERT, as ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    static std::vector<std::string> Names(const CDlgMapExplorer& dialog)
    {
        // Read from top to bottom as displayed, so the result shows the sort order and the marks
        // around the current map.
        std::vector<std::string> names;
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
            names.push_back(dialog.List()->topLevelItem(i)->text(0).toStdString());
        return names;
    }

    static void ClickHeader(CDlgMapExplorer& dialog, int column)
    {
        QHeaderView* header = dialog.List()->header();
        // The middle of the header section, away from its borders, where a press would resize the
        // column. The viewport position allows for sideways scrolling.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    void Select(CDlgMapExplorer& dialog, int row)
    {
        QTreeWidget* list = dialog.List();
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        // 150 pixels in from the left, so that the click selects the row and does not hit its
        // check box. The row counts in the displayed order.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 150, r.center().y()));
    }

    // Declared first and so destroyed last: the maps are closed before their folder goes.
    lvtest::TempDir m_dir;
    std::vector<std::unique_ptr<Top50Map>> m_maps;
    // Holds bare pointers into m_maps, and takes the dialog's results.
    MapExplorerRequest m_request;
    Settings m_settings;
    MemoryClipboard m_clipboard;
};

TEST_F(ExplorerTest, HeadersSortScaleDescendingThenName)
{
    auto dialog = Open();
    EXPECT_EQ(Names(*dialog), (std::vector<std::string>{"Bravo", ">> alpha <<", "Charlie"}));
    ClickHeader(*dialog, MapExplorerRow::Scale);
    ClickHeader(*dialog, MapExplorerRow::Scale);
    // By scale the 50000 of alpha comes first. Bravo and Charlie tie at 25000 and stand by name.
    EXPECT_EQ(Names(*dialog), (std::vector<std::string>{">> alpha <<", "Bravo", "Charlie"}));
    ClickHeader(*dialog, MapExplorerRow::Name);
    // Upper and lower case count alike: by character codes "alpha" would come after "Charlie".
    EXPECT_EQ(Names(*dialog), (std::vector<std::string>{">> alpha <<", "Bravo", "Charlie"}));
    // The column clicked before is not forgotten but becomes the second key.
    EXPECT_EQ(dialog->GetSort().Keys()[1], MapExplorerRow::Scale);
    Shoot(*dialog, "map-explorer");
    // This button brings back the order in which the request listed the maps.
    QTest::mouseClick(dialog->GetButton(0), Qt::LeftButton);
    EXPECT_EQ(Names(*dialog), (std::vector<std::string>{"Bravo", ">> alpha <<", "Charlie"}));
    // Texts of the sample's columns.
    const QTreeWidgetItem* item = dialog->List()->topLevelItem(0);
    EXPECT_EQ(item->text(MapExplorerRow::Scale).toStdString(), "1:25000");
    EXPECT_EQ(item->text(MapExplorerRow::Colors).toStdString().substr(0, 1), "8");
}

TEST_F(ExplorerTest, UncheckAndOkExcludesCancelKeepsAll)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // Set anew in both rounds, since OK in the first one has changed it.
        m_request.exclusions = {m_maps[2]->Identity()};
        auto dialog = Open();
        EXPECT_EQ(dialog->List()->topLevelItem(2)->checkState(0), Qt::Unchecked);
        // Bravo goes out and Charlie comes in, so OK and Cancel must leave different sets behind.
        dialog->List()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        dialog->List()->topLevelItem(2)->setCheckState(0, Qt::Checked);
        // Activate needs a checked selected row.
        Select(*dialog, 0);
        EXPECT_FALSE(dialog->GetButton(CDlgMapExplorer::kActivate)->isEnabled());
        Select(*dialog, 1);
        EXPECT_TRUE(dialog->GetButton(CDlgMapExplorer::kActivate)->isEnabled());
        EXPECT_FALSE(dialog->GetButton(CDlgMapExplorer::kOverview)->isEnabled());
        if (ok)
            dialog->accept();
        else
            dialog->reject();
        // OK replaces the set by what is unchecked now, Bravo alone; Cancel leaves Charlie, as it
        // was before.
        const std::set<std::uint32_t> want = ok ? std::set<std::uint32_t>{m_maps[0]->Identity()}
                                                : std::set<std::uint32_t>{m_maps[2]->Identity()};
        EXPECT_EQ(m_request.exclusions, want);
        EXPECT_EQ(m_request.action, MapExplorerRequest::None);
    }
}

TEST_F(ExplorerTest, DeletingTwoAndAnsweringNoKeepsThemRemoved)
{
    auto dialog = Open();
    Select(*dialog, 0);
    QTest::mouseClick(dialog->GetButton(CDlgMapExplorer::kDelete), Qt::LeftButton);
    // Row 0 again, but now it is alpha: the list has closed up after Bravo went.
    Select(*dialog, 0);
    QTest::mouseClick(dialog->GetButton(CDlgMapExplorer::kDelete), Qt::LeftButton);
    EXPECT_EQ(Names(*dialog), (std::vector<std::string>{"Charlie"}));
    {
        // Both deletions are asked about in one box, on OK and not at the delete button.
        ScriptedMessageBoxes boxes({IDNO});
        dialog->accept();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const std::wstring text = boxes.Boxes()[0].text;
        EXPECT_NE(text.find(L"'Bravo' (\"" + (m_dir / "Bravo.mph").wstring() + L"\")\n"), std::wstring::npos);
        EXPECT_NE(text.find(L"'alpha' (\""), std::wstring::npos);
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Names(*dialog), (std::vector<std::string>{"Charlie"}));
    // In the order of deletion. The pointers stay good because m_maps, not the dialog, owns the
    // maps.
    EXPECT_EQ(m_request.deleted, (std::vector<const Top50Map*>{m_maps[0].get(), m_maps[1].get()}));
    {
        ScriptedMessageBoxes boxes({IDYES});
        dialog->accept();
    }
    EXPECT_FALSE(dialog->isVisible());
    // Still two: the second OK does not add the same maps again.
    EXPECT_EQ(m_request.deleted.size(), 2u);
}

TEST_F(ExplorerTest, CopyCsvSeparatesByTabsAndActivateEnds)
{
    auto dialog = Open();
    QTest::mouseClick(dialog->GetButton(CDlgMapExplorer::kCopyCsv), Qt::LeftButton);
    std::wstring text;
    ASSERT_TRUE(m_clipboard.GetUnicodeText(text));
    EXPECT_EQ(text.substr(0, 6), L"Bravo\t");
    // One line end for each of the three rows, the last included, and no header line.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 3);
    // The copied name is the plain title, without the marks that the list puts around the current
    // map.
    EXPECT_NE(text.find(L"\nalpha\t"), std::wstring::npos);

    Select(*dialog, 2);
    QTest::mouseClick(dialog->GetButton(CDlgMapExplorer::kActivate), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(m_request.action, MapExplorerRequest::Activate);
    // Row 2 is Charlie, as nothing was sorted here and the list has the request's order.
    EXPECT_EQ(m_request.actionMap, m_maps[2].get());
}

} // namespace
