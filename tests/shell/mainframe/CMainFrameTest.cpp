/*
 * Drives real main windows over real documents and checks what comes out at the other end: titles,
 * commands that reach the application, stored settings, imported items and docked panes. The
 * fixture joins a settings store, a frame and a document, and its application target records the
 * commands that arrive there. Tests act through keys, drops, the router or a close, and let the
 * event loop run where focus or command states need time to settle. A test that needs a second
 * frame or document makes it locally and gives the fixture's pair back to each other before it
 * ends.
 */
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDropEvent>
#include <QDockWidget>
#include <QEventLoop>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "mapview/items/CMapItem.h"
#include "mapview/routeview/CRouteMapView.h"
#include "model/items/Track.h"
#include "core/services/DocDialogs.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "model/text/TextEncoding.h"
#include "platform/NativePath.h"
#include "platform/gui/Menu.h"
#include "platform/gui/MessageBox.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/ui/MapViewWidget.h"
#include "views/CProjectView.h"
#include "views/panes/CDlgDiagrams.h"
#include "views/panes/CDlgElevation.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs a nested event loop for 30 ms, so that posted events and short timers are handled before
// the test looks at the result. The loop is also the timer's receiver, so nothing can fire into it
// once it is gone.
void RunIdle()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// A frame over a real document, the application's commands recorded, the settings in a
// registry stand-in of the test's own.
struct FrameFixture : ::testing::Test {
    std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>();
    CommandTarget app;
    // Command ids that reached the application, in order of arrival. Tests clear it before a step
    // whose commands they want to see alone.
    std::vector<unsigned> routed;
    int closed = 0;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CAppDoc> doc;

    void SetUp() override
    {
        // Made active before the frame and the document exist, so that neither starts out with
        // other settings.
        SetActiveProfileStore(store);
        // Covers every id from 1 to 65535, so a command that no nearer target takes ends up in the
        // list. An empty list after a command that ran therefore shows that something nearer
        // handled it.
        app.OnCommandRange(1, 65535, [this](unsigned id) { routed.push_back(id); });
        CMainFrame::Hooks hooks;
        hooks.closed = [this] { ++closed; };
        frame = std::make_unique<CMainFrame>(&app, std::move(hooks));
        DocumentServices services;
        services.frame = frame.get();
        doc = std::make_unique<CAppDoc>(std::move(services));
        frame->SetDocument(doc.get());
        doc->OnNewDocument();
        frame->ShowWindow(SW_SHOW);
        frame->activateWindow();
        // Shortcuts work only in an active window, so the key tests depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override
    {
        // The frame lets go of the document before the document dies, and the document goes before
        // the frame its services point to. The store is released last, so anything written on the
        // way down still lands in it.
        frame->SetDocument(nullptr);
        doc.reset();
        frame.reset();
        SetActiveProfileStore(nullptr);
    }
};

} // namespace

using MainFrame = FrameFixture;

// Needs no window: the title is composed from its parts alone, with the star between the dash and
// the document's name.
TEST(MainFrameLogic, Title)
{
    EXPECT_EQ(CMainFrame::ComposeTitle(L"Lomvarendo", L"Untitled", false), L"Lomvarendo - Untitled");
    EXPECT_EQ(CMainFrame::ComposeTitle(L"Lomvarendo", L"a.gpx", true), L"Lomvarendo - * a.gpx");
}

TEST_F(MainFrame, TitleShowsTheModifiedProject)
{
    EXPECT_EQ(frame->windowTitle(), "Lomvarendo - Untitled");
    // No event loop runs between the flag and the check, so the title has to change within the
    // call itself.
    doc->SetModifiedFlag(true);
    EXPECT_EQ(frame->windowTitle(), "Lomvarendo - * Untitled");
    doc->SetModifiedFlag(false);
    EXPECT_EQ(frame->windowTitle(), "Lomvarendo - Untitled");
}

