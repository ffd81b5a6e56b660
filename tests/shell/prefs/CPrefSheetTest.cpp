/*
 * Exercises the preferences sheet as a whole: switching pages, refusing bad input, storing on
 * accept, and the shortcut capture it uses. A sheet is built over a Settings copy with a start
 * page; tests move with SetActivePage, reach controls by page index and numeric id, and compare
 * the copy after accept(). Both leaving a page and accepting can be refused by that page, which
 * then shows a message box and stays active. Tests that check the focus wait for the window to
 * become active first. The document test starts the sheet by its menu command and steers it from a
 * timer, because the command blocks while the sheet is open.
 */
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "model/settings/Settings.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "shell/prefs/CDlgShortcut.h"
#include "shell/prefs/CPrefMouse.h"
#include "shell/prefs/CPrefPage.h"
#include "shell/prefs/CPrefSheet.h"
#include "views/controls/CSpinButtonCtrl.h"
#include "support/DocTestFixture.h"
#include "support/TestSupport.h"

namespace {

// The page index is needed because control ids repeat between pages: 1252 is used on pages 6 and
// 9, 1155 on 12 and 15. The sheet passed in must really be a CPrefSheet, as the cast is unchecked.
// The result is null if the id belongs to a control of another type.
template <class T> T* Control(QWidget* sheet, int page, int id)
{
    auto* s = static_cast<CPrefSheet*>(sheet);
    return qobject_cast<T*>(FindControl(s->GetPage(page), id));
}

TEST(CPrefSheet, OpensOnTheStoredPageOrTheFirst)
{
    Settings copy = DefaultSettings();
    // With 20 pages the valid indexes are 0 to 19, so 19 opens as asked while 25 and -1 fall back
    // to page 0.
    for (auto [start, shown] : {std::pair(3, 3), std::pair(25, 0), std::pair(-1, 0), std::pair(19, 19)}) {
        CPrefSheet sheet(copy, start);
        EXPECT_EQ(sheet.GetActiveIndex(), shown) << start;
        EXPECT_EQ(sheet.GetPageCount(), 20);
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Preferences"));
        EXPECT_EQ(sheet.GetTree()->width(), 200);
        EXPECT_EQ(sheet.GetTree()->topLevelItem(8)->text(0), QStringLiteral("Keyboard Shortcuts"));
    }
}

// A page writes back only what its controls can express, so storing one that was not opened could
// lose bits the user never saw. The flags start with such extra bits set.
TEST(CPrefSheet, OnlyShownPagesStore)
{
    Settings copy = DefaultSettings();
    copy.m_MapMouseSnapFlags = 31;
    copy.m_GarminMap.m_LabelFlags = 255;
    {
        // Never opened: bits the pages would drop stay.
        CPrefSheet sheet(copy, 9);
        sheet.accept();
        EXPECT_EQ(copy.m_MapMouseSnapFlags, 31);
        EXPECT_EQ(copy.m_GarminMap.m_LabelFlags, 255);
    }
    {
        CPrefSheet sheet(copy, 0);
        // Making the page active is enough for it to store; no control is touched.
        ASSERT_TRUE(sheet.SetActivePage(5));
        sheet.accept();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        // 31 loses the bit worth 8 and becomes 23; the label flags keep their low four bits, 255
        // becoming 15.
        EXPECT_EQ(copy.m_MapMouseSnapFlags, 23);
        EXPECT_EQ(copy.m_GarminMap.m_LabelFlags, 15);
    }
}

TEST(CPrefSheet, TypedValuesSurviveSwitchingAndInvalidOnesBlock)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, 1);
    sheet.show();
    sheet.activateWindow();
    // Without an active window focusWidget() gives null, and the focus check below would fail for
    // the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto* timeout = Control<QLineEdit>(&sheet, 1, 1309);
    ASSERT_NE(timeout, nullptr);
    timeout->setText(QStringLiteral("1234"));
    // Going away and back must keep the typed text rather than reload the field from the copy,
    // which still has the old value.
    ASSERT_TRUE(sheet.SetActivePage(0));
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(timeout->text(), QStringLiteral("1234"));

    // One above the upper limit of the field.
    timeout->setText(QStringLiteral("65536"));
    {
        ScriptedMessageBoxes boxes;
        // The refused switch shows the first box and the refused accept() the second, hence two
        // boxes below.
        EXPECT_FALSE(sheet.SetActivePage(2));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        sheet.accept();
        EXPECT_NE(sheet.result(), QDialog::Accepted);
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Enter an integer between 0 and 65535.");
        EXPECT_EQ(QApplication::focusWidget(), timeout);
    }
    // The lower limit itself is valid, and the sheet can still be accepted after the earlier
    // refusals.
    timeout->setText(QStringLiteral("0"));
    sheet.accept();
    EXPECT_EQ(copy.m_MapDrawItemsTimeout, 0);
}

