/*
 * Runs the main frame with a real document and checks its toolbars, docked panes, status bars,
 * full screen, printing and undo list. Commands come in as a user gives them, through keys, clicks
 * and menu actions, or straight through SendCommand; an observer on the router records which ones
 * ran. A test calls Open itself, after setting up what it needs, and may call Close and Open again
 * to see what survives in the settings store. Much of the frame's reaction comes through the event
 * loop, so checks are preceded by RunIdle or a wait with a time limit.
 */
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QDockWidget>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/Cmd.h"
#include "core/services/DocDialogs.h"
#include "core/ui/CDlgCmdList.h"
#include "core/ui/DocumentUi.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/ui/MapViewWidget.h"
#include "model/settings/ProfileStore.h"
#include "platform/AcceleratorTable.h"
#include "platform/Accel.h"
#include "model/settings/RegistryStore.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/Application.h"
#include "platform/qt/ModalHelper.h"
#include "platform/qt/StatusPanes.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "shell/mainframe/ToolbarTable.h"
#include "views/panes/CDlgDiagrams.h"
#include "views/panes/CDlgElevation.h"
#include "views/panes/CDlgGeoSearch.h"
#include "views/CProjectView.h"
#include "views/pointlist/CPtsView.h"
#include "support/CountCmd.h"
#include "support/KeyEvents.h"
#include "support/TestSupport.h"

namespace {

// Runs a local event loop for 30 ms, long enough for queued events and short timers to be handled.
// Checks that something did not happen use it too, as otherwise they would look before it could
// have.
void RunIdle()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// Owns the store, the frame and the document for one test. The store outlives Close, so a second
// Open in the same test reads what the first run saved, as a restart of the program would.
struct BarsFixture : ::testing::Test {
    std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>();
    CommandTarget app;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CAppDoc> doc;
    // Services a test adds to the document's.
    std::function<void(DocumentServices&)> configure;

    void SetUp() override { SetActiveProfileStore(store); }
    // withUi: the program's document windows (the undo and redo lists among them).
    void Open(bool withUi = false)
    {
        // Gives the application's command target a handler that does nothing for ids 1 to 65535,
        // so that commands meant for it find a taker without any effect.
        app.OnCommandRange(1, 65535, [](unsigned) {});
        frame = std::make_unique<CMainFrame>(&app, CMainFrame::Hooks{});
        DocumentServices services;
        services.frame = frame.get();
        if (withUi)
            AddDocumentUi(services);
        // Runs after the document windows were added, so a test can replace one of their services,
        // and before the services move into the document.
        if (configure)
            configure(services);
        doc = std::make_unique<CAppDoc>(std::move(services));
        frame->SetDocument(doc.get());
        doc->OnNewDocument();
        frame->resize(1000, 750);
        frame->ShowWindow(SW_SHOW);
        frame->activateWindow();
        // Focus and shortcuts need an active window. A failed ASSERT here leaves only this
        // function, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        RunIdle();
    }
    void Close()
    {
        // Answers No to the message box that closing may bring up, so that the run does not stop
        // at it. The object has to live until the frame is closed.
        ScriptedMessageBoxes boxes({IDNO});
        frame->close();
        // The order matters: the frame lets go of the document first, then the document is
        // destroyed, and the frame last, because the document was given a pointer to it.
        frame->SetDocument(nullptr);
        doc.reset();
        frame.reset();
    }
    void TearDown() override
    {
        // A test may have closed the frame itself, or never have opened it.
        if (frame)
            Close();
        SetActiveProfileStore(nullptr);
    }
};

using lvtest::CountCmd;

} // namespace

using FrameBars = BarsFixture;