TEST_F(MainFrame, DocumentKeysAndMenuReachTheApplication)
{
    // The document's shortcuts: their key texts in the menu, their keys as accelerators.
    QTest::keyClick(frame->GetView(), Qt::Key_N, Qt::ControlModifier);
    // Comparing the whole list also catches a key that delivers the command twice, through the
    // accelerator and through the menu's action.
    EXPECT_EQ(routed, std::vector<unsigned>{kCmdNew});
    QAction* newAction = frame->GetActions().FindAction(kCmdNew);
    ASSERT_NE(newAction, nullptr);
    EXPECT_EQ(newAction->text(), "&New\tCtrl+N");
    routed.clear();
    newAction->trigger();
    EXPECT_EQ(routed, std::vector<unsigned>{kCmdNew});

    // Without shortcuts no key is a command.
    Settings settings = doc->GetSettings();
    settings.m_ShortcutsEnable = false;
    // Both sides must follow the setting at once: the accelerator stops working and the key text
    // after the tab leaves the menu.
    doc->ApplySettings(settings);
    routed.clear();
    QTest::keyClick(frame->GetView(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(routed.empty());
    EXPECT_EQ(frame->GetActions().FindAction(kCmdNew)->text(), "&New");
}

// Closes twice over a modified document, first answered with Cancel and then with No, to separate
// what a refused close leaves alone from what a completed one does.
TEST_F(MainFrame, CloseAsksTheDocumentThenKeepsThePlacement)
{
    doc->SetModifiedFlag(true);
    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        EXPECT_FALSE(frame->close());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Save changes to Untitled?");
    }
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(closed, 0);
    // The default returned here is empty, so this shows that a refused close stored no placement.
    EXPECT_EQ(store->GetString(L"Appearance\\MainWnd", L"WindowPos", L""), L"");

    frame->setGeometry(40, 50, 700, 500);
    RunIdle();
    {
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_TRUE(frame->close());
    }
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(closed, 1);
    // Answering No discards the changes, and the flag is cleared with them.
    EXPECT_FALSE(doc->IsModified());
    // The last four numbers are edges, not a size: left 40 and width 700 give right 740, top 50
    // and height 500 give bottom 550.
    EXPECT_EQ(store->GetString(L"Appearance\\MainWnd", L"WindowPos", L""), L"0,1,-1,-1,-1,-1,40,50,740,550");
}

TEST_F(MainFrame, StoredPlacementComesBack)
{
    store->WriteString(L"Appearance\\MainWnd", L"WindowPos", L"0,3,-1,-1,-1,-1,60,70,860,670");
    CMainFrame other(&app, {});
    other.SetDocument(doc.get());
    other.RestorePlacement();
    other.ShowWindow(SW_SHOW);
    EXPECT_TRUE(other.isMaximized());
    // The stored edges 60, 70, 860, 670 become a size of 800 by 600. A maximised window keeps this
    // as the geometry it returns to.
    EXPECT_EQ(other.normalGeometry(), QRect(60, 70, 800, 600));
    // The local frame lets go of the document before it is destroyed, and the fixture's frame is
    // then joined to it again.
    other.SetDocument(nullptr);
    frame->SetDocument(doc.get());
}

TEST_F(MainFrame, DroppedFilesOpenOrImport)
{
    lvtest::TempDir dir;
    fs::copy_file(lvtest::DataPath("gpx/gpx10.gpx"), dir / "one.gpx");
    fs::create_directory(dir / "more");
    fs::copy_file(lvtest::DataPath("gpx/extensions.gpx"), dir / "more/two.gpx");
    // One file: the project.
    frame->DropFiles({Utf8ToWide((dir / "one.gpx").string())}, false);
    EXPECT_EQ(doc->GetPathName(), Utf8ToWide((dir / "one.gpx").string()));
    EXPECT_EQ(frame->windowTitle(), "Lomvarendo - one.gpx");
    // Counted after the first drop, so the folder's import is measured as an increase over what
    // the opened file holds.
    const unsigned routes = doc->GetProject().m_routes.GetCount();
    const unsigned tracks = doc->GetProject().m_tracks.GetCount();
    // A folder: imported into it, as a change of the project.
    frame->DropFiles({Utf8ToWide((dir / "more").string())}, false);
    EXPECT_EQ(doc->GetPathName(), Utf8ToWide((dir / "one.gpx").string()));
    // Adds routes and tracks together, because either kind may account for the growth.
    EXPECT_GT(doc->GetProject().m_routes.GetCount() + doc->GetProject().m_tracks.GetCount(), routes + tracks);
    EXPECT_EQ(frame->windowTitle(), "Lomvarendo - * one.gpx");
}

// A name that is not UTF-8 (Latin-1 "K\xE4se.gpx") dropped from a file manager keeps its
// bytes and opens.
TEST_F(MainFrame, DroppedNameThatIsNotUtf8Opens)
{
    lvtest::TempDir dir;
    // The escape ends at the s, which is no hexadecimal digit. The byte E4 followed by a plain
    // letter is not valid UTF-8, so a careless conversion would lose it.
    const fs::path latin1 = dir / "K\xE4se.gpx";
    fs::copy_file(lvtest::DataPath("gpx/gpx10.gpx"), latin1);
    QMimeData data;
    // Percent-encoding turns the byte E4 into %E4 and leaves the slashes alone, so the path keeps
    // its separators. Each entry of a URI list ends with CR and LF.
    data.setData("text/uri-list", QByteArray("file://") +
                                      QByteArray::fromStdString(latin1.string()).toPercentEncoding("/") +
                                      "\r\n");
    ASSERT_EQ(data.urls().size(), 1);
    frame->DragAcceptFiles(true); // as the program does
    // The drop goes where the drag entered and was accepted.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame.get(), &drop);
    // Turns the document's wide name back into a native path. It equals the original only if the
    // odd byte survived both conversions.
    EXPECT_EQ(NativePath(doc->GetPathName()), latin1);
    EXPECT_GT(doc->GetProject().m_routes.GetCount() + doc->GetProject().m_tracks.GetCount() +
                  doc->GetProject().m_waypoints.m_points.GetCount(),
              0u);
}

TEST_F(MainFrame, DroppedWithCtrlOrSeveralFilesImport)
{
    lvtest::TempDir dir;
    fs::copy_file(lvtest::DataPath("gpx/gpx10.gpx"), dir / "one.gpx");
    fs::copy_file(lvtest::DataPath("gpx/extensions.gpx"), dir / "two.gpx");
    const std::wstring one = Utf8ToWide((dir / "one.gpx").string());
    const std::wstring two = Utf8ToWide((dir / "two.gpx").string());
    const auto items = [this] {
        return doc->GetProject().m_routes.GetCount() + doc->GetProject().m_tracks.GetCount();
    };
    // One file with Ctrl held: added to the untitled project, which stays untitled.
    ASSERT_EQ(items(), 0u);
    frame->DropFiles({one}, true);
    EXPECT_EQ(doc->GetPathName(), L"");
    const unsigned afterOne = items();
    EXPECT_GT(afterOne, 0u);
    EXPECT_TRUE(doc->IsModified());
    // Two files: both imported, in one step that undoes as one.
    frame->DropFiles({one, two}, false);
    EXPECT_EQ(doc->GetPathName(), L"");
    // With n items after the first drop, one.gpx again brings the count to 2n, so anything above
    // that must come from two.gpx.
    EXPECT_GT(items(), 2 * afterOne);
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    // A single Undo has to return to n. Stopping at 2n would mean that each file was a step of its
    // own.
    EXPECT_EQ(items(), afterOne);
}

TEST_F(MainFrame, ToolsFollowTheRouteSelectedInTheTree)
{
    DocumentServices services;
    services.frame = frame.get();
    // The factory yields no dialog, which is enough here: the test only asks whether the command
    // is enabled and never runs it.
    services.dialogs.input = [] { return std::unique_ptr<IDlgInput>(); };
    CAppDoc withInput(std::move(services));
    frame->SetDocument(&withInput);
    ASSERT_TRUE(withInput.OnOpenDocument(Utf8ToWide(lvtest::DataPath("gpx/map_items.gpx").string())));
    CProjectView* tree = frame->GetProjectView();
    tree->setFocus();
    RunIdle();
    CommandRouter& router = frame->GetRouter();
    ASSERT_EQ(router.GetTarget(CommandRouter::Slot::View), &tree->GetCommandTarget());
    const unsigned kSimplify = kCmdSimplify;
    // The route's row, found by its name anywhere in the tree.
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Ridge route"), 1,
                             Qt::MatchRecursive | Qt::MatchStartsWith);
    // The search stops at its first hit, so a size of 1 means the row was found, not that its name
    // is unique.
    ASSERT_EQ(found.size(), 1);
    // Starts on the project row, where the tool is greyed, so that the later change can only come
    // from moving to the route.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    RunIdle();
    EXPECT_FALSE(router.IsEnabled(kSimplify)) << "the project row";
    tree->setCurrentIndex(found.front());
    RunIdle();
    EXPECT_TRUE(router.IsEnabled(kSimplify));
    QAction* simplify = frame->GetActions().FindAction(kSimplify);
    ASSERT_NE(simplify, nullptr);
    frame->GetActions().Update(kSimplify);
    EXPECT_TRUE(simplify->isEnabled()) << "the menu item follows";
    // withInput is destroyed when the test returns, before TearDown runs, so the frame must not
    // point to it any longer.
    frame->SetDocument(doc.get());
}

