// Alt+letter in the program's own main window with the Geo Search pane shown: the menu
// bar's from the map, the pane's from inside the pane.
#include <memory>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/services/DocDialogs.h"
#include "mapview/ui/MapViewWidget.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ModalHelper.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "views/panes/CDlgGeoSearch.h"

namespace {

// Runs a real event loop for 30 ms, so that focus changes, menu popups and other queued events are
// handled before a test looks at their result.
void PumpForMnemonics()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

struct FrameMnemonics : ::testing::Test {
    std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>();
    CommandTarget app;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CAppDoc> doc;

    void SetUp() override
    {
        // The store becomes active before the frame is built and is withdrawn only after the frame
        // is gone, so both ends of the frame's life see the same profile.
        SetActiveProfileStore(store);
        // Every command id in this range gets a handler that does nothing.
        app.OnCommandRange(1, 65535, [](unsigned) {});
        frame = std::make_unique<CMainFrame>(&app, CMainFrame::Hooks{});
        DocumentServices services;
        services.frame = frame.get();
        doc = std::make_unique<CAppDoc>(std::move(services));
        frame->SetDocument(doc.get());
        doc->OnNewDocument();
        frame->resize(1000, 750);
        frame->ShowWindow(SW_SHOW);
        frame->activateWindow();
        // Widgets report focus only in an active window. If activation fails, the fatal assertion
        // ends SetUp and the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        PumpForMnemonics();
    }
    void TearDown() override
    {
        {
            // A question raised while closing is answered with No. The inner scope ends the
            // scripted answers before the objects are taken down.
            ScriptedMessageBoxes boxes({IDNO});
            frame->close();
        }
        // The frame holds a bare pointer to the document and the document's services hold one to
        // the frame, so the link is cut first, then the document goes, then the frame.
        frame->SetDocument(nullptr);
        doc.reset();
        frame.reset();
        SetActiveProfileStore(nullptr);
    }
    QMenu* FileMenu() const { return frame->menuBar()->actions().value(0)->menu(); }
    // Alt+F on `focus`; whether the File menu opened (it is closed again).
    bool AltFOpensFile(QWidget* focus)
    {
        focus->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([focus] { return focus->hasFocus(); }, 2000));
        QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier);
        PumpForMnemonics();
        const bool shown = FileMenu() && FileMenu()->isVisible();
        if (FileMenu())
            FileMenu()->close();
        // Leaves no menu bar entry active, so the next Alt+F starts from the same state.
        frame->menuBar()->setActiveAction(nullptr);
        return shown;
    }
};

} // namespace

TEST_F(FrameMnemonics, AltFIsTheFileMenuOnTheMapAndFindWhatInTheGeoSearchPane)
{
    ASSERT_NE(FileMenu(), nullptr);
    ASSERT_EQ(frame->menuBar()->actions().value(0)->text(), QStringLiteral("&File"));
    frame->SendCommand(kCmdViewGeoSearch); // shown and focused
    PumpForMnemonics();
    CDlgGeoSearch* page = frame->GetGeoSearchBar()->GetPane();
    ASSERT_TRUE(page->isVisible());
    // The text is a marker: if it is unchanged after Alt+F from the map, the key press did not
    // type into the edit.
    page->GetEdit()->setText(QStringLiteral("Berlin"));

    EXPECT_TRUE(AltFOpensFile(frame->GetView())) << "from the map";
    EXPECT_FALSE(page->GetEdit()->hasFocus());
    EXPECT_EQ(page->GetEdit()->text(), QStringLiteral("Berlin"));

    // Focus starts on the list, so finding it in the edit afterwards shows that the key moved it
    // there.
    EXPECT_FALSE(AltFOpensFile(page->GetList())) << "from inside the pane";
    EXPECT_TRUE(page->GetEdit()->hasFocus());
}