TEST_F(FrameBars, FirstStartLayoutAndTips)
{
    Open();
    // The toolbars shown at first start, by row of the toolbar table. Row 0 is Main, row 2 Zoom
    // and row 3 Navigation.
    const bool visible[6] = {true, true, false, true, false, false};
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(frame->GetToolBar(row)->isVisible(), visible[row]);
    }
    EXPECT_EQ(frame->toolBarArea(frame->GetToolBar(0)), Qt::TopToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->GetToolBar(3)), Qt::TopToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->GetToolBar(1)), Qt::LeftToolBarArea);
    EXPECT_LT(frame->GetToolBar(0)->x(), frame->GetToolBar(3)->x()) << "Navigation right of Main";
    EXPECT_EQ(frame->GetToolBar(0)->y(), frame->GetToolBar(3)->y());
    for (QDockWidget* dock : frame->findChildren<QDockWidget*>())
        EXPECT_FALSE(dock->isVisible()) << dock->objectName().toStdString();
    // Tips carry the first shortcut.
    EXPECT_EQ(frame->ToolTipOf(kCmdFileOpen), "Open (Ctrl+O)");
    EXPECT_EQ(frame->GetActions().Action(kCmdFileOpen)->toolTip(), "Open (Ctrl+O)");
    // Of several keys, only the one whose text sorts first.
    EXPECT_EQ(frame->ToolTipOf(kCmdUndo), "Undo (Alt+Backspace)");
    EXPECT_EQ(frame->ToolTipOf(kCmdCopy), "Copy (Ctrl+C)");
    // Every button has its image from the toolbar's strip; a disabled one shows it grey.
    for (const auto& row : shell::mainframe::ToolbarTable()) {
        for (unsigned id : row.buttons) {
            if (id != 0) {
                EXPECT_FALSE(frame->GetActions().Action(id)->icon().isNull()) << id;
            }
        }
    }
    // The grey image is looked at on a command that really is disabled at this point, since the
    // new document has nothing to undo.
    ASSERT_FALSE(frame->GetActions().Action(kCmdUndo)->isEnabled()) << "Undo with nothing done";
    const QImage grey =
        frame->GetActions().Action(kCmdUndo)->icon().pixmap(QSize(24, 32), QIcon::Disabled).toImage();
    // Counts the pixels whose red, green and blue differ, and those with an alpha above 128. An
    // opaque pixel at half its alpha has about 127, so a properly greyed image gives zero for
    // both.
    int coloured = 0, opaque = 0;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = grey.pixel(x, y);
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
            opaque += qAlpha(p) > 128;
        }
    }
    EXPECT_EQ(coloured, 0);
    EXPECT_EQ(opaque, 0) << "at half its alpha";
    if (const char* shots = std::getenv("LV_SHOTS"))
        frame->grab().save(QString::fromUtf8(shots) + "/main-frame-bars.png");
}

TEST_F(FrameBars, MapCommandsReachTheMapViewWhateverHasTheFocus)
{
    Open();
    CommandRouter& router = frame->GetRouter();
    std::vector<unsigned> ran;
    router.SetExecuteObserver([&ran](unsigned id) { ran.push_back(id); });
    // Puts the project tree in the router's View slot. Zoom In belongs to the map, so it can run
    // only if the router also asks the map view when another view is active.
    frame->GetProjectView()->setFocus();
    RunIdle();
    ASSERT_EQ(router.GetTarget(CommandRouter::Slot::View), &frame->GetProjectView()->GetCommandTarget());
    EXPECT_TRUE(router.IsEnabled(kCmdZoomIn)) << "Zoom In with the tree focused";
    EXPECT_TRUE(router.Execute(kCmdZoomIn));
    // Copy Coordinates from a key copies the place under the mouse.
    frame->GetView()->setFocus();
    RunIdle();
    // Binds Ctrl+K to Copy Coordinates, replacing the frame's table for this test.
    frame->SetAcceleratorTable(std::make_shared<const AcceleratorTable>(
        std::vector<ACCEL>{{static_cast<uint8_t>(FCONTROL | FVIRTKEY), 'K', kCmdCopyCoordinates}}));
    ran.clear();
    QTest::keyClick(frame->GetView(), Qt::Key_K, Qt::ControlModifier);
    // The same command id ends in two ways. By key it runs as the cursor variant, because the
    // mouse is free to point at a place; from the menu the mouse is on the menu, and the id stays
    // as it is.
    EXPECT_EQ(ran, std::vector<unsigned>{kCmdCopyCursorCoordinates});
    ran.clear();
    frame->GetActions().Action(kCmdCopyCoordinates)->trigger();
    EXPECT_EQ(ran, std::vector<unsigned>{kCmdCopyCoordinates}) << "the menu keeps its own";
}