TEST_F(MainFrame, FileCommandsGoToTheDocument)
{
    RunIdle();
    EXPECT_TRUE(frame->GetRouter().IsEnabled(kCmdFileOpen)) << "Open";
    EXPECT_FALSE(frame->GetRouter().IsEnabled(kCmdFileReload)) << "Reload needs a path";
    // Read without an explicit update, so the action must already be greyed once the loop has run.
    EXPECT_FALSE(frame->GetActions().FindAction(kCmdFileReload)->isEnabled());
}

TEST_F(MainFrame, ToolCommandsAreGreyedWithoutTheirDialogOrARunner)
{
    CommandRouter& router = frame->GetRouter();
    // With no view active, only the document answers for them.
    router.SetTarget(CommandRouter::Slot::View, nullptr);
    const unsigned kSplit = kCmdSplit;
    const unsigned kProperties = kCmdProperties;
    EXPECT_FALSE(router.IsEnabled(kSplit)) << "no dialog installed";

    DocumentServices services;
    services.frame = frame.get();
    services.dialogs.input = [] { return std::unique_ptr<IDlgInput>(); };
    CAppDoc withInput(std::move(services));
    // One track with an empty segment is enough to give the map an item to select.
    auto track = std::make_unique<Track>();
    track->m_segments.Add(std::make_unique<TrkSeg>());
    withInput.GetProject().m_tracks.Add(std::move(track));
    frame->SetDocument(&withInput);
    // The map view runs the tools on what is selected on it.
    CRouteMapView* view = frame->GetMapView();
    ASSERT_NE(view, nullptr);
    // The track was put straight into the project rather than through a command, so the view's
    // items are rebuilt by hand.
    view->RebuildAllItems();
    ASSERT_EQ(view->GetItems().size(), 1u);
    EXPECT_FALSE(router.IsEnabled(kSplit)) << "nothing selected";
    // The qualified name calls the version in CMapView, whatever the derived view declares under
    // that name.
    view->CMapView::ToggleSelection(view->GetItems().front());
    EXPECT_TRUE(router.IsEnabled(kSplit));
    EXPECT_FALSE(router.IsEnabled(kProperties)) << "its editors are missing";
    RunIdle();
    // The menu item follows the selection.
    QAction* split = frame->GetActions().FindAction(kSplit);
    EXPECT_NE(split, nullptr);
    // Goes on after a missing action instead of leaving the test, so the fixture's document is
    // still given back at the end.
    if (split) {
        frame->GetActions().Update(kSplit);
        EXPECT_TRUE(split->isEnabled());
        view->ClearSelection();
        frame->GetActions().Update(kSplit);
        EXPECT_FALSE(split->isEnabled());
    }
    // A pop-up (the map's context menu) gets the same states, in its sub-menus too.
    view->CMapView::ToggleSelection(view->GetItems().front());
    MenuPtr popup = CMenu::Create();
    MenuPtr edit = CMenu::Create();
    edit->AppendMenu(MF_STRING, kSplit, L"Split");
    edit->AppendMenu(MF_STRING, kProperties, L"Properties");
    popup->AppendPopup(edit, L"Edit");
    popup->AppendMenu(MF_SEPARATOR);
    // Starts greyed while the sub-menu's entries start enabled, so the update has to work in both
    // directions: clear the mark here and set it on Properties.
    popup->AppendMenu(MF_STRING | MF_GRAYED, kSplit, L"Split");
    frame->UpdateMenuStates(*popup);
    EXPECT_EQ(edit->GetMenuState(0) & MF_GRAYED, 0u);
    EXPECT_NE(edit->GetMenuState(1) & MF_GRAYED, 0u);
    // States are read by position and the separator counts: Edit is 0, the separator 1 and Split
    // 2.
    EXPECT_EQ(popup->GetMenuState(2) & MF_GRAYED, 0u);
    view->ClearSelection();
    frame->SetDocument(doc.get());
}

