// The polygon-order editor's window driven with QTest: the kept paths and the file read at
// once, Alt+Up and Alt+Down in a long scrolled list that keep the selection and a
// neighbour in view, the buttons, and the boxes of failed steps.
#include <cstdlib>
#include <random>
#include <string>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "garmin/render/TypBuilder.h"
#include "garmin/ui/CDlgGarminTypPolygonOrder.h"
#include "garmin/ui/DialogTestUtil.h"
#include "model/settings/Profile.h"
#include "model/settings/ProfileFixture.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/MessageBox.h"

namespace fs = std::filesystem;

namespace {

using lvtest::Bgr;
using lvtest::Bytes;
using lvtest::TypLabel;
using lvtest::operator+;

// Keeps its files in the fixture's folder and the dialog's paths in the fixture's profile, so a
// test can set both up before it opens the window.
class PolygonOrderDialogTest : public lvtest::ProfileFixture {
protected:
    // A TYP whose draw order holds `count` types in levels of one to three.
    fs::path WriteTyp(int count)
    {
        lvtest::TypContents c;
        // Seeded with the count, so the same count gives the same levels on every run. The raw
        // generator output is used because the standard fixes its sequence, unlike that of the
        // distributions.
        std::mt19937 random(count);
        for (int type = 1; type <= count; ++type) {
            // The type is stored in one byte, so a count above 255 would wrap round.
            c.drawOrder.push_back({static_cast<uint8_t>(type), 0});
            // A zero entry closes the current level; on average one follows every third type.
            if (random() % 3 == 0)
                c.drawOrder.push_back({0, 0});
            // Each fourth type also gets a polygon with a label, so the list shows named and
            // unnamed types. The type sits above the low five bits: type 4 is stored as 4 << 5 =
            // 128.
            if (type % 4 == 0)
                c.polygons.push_back(
                    {static_cast<uint16_t>(type << 5),
                     Bytes{0x16} + Bgr(0x808080) + TypLabel({{4, "Area " + std::to_string(type)}})});
        }
        const Bytes bytes = lvtest::BuildTyp(c);
        const fs::path path = m_dir / "order.typ";
        lvtest::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    static std::wstring Wide(const fs::path& path) { return Utf8ToWide(path.string()); }
};

// The row is wholly inside the list's viewport.
bool InView(QTreeWidget* list, int row)
{
    // The rectangle is in viewport coordinates and its bottom is the last pixel row inside it,
    // hence the strict comparison: a 20 pixel row at top 80 ends at 99 and just fits a viewport
    // 100 high.
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    return rect.top() >= 0 && rect.bottom() < list->viewport()->height();
}

TEST_F(PolygonOrderDialogTest, KeyboardMovesKeepTheSelectionInView)
{
    // Written before the dialog is made, since it takes the kept paths from the profile and reads
    // the file without any button being pressed.
    ProfileWriteString(CDlgGarminTypPolygonOrder::kSection, L"PathTyp", Wide(WriteTyp(120)));
    ProfileWriteString(CDlgGarminTypPolygonOrder::kSection, L"PathPrj", L"/data/map.mp");
    // Held by pointer so that the test can destroy the dialog before its end and then look at what
    // it left in the profile.
    auto dialog = std::make_unique<CDlgGarminTypPolygonOrder>();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(dialog->windowTitle(), "Garmin Typ Polygon Order Editor");
    EXPECT_EQ(dialog->ProjectPath()->text(), "/data/map.mp");
    QTreeWidget* list = dialog->List();
    ASSERT_EQ(list->topLevelItemCount(), 120) << "read at once";
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(list->headerItem()->text(0), "Typ[0x]");
    // Types are shown as two hexadecimal digits in draw order, so row 3 holds type 4, which is
    // also the first one with a label.
    EXPECT_EQ(list->topLevelItem(3)->text(0), "04");
    EXPECT_EQ(list->topLevelItem(3)->text(1), "Area 4");
    lvtest::Shoot(*dialog, "typ-polygon-order");

    // Down through the list and back up, by keys in the list alone.
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(50));
    list->scrollToItem(list->topLevelItem(50), QAbstractItemView::PositionAtCenter);
    // The type identifies the item while its row changes. Each type occurs once, so finding it in
    // the current row proves that the selection moved along; row 50 starts with type 51, shown as
    // 33.
    const int type = list->topLevelItem(50)->text(0).toInt(nullptr, 16);
    // Each press swaps the item with a neighbour or moves it to another level; at either
    // end it stops.
    for (int press = 0; press < 800; ++press) {
        const bool down = press < 400;
        // Checked before the first upward press, when all 400 downward ones are done.
        if (press == 400) {
            EXPECT_EQ(list->currentIndex().row(), 119) << "down at the bottom: it stays";
        }
        QTest::keyClick(list, down ? Qt::Key_Down : Qt::Key_Up, Qt::AltModifier);
        const int row = list->currentIndex().row();
        // Checked after each press, as a move that refreshed the rows but left the selection on
        // the old row would go unnoticed at the end.
        ASSERT_EQ(list->topLevelItem(row)->text(0).toInt(nullptr, 16), type)
            << "the selection follows its item";
        ASSERT_TRUE(InView(list, row)) << "press " << press << " row " << row;
        // A neighbour in the direction of travel shows too.
        const int next = down ? row + 1 : row - 1;
        // At the first and last row there is no neighbour in that direction, and visualItemRect
        // needs an existing item.
        if (next >= 0 && next < list->topLevelItemCount()) {
            ASSERT_TRUE(InView(list, next)) << "press " << press << " row " << row;
        }
        // From one item to the next the level may rise by one at most; a rise of two would mean an
        // empty level between them. Each single move has to keep this.
        const auto& items = dialog->GetOrder().GetItems();
        for (size_t i = 1; i < items.size(); ++i)
            ASSERT_LE(items[i].level - items[i - 1].level, 1);
    }
    EXPECT_EQ(list->currentIndex().row(), 0) << "up at the top: it stays";