TEST_F(FrameBars, CollapsedUpperPanesGreyNextPaneAndComeBack)
{
    Open();
    CommandRouter& router = frame->GetRouter();
    auto* outer = frame->findChild<QSplitter*>();
    ASSERT_NE(outer, nullptr);
    // The height of the upper panes, kept to compare with the height after they come back.
    const int before = outer->sizes().value(0);
    ASSERT_GT(before, 0);
    frame->GetProjectView()->setFocus();
    RunIdle();
    frame->SendCommand(kCmdToggleLayout); // Toggle Layout
    EXPECT_TRUE(frame->IsUpperCollapsed());
    EXPECT_EQ(outer->sizes().value(0), 0);
    EXPECT_FALSE(router.IsEnabled(kCmdNextPane)) << "Next Pane";
    EXPECT_FALSE(router.IsEnabled(kCmdWaypoints)) << "Waypoints";
    // The tree had the focus when its pane collapsed. The map view has to take over the View slot,
    // or commands would go on to a pane nobody can see.
    EXPECT_EQ(router.GetTarget(CommandRouter::Slot::View), &frame->GetMapView()->GetCommandTarget());
    // The Project command needs the tree, so it opens the upper panes again before it makes the
    // tree the active view.
    frame->SendCommand(kCmdProject); // Project
    EXPECT_FALSE(frame->IsUpperCollapsed());
    EXPECT_EQ(outer->sizes().value(0), before) << "at its last height";
    EXPECT_EQ(router.GetTarget(CommandRouter::Slot::View), &frame->GetProjectView()->GetCommandTarget());
    frame->SendCommand(kCmdNextPane);
    EXPECT_NE(router.GetTarget(CommandRouter::Slot::View), &frame->GetProjectView()->GetCommandTarget());
}

TEST_F(FrameBars, ClosedInFullScreenKeepsTheNormalPlacement)
{
    Open();
    // The placement is stored as left, top, right and bottom: 40 + 800 = 840 and 50 + 600 = 650,
    // which gives the 40,50,840,650 expected below. The size of the full screen must not end up
    // there.
    frame->setGeometry(40, 50, 800, 600);
    RunIdle();
    frame->SendCommand(kCmdFullScreen);
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_FALSE(frame->GetToolBar(0)->isVisible()) << "docked bars make room";
    EXPECT_FALSE(frame->GetRouter().IsEnabled(kCmdToolbarMain));
    EXPECT_FALSE(frame->menuBar()->isVisible()) << "the menu bar shows only when used";
    // Closed while still in full screen. Both facts have to be saved, the mode itself and the
    // normal placement to return to.
    Close();
    EXPECT_EQ(store->GetInt(L"Appearance\\MainWnd", L"FullScreen", 0), 1);
    const std::wstring placement = store->GetString(L"Appearance\\MainWnd", L"WindowPos", L"");
    EXPECT_NE(placement.find(L"40,50,840,650"), std::wstring::npos) << placement.c_str();
    // The next start switches to full screen once it shows.
    Open();
    // The frame is shown first and switches afterwards, so the state is waited for and not read at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->IsFullScreen(); }, 2000));
}

TEST_F(FrameBars, FullScreenMenuBarComesWithAltAndGoesBack)
{
    Open();
    QMenuBar* bar = frame->menuBar();
    ASSERT_TRUE(bar->isVisible());
    frame->SendCommand(kCmdFullScreen);
    ASSERT_TRUE(frame->IsFullScreen());
    EXPECT_FALSE(bar->isVisible());
    // A lone Alt brings it up with its first menu open; closing the menu hides it again.
    QTest::keyPress(frame.get(), Qt::Key_Alt);
    // The release is what opens the menu, as only then is it known that no other key went with
    // Alt.
    QTest::keyRelease(frame.get(), Qt::Key_Alt);
    // The popup is opened from the event loop, hence the wait. Its presence also proves that the
    // first menu is open and not just the bar visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    EXPECT_TRUE(bar->isVisible());
    if (const char* shots = std::getenv("LV_SHOTS"))
        frame->grab().save(QString::fromUtf8(shots) + "/main-frame-fullscreen-menu.png");
    QApplication::activePopupWidget()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }, 5000));
    // Alt as part of a key combination does not.
    QTest::keyClick(frame.get(), Qt::Key_X, Qt::AltModifier);
    // Gives a bar that wrongly came up the time to do so before the check.
    RunIdle();
    EXPECT_FALSE(bar->isVisible());
    frame->SendCommand(kCmdFullScreen);
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_TRUE(bar->isVisible()) << "restored on leaving";
}