// The tree moves its highlight on the click by itself, before the sheet has refused the change, so
// the sheet has to set it back.
TEST(CPrefSheet, ARefusedClickLeavesTheListOnThePageThatStays)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, 1);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    Control<QLineEdit>(&sheet, 1, 1309)->setText(QStringLiteral("65536"));
    QTreeWidget* tree = sheet.GetTree();
    {
        ScriptedMessageBoxes boxes;
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the tree widget.
        const QRect row = tree->visualItemRect(tree->topLevelItem(4));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
        // Lets work queued by the click run, so a late change of the selection or a second box
        // would be noticed.
        QTest::qWait(50);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // The current item and the selection are separate states in Qt; restoring one does not prove
    // the other.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front(), tree->topLevelItem(1)) << "the clicked row is not left highlighted";
}

// The size is taken once with page 0 showing; every page, and later sheets opened on other pages,
// must match it. A sheet sized by its start page would fail in the second loop.
TEST(CPrefSheet, OneSizeForEveryPageAndEveryOpening)
{
    Settings copy = DefaultSettings();
    QSize size;
    {
        CPrefSheet sheet(copy, 0);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        size = sheet.size();
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            ASSERT_TRUE(sheet.SetActivePage(i));
            // Lets the layout settle for the new page before its size is read.
            QApplication::processEvents();
            CPrefPage* page = sheet.GetPage(i);
            EXPECT_EQ(sheet.size(), size) << page->GetTitle().toStdString();
            // Wrapped texts need less height the wider the page is.
            const int needed = page->hasHeightForWidth() ? page->heightForWidth(page->width())
                                                         : page->minimumSizeHint().height();
            EXPECT_GE(page->height(), needed) << page->GetTitle().toStdString() << " is cut";
            // Optional pictures: LV_SHOTS names the directory, and nothing is written when it is
            // not set.
            if (const char* shots = std::getenv("LV_SHOTS"))
                sheet.grab().save(QString::fromUtf8(shots) + QStringLiteral("/preferences-%1.png").arg(i));
        }
    }
    for (int start : {18, 7, 12}) {
        CPrefSheet sheet(copy, start);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        EXPECT_EQ(sheet.size(), size) << "opened on " << start;
    }
}

// Both pages use the same two ids for the field and its buttons, so one loop serves both. Each
// page is left at 7, and the single accept() at the end must store both.
TEST(CPrefSheet, TimeoutFieldsHaveTheirSpinButtons)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, 12);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (int page : {12, 15}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(sheet.SetActivePage(page));
        auto* field = Control<QLineEdit>(&sheet, page, 1155);
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(FindControl(sheet.GetPage(page), 1156));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(spin, nullptr);
        EXPECT_TRUE(spin->isVisible());
        // Traced: 10, up to 11, twice down to 9, then the Up key in the field to 10.
        field->setText(QStringLiteral("10"));
        QTest::mouseClick(spin->GetUpButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), QStringLiteral("11"));
        QTest::mouseClick(spin->GetDownButton(), Qt::LeftButton);
        QTest::mouseClick(spin->GetDownButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), QStringLiteral("9"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Up);
        EXPECT_EQ(field->text(), QStringLiteral("10"));
        // Sits at the bottom of the range, so the next step down must leave it alone.
        field->setText(QStringLiteral("0"));
        QTest::mouseClick(spin->GetDownButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), QStringLiteral("0")) << "not below the range";
        field->setText(QStringLiteral("x"));
        QTest::mouseClick(spin->GetUpButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), QStringLiteral("0")) << "a field without a number starts at the bottom";
        field->setText(QStringLiteral("7"));
    }
    sheet.accept();
    EXPECT_EQ(copy.m_SearchTimeoutSecs, 7);
    EXPECT_EQ(copy.m_ElevTimeoutSecs, 7);
}

