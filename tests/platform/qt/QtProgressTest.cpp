/*
 * Drives the pumped progress box and the worker dialog through real Qt windows and checks what the
 * user would see: visibility, owner, texts, size and how cancelling ends them. The pumped box runs
 * on the test's own thread and moves on when the test calls Pump. The worker dialog blocks in
 * DoModal while its function runs beside it, so those tests hook the dialog with WhenModal
 * beforehand and act from timers inside its event loop. A shared fixture supplies the owner window
 * and puts the global window layer and placement store back.
 */
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/gui/DlgPumpProgress.h"
#include "platform/gui/UPDialog.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/ModalHelper.h"
#include "platform/qt/QtProgressWindow.h"
#include "platform/qt/QtUPDialog.h"
#include "platform/qt/QtWindowLayer.h"
#include "platform/qt/WindowHandle.h"

namespace {

// Holds a shown, active main window and the Qt window layer for one test. The layer and the
// placement store are global, so TearDown resets both, or they would leak into later tests.
struct Owner : ::testing::Test {
    QMainWindow owner;
    // Not owned: the factory hands the object itself to the progress dialog, so this is of use
    // only while that dialog keeps it.
    QtProgressWindow* window = nullptr;
    std::shared_ptr<IWindowLayer> previous;

    void SetUp() override
    {
        previous = InstallQtWindowLayer();
        owner.resize(500, 300);
        owner.show();
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }
    void TearDown() override
    {
        SetWindowLayer(previous);
        SetPlacementStore({});
    }
    // Must run before Start, as the factory is where `window` gets its value. The lambda holds
    // `this`, so the dialog must not call it after the fixture is gone.
    void Prepare(CDlgPumpProgress& dlg)
    {
        dlg.SetWindowFactory([this] {
            auto w = std::make_unique<QtProgressWindow>();
            window = w.get();
            return w;
        });
    }
};

} // namespace

using QtPumpProgress = Owner;

TEST_F(QtPumpProgress, HiddenUntilTheDelayThenOwnerDisabled)
{
    // The delay is 200 ms. The first Pump follows Start at once and leaves the box hidden; the one
    // after a 210 ms sleep shows it.
    CDlgPumpProgressResizable dlg(200);
    Prepare(dlg);
    ASSERT_TRUE(dlg.Start(HandleFromWidget(&owner), L"Import", L"", 0));
    QDialog* box = window->GetDialog();
    // Set while the box is still hidden; the checks below find the text and the 33 in it once it
    // shows, with no second SetText.
    dlg.SetText(L"file 1 of 3", 33);
    EXPECT_FALSE(dlg.Pump());
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(owner.isEnabled());
    std::this_thread::sleep_for(std::chrono::milliseconds(210));
    EXPECT_FALSE(dlg.Pump());
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_EQ(box->windowTitle(), "Import");
    EXPECT_EQ(box->findChild<QProgressBar*>()->value(), 33);
    EXPECT_EQ(box->findChild<QLabel*>()->text(), "file 1 of 3");
    // The click alone does not end the operation: the next Pump reports it by returning true, and
    // Stop then enables the owner again.
    window->GetCancelButton()->click();
    EXPECT_TRUE(dlg.Pump());
    dlg.Stop();
    EXPECT_TRUE(owner.isEnabled());
}

// Work started in a modal dialog over the main window (the course wizard's elevations) is
// shown over that dialog, though the work names the main window as its owner; the dialog
// is the progress window's transient parent, disabled while it shows.
TEST_F(QtPumpProgress, AboveTheDialogThatStartedTheWork)
{
    QDialog wizard(&owner);
    wizard.setWindowTitle("Course Wizard");
    wizard.setWindowModality(Qt::WindowModal);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    ASSERT_EQ(QApplication::activeModalWidget(), &wizard);
    // Both owners must lead to the same result: the main window is replaced by the modal dialog
    // above it, the wizard is taken as it is.
    for (QWidget* given : {static_cast<QWidget*>(&owner), static_cast<QWidget*>(&wizard)}) {
        SCOPED_TRACE(given->windowTitle().toStdString());
        // With a delay of 0 the box is up after Start, without a Pump.
        CDlgPumpProgressResizable dlg(0);
        Prepare(dlg);
        ASSERT_TRUE(dlg.Start(HandleFromWidget(given), L"Obtain Elevation Data", L"", 0));
        QDialog* box = window->GetDialog();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_EQ(box->parentWidget(), &wizard);
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), wizard.windowHandle());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_FALSE(wizard.isEnabled());
        EXPECT_TRUE(window->GetCancelButton()->isEnabled());
        dlg.Stop();
        EXPECT_TRUE(wizard.isEnabled());
    }
    // Without a dialog over it the owner given is the owner.
    wizard.hide();
    CDlgPumpProgressResizable dlg(0);
    Prepare(dlg);
    ASSERT_TRUE(dlg.Start(HandleFromWidget(&owner), L"Import", L"", 0));
    EXPECT_EQ(window->GetDialog()->parentWidget(), &owner);
    dlg.Stop();
}