// Alt held down comes as release/press pairs with one time each, not always flagged as
// repeats: it is no lone Alt, and the menu bar stays hidden during the hold and after it.
// A lone Alt with times brings the bar once its release is clear.
TEST_F(FrameBars, AHeldAltBringsNoMenuBarInFullScreen)
{
    ApplicationFilters filters; // as the program's setup installs them
    Open();
    QMenuBar* bar = frame->menuBar();
    frame->SendCommand(kCmdFullScreen);
    ASSERT_TRUE(frame->IsFullScreen());
    ASSERT_FALSE(bar->isVisible());
    // The times are made up, in milliseconds, and only their distances count. The first repeat
    // comes after 600, the others every 33: 10600, 10633 and so on up to 10897.
    quint64 time = 10000;
    lvtest::SendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, time);
    for (int i = 0; i < 10; ++i) {
        time += i == 0 ? 600 : 33;
        lvtest::SendKey(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, time);
        // The press has the very time of the release before it and no repeat flag. That equality
        // is the one sign that the key is still held down.
        lvtest::SendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, time);
        EXPECT_FALSE(bar->isVisible()) << "after repeat " << i + 1;
    }
    // The real end of the hold, at 10937. It has no press at its own time, yet it must not count
    // as the end of a lone Alt, as repeats came before it.
    lvtest::SendKey(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, time += 40);
    // After a release the bar comes with a delay, so a check made at once would pass even if it
    // were on its way.
    RunIdle();
    EXPECT_FALSE(bar->isVisible());
    // A true lone Alt, pressed at 11437 and released at 11527. The press lies 500 after the last
    // release, so it starts anew and the bar must come.
    lvtest::SendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, time += 500);
    lvtest::SendKey(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, time += 90);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    EXPECT_TRUE(bar->isVisible());
    QApplication::activePopupWidget()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }, 5000));
    frame->SendCommand(kCmdFullScreen);
}

TEST_F(FrameBars, GeoSearchBarToggleAndToolsShowAndFocus)
{
    Open();
    CommandRouter& router = frame->GetRouter();
    QDockWidget* search = frame->GetGeoSearchBar();
    QAction* toggle = frame->GetActions().Action(kCmdToggleGeoSearch);
    // Asks the router for the state of a command the way a menu does before it shows. The result
    // is 1 or 0 for a mark set or cleared, and -1 if no mark was set either way, so a command
    // without a check state is not mistaken for an unchecked one.
    const auto checked = [&](unsigned id) {
        CCmdUI ui(id);
        router.Update(ui);
        return ui.GetCheck().value_or(-1);
    };
    ASSERT_FALSE(search->isVisible());
    EXPECT_TRUE(router.IsEnabled(kCmdToggleGeoSearch));
    EXPECT_EQ(checked(kCmdToggleGeoSearch), 0);
    toggle->trigger();
    RunIdle();
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(checked(kCmdToggleGeoSearch), 1);
    EXPECT_TRUE(toggle->isChecked()) << "the menu shows the mark";
    toggle->trigger();
    RunIdle();
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(checked(kCmdToggleGeoSearch), 0);
    // Tools: shown if hidden and focused; a second press keeps it so.
    const struct {
        unsigned id;
        QDockWidget* bar;
    } tools[] = {{kCmdViewElevation, frame->GetElevationBar()},
                 {kCmdViewGeoSearch, search},
                 {kCmdViewDiagrams, frame->GetDiagramsBar()}};
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.id);
        // Pressed twice on purpose: a command that toggled would hide the bar on the second press.
        for (int press = 0; press < 2; ++press) {
            frame->GetActions().Action(tool.id)->trigger();
            RunIdle();
            EXPECT_TRUE(tool.bar->isVisible());
            // The focus may be on any control inside the bar, and it may arrive a little later, so
            // it is waited for up to two seconds.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return QApplication::focusWidget() && tool.bar->isAncestorOf(QApplication::focusWidget());
                },
                2000));
        }
    }
}