// Edits several pages in one sheet and stores them with a single accept(), covering the values
// that are altered or replaced on the way.
TEST(CPrefSheet, PageFieldsStoreAsTheyShould)
{
    Settings copy = DefaultSettings();
    // Latitude and longitude 0 are a real position, so the field must not look empty. Clearing it
    // stores 1e25 in both, which marks that there is no home.
    copy.m_HomeLat = 0;
    copy.m_HomeLon = 0;
    copy.m_ProxyPass = L"s3cret";
    CPrefSheet sheet(copy, 0);
    sheet.show();
    auto* home = Control<QLineEdit>(&sheet, 0, 1260);
    EXPECT_FALSE(home->text().isEmpty());
    home->clear();
    ASSERT_TRUE(sheet.SetActivePage(9));
    // Tile counts below 1 are raised to 1, so 0 and -3 both end as 1; the emptied margin becomes
    // 0.
    Control<QLineEdit>(&sheet, 9, 1179)->setText(QStringLiteral("0"));
    Control<QLineEdit>(&sheet, 9, 1180)->setText(QStringLiteral("-3"));
    Control<QLineEdit>(&sheet, 9, 1252)->clear();
    ASSERT_TRUE(sheet.SetActivePage(1));
    auto* wpt = Control<QComboBox>(&sheet, 1, 1243);
    wpt->setCurrentIndex(0);
    EXPECT_EQ(wpt->currentText(), QStringLiteral("Default Color"));
    ASSERT_TRUE(sheet.SetActivePage(10));
    auto* password = Control<QLineEdit>(&sheet, 10, 1075);
    // The field hides the password on screen, yet showing the page and accepting it unedited must
    // store the real text and not the mask.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_NE(password->displayText(), QStringLiteral("s3cret"));
    sheet.accept();
    EXPECT_EQ(copy.m_HomeLat, 1e25);
    EXPECT_EQ(copy.m_HomeLon, 1e25);
    EXPECT_EQ(copy.m_PrintMapTilesX, 1);
    EXPECT_EQ(copy.m_PrintMapTilesY, 1);
    EXPECT_EQ(copy.m_PrintMarginMillimeterLeft, 0);
    EXPECT_EQ(copy.m_DefaultWptColor, 0xFF000000u);
    EXPECT_EQ(copy.m_ProxyPass, L"s3cret");
}

// Unlike the number fields, the home field has its own message and a warning icon, but the refusal
// works alike: the page stays and the field gets the focus.
TEST(CPrefSheet, BadHomeKeepsThePageWithTheFocus)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, 0);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto* home = Control<QLineEdit>(&sheet, 0, 1260);
    home->setText(QStringLiteral("nowhere"));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(sheet.SetActivePage(3));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Invalid home position value.");
    EXPECT_EQ(boxes.Boxes()[0].Icon(), MB_ICONWARNING);
    EXPECT_EQ(QApplication::focusWidget(), home);
}

// A modifier pressed alone leaves the dialog waiting with key and flags at 0. Escape is captured
// as a key like the others and does not cancel. Letters give their upper-case code, K being 75 and
// L 76.
TEST(CDlgShortcut, CapturesNamedKeysOnly)
{
    struct Row {
        int key;
        Qt::KeyboardModifiers mods;
        bool taken;
        uint16_t vk;
        uint8_t flags;
    } rows[] = {
        {Qt::Key_Control, Qt::ControlModifier, false, 0, 0},
        {Qt::Key_Shift, Qt::ShiftModifier, false, 0, 0},
        {Qt::Key_K, Qt::ControlModifier, true, 75, FVIRTKEY | FCONTROL},
        {Qt::Key_Escape, Qt::NoModifier, true, 27, FVIRTKEY},
        {Qt::Key_L, Qt::NoModifier, true, 76, FVIRTKEY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        CDlgShortcut dialog;
        dialog.show();
        QTest::keyClick(&dialog, static_cast<Qt::Key>(row.key), row.mods);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, row.taken);
        EXPECT_EQ(dialog.m_key, row.vk);
        EXPECT_EQ(dialog.m_flags, row.flags);
    }
}