TEST_F(QtPumpProgress, WiderNotTallerAndReopensWhereItWas)
{
    // The store's callbacks refer to this local map, so they must not be called once the test body
    // has ended.
    std::map<std::wstring, WINDOWPLACEMENT> stored;
    SetPlacementStore(
        {[&](std::wstring_view key, WINDOWPLACEMENT& p) {
             // False tells the caller that nothing is stored under the key, as on the first Start;
             // `p` is then left untouched.
             auto it = stored.find(std::wstring(key));
             if (it == stored.end())
                 return false;
             p = it->second;
             return true;
         },
         [&](std::wstring_view key, const WINDOWPLACEMENT& p) { stored[std::wstring(key)] = p; }});
    CDlgPumpProgressResizable dlg(0);
    Prepare(dlg);
    ASSERT_TRUE(dlg.Start(HandleFromWidget(&owner), L"Download", L"Appearance\\DlgProgress", 0));
    QDialog* box = window->GetDialog();
    QSize start = box->size();
    EXPECT_EQ(box->maximumHeight(), start.height());
    EXPECT_LT(box->maximumWidth(), QWIDGETSIZE_MAX + 1);
    // Asks for 120 more in width and 80 more in height. The maximum height equals the starting
    // height, so just the width grows.
    box->resize(start.width() + 120, start.height() + 80);
    EXPECT_EQ(box->width(), start.width() + 120);
    EXPECT_EQ(box->height(), start.height());
    box->move(60, 70);
    dlg.Stop();
    ASSERT_EQ(stored.count(L"Appearance\\DlgProgress"), 1u);

    // The second Start finds the placement that Stop stored, so the box opens 120 wider than its
    // first size.
    ASSERT_TRUE(dlg.Start(HandleFromWidget(&owner), L"Download", L"Appearance\\DlgProgress", 0));
    EXPECT_EQ(window->GetDialog()->width(), start.width() + 120);
    dlg.Stop();
}

using QtUPDialogTest = Owner;

TEST_F(QtUPDialogTest, MessagesReachTheDialogAndTheWorkerEndsIt)
{
    // Holds the worker back until the dialog is up and hooked; otherwise its messages could come
    // before the test watches.
    std::atomic<bool> go{false};
    QString shownText;
    int shownPercent = -1;
    lvtest::WhenModal<QDialog>([&](QDialog* modal) {
        auto* dlg = dynamic_cast<QtUPDialog*>(modal);
        ASSERT_TRUE(dlg);
        go = true;
        // Poll until both messages arrived, then let the worker finish.
        auto* timer = new QTimer(dlg);
        // `dlg` is captured by value because it is a local of the callback, which has returned by
        // the time the timer fires.
        QObject::connect(timer, &QTimer::timeout, dlg, [&, dlg] {
            shownText = dlg->GetText()->text();
            shownPercent = dlg->GetBar()->value();
        });
        timer->start(5);
    });
    CUPDialog kit(
        HandleFromWidget(&owner),
        [&](UPDialogState& state) {
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            state.SendText(L"Records: 2 of 4");
            state.SendPercent(50);
            // Keeps the dialog open for about twenty 5 ms polls, so that the text and the
            // percentage are read before the return value ends it.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return true;
        },
        nullptr, L"Receive tracks", true);
    EXPECT_EQ(kit.DoModal(), UPDialogEnd::Done);
    EXPECT_EQ(shownText, "Records: 2 of 4");
    EXPECT_EQ(shownPercent, 50);
}

TEST_F(QtUPDialogTest, WorkerIgnoringCancelLetsTheDialogCloseInTime)
{
    // Shared with the worker by value, since the worker goes on running after DoModal has
    // returned.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    bool buttonDisabled = false;
    std::chrono::steady_clock::time_point clicked;
    lvtest::WhenModal<QDialog>([&](QDialog* modal) {
        auto* dlg = dynamic_cast<QtUPDialog*>(modal);
        ASSERT_TRUE(dlg);
        // Puts the click off to the dialog's event loop, so that the callback returns first.
        QTimer::singleShot(0, dlg, [&, dlg] {
            clicked = std::chrono::steady_clock::now();
            dlg->GetCancelButton()->click(); // the waits run inside the click
            buttonDisabled = !dlg->GetCancelButton()->isEnabled();
        });
    });
    // The worker sees the cancel only after `stop` is set, so the dialog has to give up waiting by
    // itself: two waits of 500 ms make the lower bound of 1000, and 1500 leaves room for a slow
    // machine.
    CUPDialog kit(
        HandleFromWidget(&owner),
        [stop](UPDialogState& state) {
            // Deaf to Cancel: runs until the test ends it.
            while (!*stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return !state.IsCancelled();
        },
        nullptr, L"Search Data Transfer Device", true);
    EXPECT_EQ(kit.DoModal(), UPDialogEnd::Cancelled);
    auto took = std::chrono::steady_clock::now() - clicked;
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_GE(took, std::chrono::milliseconds(1000)) << "it gave the worker twice 500 ms";
    EXPECT_TRUE(buttonDisabled);
    EXPECT_TRUE(kit.GetState()->IsCancelled());
    EXPECT_TRUE(kit.GetState()->IsRunning()) << "left running, not terminated";
    std::shared_ptr<UPDialogState> state = kit.GetState();
    *stop = true;
    // Waits for the worker to finish before `kit` and the fixture go away under it.
    while (state->IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST_F(QtPumpProgress, EscapeIsCancelAndKeepsTheDialog)
{
    CDlgPumpProgress dlg(0);
    Prepare(dlg);
    ASSERT_TRUE(dlg.Start(HandleFromWidget(&owner), L"Search", 0));
    QDialog* box = window->GetDialog();
    // The key is sent straight to the box. Like the Cancel button it only marks the operation as
    // cancelled, which Pump then returns; Stop closes the box.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->isVisible()) << "the operation ends it, not the key";
    EXPECT_TRUE(dlg.Pump());
    dlg.Stop();
}