TEST_F(FrameBars, F6MovesThroughTheViewsAndTheShownPanes)
{
    Open();
    const std::filesystem::path gpx = lvtest::SourceDir() / "tests" / "data" / "gpx" / "map_items.gpx";
    ASSERT_TRUE(doc->OnOpenDocument(gpx.wstring()));
    // Builds the selection from the top down, first the document's route list, then its child 0,
    // the first route of the file. With a route selected the points view has something to list.
    MetaItem routes, route;
    routes.SetRouteList(&doc->GetProject().m_routes);
    route.SetChild(routes, 0);
    doc->SelectItem(route, nullptr);
    frame->SendCommand(kCmdToggleElevation); // the Elevation pane shows
    RunIdle();
    // A disabled widget cannot take the focus in Qt, so the round below needs the points view
    // enabled.
    ASSERT_TRUE(frame->GetPointsView()->isEnabled());
    frame->SendCommand(kCmdProject);
    RunIdle();
    // Waits until the focus is on the pane or on a control within it; which control gets it does
    // not matter here.
    const auto focusIn = [](QWidget* pane) {
        return QTest::qWaitFor(
            [pane] {
                QWidget* focus = QApplication::focusWidget();
                return focus && (focus == pane || pane->isAncestorOf(focus));
            },
            2000);
    };
    ASSERT_TRUE(focusIn(frame->GetProjectView()));
    // The round starting from the project tree: points, map, the Elevation pane, and the tree
    // again. Of the docked panes only Elevation was opened, so the others have no place in it.
    QWidget* order[] = {frame->GetPointsView(), frame->GetView(), frame->GetElevationBar(),
                        frame->GetProjectView()};
    for (QWidget* next : order) {
        // The key goes to whatever holds the focus at that moment, so each step also shows that F6
        // works from the pane reached before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_TRUE(focusIn(next)) << next->metaObject()->className();
    }
    // Shift+F6 goes back: from the tree to the pane.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(focusIn(frame->GetElevationBar()));
}

TEST_F(FrameBars, PrintSetupChoiceReachesThePreview)
{
    Open();
    EXPECT_TRUE(frame->GetRouter().IsEnabled(kCmdFilePrintSetup));
    bool shown = false;
    // Has to be set up before the command is sent, because SendCommand returns only after the
    // dialog has closed.
    lvtest::WhenModal<QPageSetupDialog>([&shown](QPageSetupDialog* dialog) {
        shown = true;
        // As a user would: A5 from the paper list, Landscape.
        for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
            // All the dialog's lists are searched, since nothing here tells which one holds the
            // paper sizes. The comparison is by the beginning of the text because the size may
            // follow the name. The break ends the search in this one list.
            for (int i = 0; i < combo->count(); ++i) {
                if (combo->itemText(i).startsWith(QStringLiteral("A5"))) {
                    combo->setCurrentIndex(i);
                    break;
                }
            }
        }
        for (QRadioButton* radio : dialog->findChildren<QRadioButton*>()) {
            // The label can contain an & that marks its shortcut letter, so it is removed before
            // comparing.
            if (radio->text().remove(QLatin1Char('&')) == QStringLiteral("Landscape"))
                radio->click();
        }
        if (const char* shots = std::getenv("LV_SHOTS"))
            dialog->grab().save(QString::fromUtf8(shots) + "/print-setup.png");
        dialog->accept();
    });
    frame->SendCommand(kCmdFilePrintSetup);
    // Without this check a dialog that never opened would show up only as a wrong paper size
    // below.
    ASSERT_TRUE(shown);
    EXPECT_EQ(frame->GetPrinter().pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(frame->GetPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    frame->SendCommand(kCmdFilePrintPreview);
    ASSERT_TRUE(frame->IsPreviewActive());
    QPrintPreviewWidget* preview = frame->GetPreviewWidget();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->orientation(), QPageLayout::Landscape);
    RunIdle();
    if (const char* shots = std::getenv("LV_SHOTS"))
        frame->GetPreviewFrame()->grab().save(QString::fromUtf8(shots) + "/print-preview-a5.png");
    frame->EndPreview();
    // The choice is held by the frame's own printer, so leaving the preview does not undo it.
    EXPECT_EQ(frame->GetPrinter().pageLayout().pageSize().id(), QPageSize::A5) << "kept for the run";
}