// The stored word has the flags above the low 16 bits and the key below: FVIRTKEY is 1, so L gives
// 65536 + 76 = 65612. The default is the bare 76 without the flag, and the page shows both as L.
TEST(CPrefMouse, SetWithLStoresTheVirtualKeyWord)
{
    Settings copy = DefaultSettings();
    ASSERT_EQ(copy.m_MapMouseLButtonKeyCode, 76);
    CPrefSheet sheet(copy, 6);
    sheet.show();
    auto* page = dynamic_cast<CPrefMouse*>(sheet.GetPage(6));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QLineEdit>(&sheet, 6, 1252)->text(), QStringLiteral("L"));
    // Stands in for the modal capture. It drives a real CDlgShortcut without exec(), hands back
    // key and flags through the references, and returns whether a key was taken.
    page->captureKey = [](QWidget*, uint16_t& key, uint8_t& flags) {
        CDlgShortcut dialog;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_L);
        key = dialog.m_key;
        flags = dialog.m_flags;
        return dialog.result() == QDialog::Accepted;
    };
    QTest::mouseClick(FindControl(page, 1261), Qt::LeftButton);
    sheet.accept();
    EXPECT_EQ(copy.m_MapMouseLButtonKeyCode, 65612);
}

class PreferencesCommand : public lvtest::DocFixture {};

// Cancel keeps everything; OK keeps the active page; a pending page opens once.
TEST_F(PreferencesCommand, StartPagesThroughTheDocument)
{
    DocumentServices services = fakes.Services();
    services.createPreferencesSheet = [] { return shell::MakePreferencesSheet(nullptr); };
    doc = std::make_unique<CAppDoc>(std::move(services));
    // Fixes the start page at 2, so the first run does not depend on the defaults.
    Settings stored = doc->GetSettings();
    stored.m_ActivePropPageIndex = 2;
    doc->ApplySettings(stored);

    int opened = -1;
    // Runs the command once and closes the sheet by OK or Cancel, after an optional move; -1 means
    // no move. The timer is queued first because the command returns only when the sheet has
    // closed. ok and moveTo are captured by value, and opened takes the page shown before the
    // move.
    auto run = [&](bool ok, int moveTo) {
        QTimer::singleShot(0, [&, ok, moveTo] {
            auto* sheet = dynamic_cast<CPrefSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            opened = sheet->GetActiveIndex();
            if (moveTo >= 0)
                sheet->SetActivePage(moveTo);
            if (ok)
                sheet->accept();
            else
                sheet->reject();
        });
        doc->OnMenuCommand(33200);
    };
    const std::string before = doc->GetSettings().m_ShortcutsV2;
    // Cancelled on page 8, so the next run must open on 2 again; that one is accepted on page 4,
    // which becomes the stored page.
    run(false, 8);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(doc->GetSettings().m_ActivePropPageIndex, 2);
    run(true, 4);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(doc->GetSettings().m_ActivePropPageIndex, 4);
    // The pending page outranks the stored 4 for one opening, even a cancelled one, and the run
    // after it is back on 4.
    doc->SetPreferencesPage(5);
    run(false, -1);
    EXPECT_EQ(opened, 5);
    run(false, -1);
    EXPECT_EQ(opened, 4);
    // The shortcuts page was shown in the first run and then cancelled, so the stored bytes must
    // be unchanged.
    EXPECT_EQ(doc->GetSettings().m_ShortcutsV2, before);
}

// Saves one picture for each page at a fixed size, and fails if a page cannot be opened or its
// picture cannot be written.
TEST(CPrefSheet, GrabEveryPage)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, 0);
    sheet.resize(900, 640);
    sheet.show();
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        ASSERT_TRUE(sheet.SetActivePage(i));
        QApplication::processEvents();
        const std::string path =
            (lvtest::BinaryDir() / "tests" / ("pref_page_" + std::to_string(i) + ".png")).string();
        EXPECT_TRUE(sheet.grab().save(QString::fromStdString(path))) << path;
    }
}

} // namespace
