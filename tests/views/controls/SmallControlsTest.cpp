// The reorderable list, the type-ahead combo and the tabbed sheet, driven with QTest.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "model/settings/Profile.h"
#include "support/SettingsText.h"
#include "views/controls/CComboBoxEx2.h"
#include "views/controls/CTabPropertySheet.h"
#include "views/controls/CUpDownListBox.h"
#include "views/controls/TypeAhead.h"

namespace {

// Rows are read from top to bottom, so comparing the result checks the order as well as the texts.
QStringList Texts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// The item constructor appends to the list. The upper-case user data lets a test see whether a
// row's data moves along with its text.
CUpDownListBox* MakeList(QWidget* parent)
{
    auto* list = new CUpDownListBox(parent);
    for (const char* text : {"a", "b", "c", "d"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(text), list);
        item->setData(Qt::UserRole, QString::fromLatin1(text).toUpper());
    }
    return list;
}

} // namespace

TEST(TypeAheadTest, LettersStepAndExtend)
{
    const std::vector<std::wstring> items = {L"Anchor", L"Apple", L"Bank"};
    TypeAhead t;
    // The search starts behind the current item and wraps around, so from "Bank" at 2 it comes to
    // 0.
    EXPECT_EQ(t.OnChar(L'a', items, 2), 0);
    EXPECT_EQ(t.OnChar(L'a', items, 0), 1); // "aa" cut to "a", past the current item
    EXPECT_EQ(t.GetText(), L"a");
    t.Reset();
    // Case does not count for the match, and the text is kept in lower case, as "ap" shows after
    // this capital A.
    EXPECT_EQ(t.OnChar(L'A', items, 2), 0);
    EXPECT_EQ(t.OnChar(L'p', items, 0), 1); // "ap"
    EXPECT_EQ(t.GetText(), L"ap");
    // "apz" matches no item. That also empties the text, so the next letter starts a new search.
    EXPECT_EQ(t.OnChar(L'z', items, 1), -1); // nothing starts with it
    EXPECT_EQ(t.GetText(), L"");
    EXPECT_EQ(t.OnChar(L'b', {}, -1), -1);
    EXPECT_EQ(t.OnChar(L'b', items, -1), 2);
}

TEST(SmallControlsTest, AltUpAndDownMoveTheSelectedEntry)
{
    QWidget window;
    CUpDownListBox* list = MakeList(&window);
    int notified = 0;
    list->onSelChange = [&] { ++notified; };
    window.show();
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier); // first entry: nothing
    EXPECT_EQ(Texts(*list), QStringList({"a", "b", "c", "d"}));
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Texts(*list), QStringList({"b", "a", "c", "d"}));
    EXPECT_EQ(list->currentRow(), 1);
    // The data has followed "a" to row 1, so the whole entry moves.
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).toString(), "A");
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier); // last entry: nothing
    EXPECT_EQ(Texts(*list), QStringList({"b", "a", "c", "d"}));
    // Row 3 has room to move up, so the unchanged order below is due to this flag.
    list->m_keyboardReorder = false;
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Texts(*list), QStringList({"b", "a", "c", "d"}));
    EXPECT_EQ(notified, 0);
    // Rows run from 0 to 3: nothing lies above 0, and 4 is no row.
    EXPECT_EQ(list->MoveUp(0), -1);
    EXPECT_EQ(list->MoveDown(4), -1);
}

TEST(SmallControlsTest, DropsLandBeforeTheTargetAndNotifyOnce)
{
    QWidget window;
    CUpDownListBox* list = MakeList(&window);
    int notified = 0;
    list->onSelChange = [&] { ++notified; };
    // `target` counts in the order before the drop. For {0, 2}, taking "a" out shifts "c" from 2
    // to 1, and "a" goes in there; for {3, 1} the target lies before the source and does not
    // shift. A negative `selected` marks a drop without effect.
    const struct {
        int source, target;
        QStringList after;
        int selected;
    } rows[] = {
        {0, -1, {"b", "c", "d", "a"}, 3}, // below the last: appended
        {0, 2, {"b", "a", "c", "d"}, 1},  // lands before the target entry
        {3, 1, {"a", "d", "b", "c"}, 1},
        {2, 2, {"a", "b", "c", "d"}, -2}, // onto itself: nothing
    };
    // Runs on across the rows and ends at 3, so clearing and refilling the list must not notify
    // either.
    int expected = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source * 10 + row.target);
        list->clear();
        for (const char* text : {"a", "b", "c", "d"})
            new QListWidgetItem(QString::fromLatin1(text), list);
        list->Drop(row.source, row.target);
        EXPECT_EQ(Texts(*list), row.after);
        if (row.selected >= 0) {
            EXPECT_EQ(list->currentRow(), row.selected);
            ++expected;
        }
        EXPECT_EQ(notified, expected);
    }
}

TEST(SmallControlsTest, ComboTypeAheadSelectsAndFallsThrough)
{
    QWidget window;
    auto* combo = new CComboBoxEx2(&window);
    combo->addItems({"Anchor", "Apple", "Bank"});
    combo->setCurrentIndex(2);
    int changes = 0;
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [&](int) { ++changes; });
    window.show();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_A);
    EXPECT_EQ(combo->currentIndex(), 0);
    QTest::keyClick(combo, Qt::Key_A);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(changes, 2);
    combo->setCurrentIndex(0); // from elsewhere: the text starts again
    EXPECT_EQ(combo->GetTypeAhead().GetText(), L"");
    // From "Anchor" the A steps on to "Apple", and P extends the text to "ap", which still fits.
    // The change of index that typing causes must therefore keep the text, unlike the
    // setCurrentIndex above.
    QTest::keyClick(combo, Qt::Key_A);
    QTest::keyClick(combo, Qt::Key_P);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->GetTypeAhead().GetText(), L"ap");
    QTest::keyClick(combo, Qt::Key_Z);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->GetTypeAhead().GetText(), L"");
}

TEST(SmallControlsTest, TabSheetReopensOnTheLastTab)
{
    auto store = std::make_shared<lvtest::TextProfileStore>();
    auto previous = SetActiveProfileStore(store);
    {
        // The block destroys the sheet before the profile is read, so a value written as late as
        // the destructor still counts.
        CTabPropertySheet sheet;
        EXPECT_EQ(sheet.GetStartPage(), 0);
        sheet.addTab(new QLabel("one"), "One");
        sheet.addTab(new QLabel("two"), "Two");
        sheet.setCurrentIndex(1);
    }
    // The default of -1 tells a missing entry from a stored page.
    EXPECT_EQ(ProfileGetInt(L"Appearance\\GeoSearchPropSheet", L"ActivePropPageIndex", -1), 1);
    {
        // The tabs arrive after construction, so the stored page can only be selected once its tab
        // exists.
        CTabPropertySheet sheet;
        sheet.addTab(new QLabel("one"), "One");
        sheet.addTab(new QLabel("two"), "Two");
        EXPECT_EQ(sheet.currentIndex(), 1);
    }
    SetActiveProfileStore(previous);
}