    // Plain arrows move the selection, not the item.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0).toInt(nullptr, 16), type);

    // The paths are kept when the window goes.
    dialog->ProjectPath()->setText("/data/other.mp");
    // The paths are written as the dialog is destroyed, so the profile can be checked only after
    // this.
    dialog.reset();
    EXPECT_EQ(ProfileGetString(CDlgGarminTypPolygonOrder::kSection, L"PathPrj", L""), L"/data/other.mp");
}

TEST_F(PolygonOrderDialogTest, ButtonsAndBoxes)
{
    // Records the boxes in the order they come up, so a failing step does not wait for somebody to
    // close one.
    ScriptedMessageBoxes boxes;
    CDlgGarminTypPolygonOrder dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0) << "nothing kept, nothing read";

    // Three failing steps in a row: reading without a path, updating with an empty list, and
    // reading a file that does not exist. Their boxes are checked together below by index.
    lvtest::PressMnemonic(&dialog, dialog.ReadButton(), Qt::Key_R);
    lvtest::PressMnemonic(&dialog, dialog.UpdateButton(), Qt::Key_J);
    dialog.TypPath()->setText(QString::fromStdString((m_dir / "missing.typ").string()));
    QTest::mouseClick(dialog.ReadButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Path must not be empty.");
    EXPECT_EQ(boxes.Boxes()[1].text, L"No items to write.");
    EXPECT_EQ(boxes.Boxes()[2].text, L"Unable to open typ file.");
    for (const auto& box : boxes.Boxes()) {
        EXPECT_EQ(box.caption, L"Error");
        EXPECT_EQ(box.Icon(), MB_ICONWARNING);
    }
    // After a failed read the focus is in the field that has to be corrected; after a successful
    // one, further down, it is in the list.
    EXPECT_EQ(dialog.focusWidget(), dialog.TypPath());

    dialog.TypPath()->setText(QString::fromStdString(WriteTyp(12).string()));
    QTest::mouseClick(dialog.ReadButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 12);
    EXPECT_EQ(dialog.focusWidget(), dialog.List());
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(5));
    // A copy, because GetItems returns the live items, which the moves below change.
    const std::vector<GarminPolygonOrderItem> before = dialog.GetOrder().GetItems();
    // Compares the window with the model: column 0 holds the type in hexadecimal and column 2 the
    // level. The items are fetched anew on each call, so the same lambda serves after every move.
    const auto rowsShowItems = [&] {
        const auto& items = dialog.GetOrder().GetItems();
        for (int row = 0; row < 12; ++row) {
            QTreeWidgetItem* shown = dialog.List()->topLevelItem(row);
            if (shown->text(0).toInt(nullptr, 16) != items[row].type ||
                shown->text(2).toStdWString() != std::to_wstring(items[row].level))
                return false;
        }
        return true;
    };
    QTest::mouseClick(dialog.DownButton(), Qt::LeftButton);
    // Either the position or the level may have changed, depending on where the level breaks fell,
    // so the test asks only for a difference.
    EXPECT_NE(dialog.GetOrder().GetItems(), before);
    EXPECT_TRUE(rowsShowItems());
    EXPECT_EQ(dialog.List()->currentItem()->text(0), "06") << "the selection follows its item";
    QTest::mouseClick(dialog.UpButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.GetOrder().GetItems(), before) << "a step down and up again undo each other";
    EXPECT_TRUE(rowsShowItems());

    // The project: its types written, the others listed.
    const fs::path project = m_dir / "p.mp";
    // Only type 3 occurs in the project, so the other eleven must be reported as missing while
    // type 3 is still written.
    lvtest::WriteFileBytes(project, "[Polygon]\nType=0x03\n[END]\n");
    dialog.ProjectPath()->setText("");
    QTest::mouseClick(dialog.UpdateButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.Boxes().back().text, L"Path must not be empty.");
    EXPECT_EQ(dialog.focusWidget(), dialog.ProjectPath());
    dialog.ProjectPath()->setText(QString::fromStdString(project.string()));
    QTest::mouseClick(dialog.UpdateButton(), Qt::LeftButton);
    // The last box is the one from this click. Only the start of its text is compared, enough to
    // show that type 3 is left out between 0x02 and 0x04.
    EXPECT_EQ(boxes.Boxes().back().text.rfind(L"The following polygon types does not exist in project file:\n"
                                              L"0x01, 0x02, 0x04",
                                              0),
              0u);
    // The level depends on the generated breaks, so it is taken from the model instead of being
    // written out. Index 2 is type 3, since the moves above restored the order.
    const std::wstring level = std::to_wstring(dialog.GetOrder().GetItems()[2].level);
    // DrawOrder is added as the first line of the section, and the rest of the file stays byte for
    // byte the same.
    EXPECT_EQ(lvtest::ReadFileBytes(project),
              "[Polygon]\nDrawOrder=" + WideToUtf8(level) + "\nType=0x03\n[END]\n");
}

} // namespace