TEST_F(MainFrame, TheFocusedViewRunsItsCommandsFirst)
{
    CProjectView* tree = frame->GetProjectView();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(frame->GetMapView(), nullptr);
    // Both edges are mapped into the frame's coordinates, where y grows downwards: the tree's
    // bottom must lie above the map's top.
    EXPECT_LT(tree->mapTo(frame.get(), QPoint(0, tree->height())).y(),
              frame->GetView()->mapTo(frame.get(), QPoint(0, 0)).y())
        << "the tree above the map";
    CommandRouter& router = frame->GetRouter();
    // The map view is active at first, and again when it takes the focus back.
    EXPECT_EQ(router.GetTarget(CommandRouter::Slot::View), &frame->GetMapView()->GetCommandTarget());
    tree->setFocus();
    RunIdle();
    EXPECT_EQ(router.GetTarget(CommandRouter::Slot::View), &tree->GetCommandTarget());
    // The project row is selected: Properties is the tree's, and greyed here without its
    // editors; Move Up would reach the application's catch-all without the tree.
    EXPECT_FALSE(router.IsEnabled(kCmdProperties));
    EXPECT_FALSE(router.IsEnabled(kCmdMoveUp));
    routed.clear();
    router.Execute(kCmdCopyCsv);
    EXPECT_TRUE(routed.empty()) << "Copy CSV ran in the tree";
    frame->GetView()->setFocus();
    RunIdle();
    EXPECT_EQ(router.GetTarget(CommandRouter::Slot::View), &frame->GetMapView()->GetCommandTarget());
}

