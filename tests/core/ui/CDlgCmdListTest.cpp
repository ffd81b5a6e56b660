/*
 * Drives the undo/redo drop-down list through real mouse and key events. Each test starts from a
 * document with three executed commands, opens the list through the document and then compares two
 * things: what the window shows, and the counter that the commands change when they run or are
 * undone. The document's own pointer to the list must be null as soon as the list closes, while
 * the widget itself goes away later through Qt's event queue, so tests settle pending events
 * before they count windows.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "core/DocLayerTestUtil.h"
#include "core/ui/CDlgCmdList.h"
#include "core/ui/DocumentUi.h"
#include "support/CountCmd.h"

namespace {

// These ids go to ShowCmdListDropDown and choose whether the list shows the undo or the redo
// history.
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;

using lvtest::CountCmd;

class CmdListWindowTest : public doclayer::DocLayerTest {
protected:
    void SetUp() override
    {
        DocLayerTest::SetUp();
        // Running a command raises done and undoing it lowers it, so each test starts with done at
        // 3. The last name executed is the first row of the undo list.
        for (const wchar_t* name : {L"Delete Routepoint", L"Insert Route", L"Cut Tracks"})
            ASSERT_TRUE(doc->ExecuteCommand(std::make_unique<CountCmd>(name, done)));
    }
    void TearDown() override
    {
        DocLayerTest::TearDown();
        // Runs after the base TearDown so that closes and deletes it leaves pending are delivered
        // before the next test counts top-level windows.
        Settle();
    }
    void AddServices(DocumentServices& services) override { AddDocumentUi(services); }

    // Delivers what is pending: activation changes, closes, deferred deletes.
    static void Settle()
    {
        QApplication::processEvents();
        // processEvents does not deliver deferred deletes when called outside an event loop, so
        // they are sent explicitly; otherwise closed lists would stay in memory.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CDlgCmdList* Open(int id, int x = 100, int y = 80)
    {
        doc->ShowCmdListDropDown(id, x, y);
        // Null when the document has no open list; callers assert on it before use.
        return dynamic_cast<CDlgCmdList*>(doc->GetCmdListDropDown());
    }
    static QListWidget* List(CDlgCmdList* dialog) { return dialog->findChild<QListWidget*>("commands"); }
    static QString Count(CDlgCmdList* dialog) { return dialog->findChild<QLabel*>("count")->text(); }
    static std::vector<QString> Rows(QListWidget* list)
    {
        std::vector<QString> rows;
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text());
        return rows;
    }
    static int OpenLists()
    {
        int count = 0;
        // Adds 0 or 1 for each window. A closed list that still awaits its deletion is hidden and
        // therefore not counted.
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += widget->isVisible() && dynamic_cast<CDlgCmdList*>(widget) != nullptr;
        return count;
    }

    int done = 0;
};

TEST_F(CmdListWindowTest, AClickUndoesUpToTheEntryAndCloses)
{
    CDlgCmdList* dialog = Open(kUndo);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    QListWidget* list = List(dialog);
    EXPECT_EQ(Rows(list), (std::vector<QString>{"Cut Tracks", "Insert Route", "Delete Routepoint"}));
    EXPECT_EQ(Count(dialog), "Undo 1 command(s).");
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    if (const char* shots = std::getenv("LV_SHOTS"))
        dialog->grab().save(QString::fromUtf8(shots) + "/cmdlist-undo.png");

    // Row 2 is the oldest command, so the click undoes rows 0 to 2 and done goes from 3 to 0.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(doc->GetCmdListDropDown(), nullptr);
    Settle();
    EXPECT_EQ(OpenLists(), 0);
    // The main window repainted before the commands ran.
    EXPECT_NE(std::find(fakes.log.begin(), fakes.log.end(), "redraw"), fakes.log.end());
}

TEST_F(CmdListWindowTest, ArrowsOnlyMoveAndEnterRuns)
{
    // Moves all three commands to the redo side, which brings done from 3 down to 0.
    while (doc->GetCmdProcessor().CanUndo())
        ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    ASSERT_EQ(done, 0);
    CDlgCmdList* dialog = Open(kRedo);
    ASSERT_NE(dialog, nullptr);
    QListWidget* list = List(dialog);
    EXPECT_EQ(Count(dialog), "Redo 1 command(s).");
    // The list opens on row 0, meaning one command. Two steps down reach row 2 (three commands),
    // one step up gives row 1 (two), and Return then takes done from 0 to 2.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Count(dialog), "Redo 3 command(s).");
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(Count(dialog), "Redo 2 command(s).");
    EXPECT_EQ(done, 0);
    EXPECT_EQ(doc->GetCmdListDropDown(), dialog);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(doc->GetCmdListDropDown(), nullptr);
}

TEST_F(CmdListWindowTest, EscapeAndAClickElsewhereCloseWithoutRunning)
{
    CDlgCmdList* dialog = Open(kUndo);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(List(dialog), Qt::Key_Escape);
    EXPECT_EQ(doc->GetCmdListDropDown(), nullptr);
    Settle();

    QWidget other;
    other.setGeometry(400, 300, 200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    dialog = Open(kUndo);
    ASSERT_NE(dialog, nullptr);
    // The point lies in the other window, which starts at 400,300, well away from the list opened
    // at 100,80.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    Settle();
    EXPECT_EQ(doc->GetCmdListDropDown(), nullptr);
    EXPECT_EQ(done, 3);
    // A new press opens a new list.
    EXPECT_NE(Open(kUndo), nullptr);
}

TEST_F(CmdListWindowTest, OneListAtATime)
{
    CDlgCmdList* first = Open(kUndo);
    ASSERT_NE(first, nullptr);
    // While a list is open, a request for either history leaves that same window in place.
    EXPECT_EQ(Open(kRedo), first);
    EXPECT_EQ(Open(kUndo), first);
    EXPECT_EQ(OpenLists(), 1);
}

TEST_F(CmdListWindowTest, OpenedInACornerStaysOnTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only five pixels remain to the right and below, so the list has to be moved to fit.
    CDlgCmdList* dialog = Open(kUndo, area.right() - 5, area.bottom() - 5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(area.contains(dialog->geometry())) << dialog->geometry().x() << "," << dialog->geometry().y();
    EXPECT_GT(dialog->width(), 0);
}

// The document closes an open list before its history goes.
TEST_F(CmdListWindowTest, ClosingTheDocumentClosesTheList)
{
    ASSERT_NE(Open(kUndo), nullptr);
    doc.reset();
    Settle();
    EXPECT_EQ(OpenLists(), 0);
}

} // namespace