TEST_F(FrameBars, BarStateIsKeptAndOneNamingAMissingBarIsIgnored)
{
    Open();
    frame->SendCommand(kCmdToolbarZoom); // Zoom shown
    EXPECT_TRUE(frame->GetToolBar(2)->isVisible());
    // Closing writes the state of the bars and the next Open reads it from the same store. Zoom is
    // hidden at first start, so seeing it again proves that the stored state was used.
    Close();
    Open();
    EXPECT_TRUE(frame->GetToolBar(2)->isVisible()) << "the stored state came back";
    Close();
    // Replaces the stored list by one that names a bar the frame does not have. The list is then
    // dropped as a whole, not applied in part, so Zoom, shown in the last run, is hidden again.
    store->WriteString(L"Appearance\\BarState", L"Bars", L"218,213,214,216,217,215,131,260,999");
    Open();
    EXPECT_FALSE(frame->GetToolBar(2)->isVisible()) << "first-start layout";
}

TEST_F(FrameBars, StatusBarsPromptPanesAndClicks)
{
    Open();
    QStatusBar* main = frame->GetMainStatusBar();
    QStatusBar* map = frame->GetMapStatusBar();
    EXPECT_TRUE(main->isSizeGripEnabled());
    EXPECT_FALSE(map->isSizeGripEnabled());
    // The message pane of the main bar takes prompts and falls back to the idle text.
    EXPECT_EQ(frame->GetMessageText(), L"Ready");
    frame->SetMessageText(L"Gesture: tracking");
    EXPECT_EQ(frame->GetMessageText(), L"Gesture: tracking");
    frame->ShowIdleMessage();
    EXPECT_EQ(frame->GetMessageText(), L"Ready");
    // The six panes in their order, the first filling the bar.
    const unsigned order[] = {kPaneMapName, kPanePosition, kPaneScale, kPaneLock, kPaneObject, kPaneProfile};
    // Starts below zero so that a first pane at x = 0 passes. Each pane's left edge must then lie
    // to the right of the one before.
    int right = -1;
    for (unsigned id : order) {
        QLabel* pane = frame->GetPanes().Pane(id);
        ASSERT_NE(pane, nullptr) << id;
        EXPECT_GT(pane->x(), right) << id;
        right = pane->x();
    }
    EXPECT_EQ(frame->GetPanes().Pane(kPaneMapName)->toolTip(), "Map info (click)");
    EXPECT_EQ(frame->GetPanes().Pane(kPaneProfile)->toolTip(), "Routing profile (click)");
    EXPECT_GT(map->width(), frame->width() * 9 / 10);
    // The map bar sits on the main bar; docked panes come above both.
    frame->SendCommand(kCmdToggleElevation); // Elevation
    RunIdle();
    // Converts the map bar's rectangle to the frame's coordinates, so that it can be compared with
    // the main bar and the docked pane, whose geometry is given in those.
    const QRect mapRect(map->mapTo(frame.get(), QPoint(0, 0)), map->size());
    EXPECT_LE(mapRect.bottom(), main->geometry().top());
    // Together with the line before, the map bar may end at most 4 pixels above the main bar and
    // may not reach below its top edge.
    EXPECT_GE(mapRect.bottom(), main->geometry().top() - 4);
    EXPECT_LE(frame->GetElevationBar()->geometry().bottom(), mapRect.top());
    if (const char* shots = std::getenv("LV_SHOTS"))
        frame->grab().save(QString::fromUtf8(shots) + "/main-frame-status.png");
    // A click on the routing profile pane opens the profiles.
    QLabel* profile = frame->GetPanes().Pane(kPaneProfile);
    QTest::mouseClick(profile, Qt::LeftButton);
    // The menu runs from the event loop after the click, so it is waited for as the active popup
    // and then closed, leaving no popup open for the tests after it.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&Routing Profile");
    menu->close();
}

TEST_F(FrameBars, F1OpensTheHelpUnlessTheUserBoundIt)
{
    Open();
    std::vector<unsigned> ran;
    frame->GetRouter().SetExecuteObserver([&ran](unsigned id) { ran.push_back(id); });
    frame->SendCommand(kCmdViewGeoSearch); // Geo Search, focused
    RunIdle();
    QLineEdit* edit = frame->GetGeoSearchBar()->GetPane()->GetEdit();
    // A text field is the hard case, because it takes key presses for itself before the frame sees
    // them.
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
    // Opening Geo Search was recorded too and has to go before the key is tested.
    ran.clear();
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(ran, std::vector<unsigned>{kCmdHelp});
    // A table with F1 as its single entry. The expected list holds Preferences alone, so the help
    // must not open in addition to it.
    frame->SetAcceleratorTable(std::make_shared<const AcceleratorTable>(
        std::vector<ACCEL>{{static_cast<uint8_t>(FVIRTKEY), VK_F1, kCmdPreferences}}));
    ran.clear();
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(ran, std::vector<unsigned>{kCmdPreferences}) << "the user's binding wins";
}