TEST_F(MainFrame, SplitterPositionsAreKept)
{
    // Without a stored position the upper row takes a third of the height, the tree's column
    // a third of the width (the tree fills its row while it is alone there).
    const QWidget* central = frame->centralWidget();
    // Allows 8 pixels either way: in a central area 600 high, a third is 200 and anything from 192
    // to 208 passes.
    EXPECT_NEAR(frame->GetProjectView()->height(), central->height() / 3, 8);
    const auto stored = [this] {
        int width = 0, height = 0;
        const std::wstring text = store->GetString(L"Appearance\\MainWnd", L"CrossbarPos", L"");
        // Unless both numbers can be read the result is an invalid size of -1 by -1, which no real
        // position equals.
        return std::swscanf(text.c_str(), L"%i,%i", &width, &height) == 2 ? QSize(width, height) : QSize();
    };
    frame->SaveWindowState();
    // The width is taken from the stored text because the tree, alone in its row, is wider than
    // its column. The height can be compared with the tree itself.
    EXPECT_NEAR(stored().width(), central->width() / 3, 8);
    EXPECT_EQ(stored().height(), frame->GetProjectView()->height());

    store->WriteString(L"Appearance\\MainWnd", L"CrossbarPos", L"250,120");
    CMainFrame other(&app, {});
    other.SetDocument(doc.get());
    other.ShowWindow(SW_SHOW);
    // Only the height of 120 shows on the tree. The width of 250 is checked by saving again and
    // finding the same pair in the store.
    EXPECT_EQ(other.GetProjectView()->height(), 120);
    other.SaveWindowState();
    EXPECT_EQ(stored(), QSize(250, 120));
    other.SetDocument(nullptr);
    frame->SetDocument(doc.get());
}