TEST_F(FrameBars, UndoArrowListsTheEditsUnderTheButton)
{
    // The undo list is one of the document windows, which Open adds only on request.
    Open(true);
    // Shared by the three commands, which raise it when done and lower it when undone. It stands
    // at 3 after the loop.
    int done = 0;
    for (const wchar_t* name : {L"Delete Routepoint", L"Insert Route", L"Cut Tracks"})
        ASSERT_TRUE(doc->ExecuteCommand(std::make_unique<CountCmd>(name, done)));
    // The Undo button is enabled by an update from the event loop, not by the edit itself.
    RunIdle();
    auto* button = qobject_cast<QToolButton*>(
        frame->GetToolBar(0)->widgetForAction(frame->GetActions().Action(kCmdUndo)));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // A press on the arrow part of the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
    // The list opens after the click has been handled. The document keeps the pointer to it, and a
    // null pointer means that no list is open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetCmdListDropDown() != nullptr; }, 2000));
    auto* list = dynamic_cast<CDlgCmdList*>(doc->GetCmdListDropDown());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->pos(), button->mapToGlobal(QPoint(0, button->height()))) << "at the bottom-left corner";
    QListWidget* rows = list->findChild<QListWidget*>("commands");
    ASSERT_NE(rows, nullptr);
    // The newest edit comes first, since undoing starts there; the order is the reverse of the one
    // in which the commands ran.
    ASSERT_EQ(rows->count(), 3);
    EXPECT_EQ(rows->item(0)->text(), "Cut Tracks");
    EXPECT_EQ(rows->item(1)->text(), "Insert Route");
    EXPECT_EQ(rows->item(2)->text(), "Delete Routepoint");
    if (const char* shots = std::getenv("LV_SHOTS"))
        list->grab().save(QString::fromUtf8(shots) + "/main-frame-undo-list.png");
    // The second entry undoes the last two edits.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(1)).center());
    // Choosing a row undoes it and the rows above it. Row 1 takes back Cut Tracks and Insert
    // Route, so 3 becomes 1 and only Delete Routepoint is still done. The list closes, and the two
    // can be redone.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(doc->GetCmdListDropDown(), nullptr);
    EXPECT_TRUE(doc->GetCmdProcessor().CanRedo());
}

TEST_F(FrameBars, MapNamePaneClickShowsTheMapInfo)
{
    // The info box records what it would show.
    struct InfoBox : IDlgInfo {
        // Points to the test's own vector, as the document creates the box anew when it needs one
        // and the record must outlast it.
        std::vector<InfoRequest>* shown;
        void DoModal(const InfoRequest& request) override { shown->push_back(request); }
    };
    std::vector<InfoRequest> shown;
    // Must be set before Open, which calls it while the services are put together. The factory
    // hands the document a recording box in place of a real dialog, so no modal window has to be
    // closed.
    configure = [&shown](DocumentServices& services) {
        services.dialogs.info = [&shown] {
            auto box = std::make_unique<InfoBox>();
            box->shown = &shown;
            return std::unique_ptr<IDlgInfo>(std::move(box));
        };
    };
    Open();
    std::vector<unsigned> ran;
    frame->GetRouter().SetExecuteObserver([&ran](unsigned id) { ran.push_back(id); });
    QTest::mouseClick(frame->GetPanes().Pane(kPaneMapName), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 2000));
    // The click must run Map Info and nothing else, through the router like a menu command. The
    // request recorded by the box then shows that the command got as far as the document.
    EXPECT_EQ(ran, std::vector<unsigned>{kCmdMapInfo});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"MapInfo");
    EXPECT_FALSE(shown[0].text.empty());
    ran.clear();
    QTest::mouseClick(frame->GetPanes().Pane(kPanePosition), Qt::LeftButton);
    // Waits in case a command is still on its way; an empty record read directly after the click
    // would prove little.
    RunIdle();
    EXPECT_TRUE(ran.empty()) << "the position pane takes no clicks";
}