TEST_F(MainFrame, ExitClosesAndTheWindowIsGrabbed)
{
    RunIdle();
    // The picture is written only when the variable names a folder for it; otherwise this step is
    // skipped.
    if (const char* shots = std::getenv("LV_SHOTS"))
        frame->grab().save(QString::fromUtf8(shots) + "/main-frame.png");
    // The new document is unmodified, so the window closes without a question that would need a
    // scripted answer.
    frame->SendCommand(kCmdAppExit);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(closed, 1);
}

TEST_F(MainFrame, ElevationAndDiagramsCommandsShowTheDockedPanes)
{
    const struct {
        unsigned id;
        QDockWidget* bar;
    } rows[] = {{kCmdViewElevation, frame->GetElevationBar()}, {kCmdViewDiagrams, frame->GetDiagramsBar()}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NE(row.bar, nullptr);
        EXPECT_FALSE(row.bar->isVisible()); // docked hidden at the start
        EXPECT_EQ(frame->dockWidgetArea(row.bar), Qt::BottomDockWidgetArea);
        EXPECT_TRUE(frame->GetRouter().IsEnabled(row.id));
        EXPECT_TRUE(frame->GetRouter().Execute(row.id));
        EXPECT_TRUE(row.bar->isVisible());
        // Runs the same command on a pane already visible, which tells showing apart from
        // toggling.
        EXPECT_TRUE(frame->GetRouter().Execute(row.id));
        EXPECT_TRUE(row.bar->isVisible()) << "the Tools command shows, it does not hide";
        // View's entry shows the mark and hides it.
        const unsigned toggle = row.id == kCmdViewElevation ? kCmdToggleElevation : kCmdToggleDiagrams;
        // The router fills this in as it would for a menu entry. A check mark that was never set
        // counts as 0, so it cannot pass for a set one.
        CCmdUI ui(toggle);
        frame->GetRouter().Update(ui);
        EXPECT_EQ(ui.GetCheck().value_or(0), 1);
        // The pane observes the document.
        const CExView* pane = row.id == kCmdViewElevation
                                  ? static_cast<const CExView*>(frame->GetElevationBar()->GetPane())
                                  : static_cast<const CExView*>(frame->GetDiagramsBar()->GetPane());
        EXPECT_EQ(pane->GetDocument(), doc.get());
        frame->GetRouter().Execute(toggle);
        EXPECT_FALSE(row.bar->isVisible());
    }
    // Neither the show commands nor the toggles fell through to the application's catch-all.
    EXPECT_TRUE(routed.empty());
}
