/*
 * Runs the main window: a splitter with the project tree and point list above the map view, docked
 * panes around it, and menus, keys and status panes tied together by one command router. The
 * router's View slot follows the focus, SetDocument fills the Document slot, and the Frame and
 * Application slots are set once in the constructor. The document is held by plain pointer, so
 * SetDocument(nullptr) must run before it goes away. At start-up SetDocument comes before
 * RestorePlacement, which reads the document's settings, and RestorePlacement before ShowWindow,
 * which applies the remembered maximized state.
 */
#include "shell/CMainFrame.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "core/CAppDoc.h"
#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/settings/ShortcutTable.h"
#include "model/text/Format.h"
#include "model/text/VersionInfo.h"
#include "model/ui/WindowPlacement.h"
#include "platform/Accel.h"
#include "platform/NativePath.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "platform/qt/WindowPlacementQt.h"
#include "mapview/routeview/CRouteMapView.h"
#include "raster/ui/CDlgMapDownload.h"
#include "raster/ui/CDlgMapExplorer.h"
#include "mapview/ui/MapViewWidget.h"
#include "platform/qt/StatusPanes.h"
#include "platform/gui/PrintInfo.h"
#include "resources/MainMenu.h"
#include "shell/MapPrintPane.h"
#include "shell/PrintJob.h"
#include "shell/mainframe/CSplitterWndEx2.h"
#include "shell/mainframe/FrameCommands.h"
#include "resources/MapViewImages.h"
#include "views/CProjectView.h"
#include "views/dialogs/CDlgWorldMap.h"
#include "views/pointlist/CPtsView.h"
#include "views/panes/CDlgDiagrams.h"
#include "views/panes/CDlgElevation.h"
#include "views/panes/CDlgGeoSearch.h"

namespace {

constexpr unsigned kCmdAppExit = 57665;
// View: the docked panes.
constexpr unsigned kCmdViewDiagrams = 33107;
constexpr unsigned kCmdViewElevation = 33108;
constexpr unsigned kCmdViewGeoSearch = 33101;
// The document's file commands: Open, Save, Save As, then Import, Export, Reload.
constexpr unsigned kFileCommands[] = {57601, 57603, 57604, 32800, 32801, 32802};
// SaveWindowState writes both keys. WindowPos holds the placement text, and CrossbarPos holds
// "tree width,upper height" in pixels, such as "333,233".
constexpr wchar_t kPlacementSection[] = L"Appearance\\MainWnd";
constexpr wchar_t kPlacementKey[] = L"WindowPos";
constexpr wchar_t kCrossbarKey[] = L"CrossbarPos";

constexpr unsigned kCmdHelp = 57670;

// Icon `index` of the routing-profile strip; null outside it.
QIcon ProfileIcon(int index)
{
    std::string_view png;
    QImage strip;
    // The index is tested first, so a value outside the strip costs no lookup or decoding. A
    // picture that is missing or does not decode also gives a null icon.
    if (index < 0 || index >= kRoutingProfileIconCount || !FindPngResource(kRoutingProfileIcons, png) ||
        !strip.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size())))
        return QIcon();
    // With the 96-pixel strip an icon is 96 / 6 = 16 pixels wide, so index 2 is cut out from x =
    // 32.
    const int width = strip.width() / kRoutingProfileIconCount;
    return QIcon(QPixmap::fromImage(strip.copy(index * width, 0, width, strip.height())));
}

// The screens now, as a stored placement is checked against them.
shell::mainframe::ScreenLayout CurrentScreens()
{
    shell::mainframe::ScreenLayout screens;
    // QRect::right() is the last pixel inside, while RECT wants the edge just past it: a screen
    // 1920 wide at x = 0 has right() 1919 and becomes 1920.
    const auto toRect = [](const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; };
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.workArea = toRect(primary->availableGeometry());
        screens.virtualScreen = toRect(primary->virtualGeometry());
    }
    for (const QScreen* screen : QGuiApplication::screens())
        screens.monitors.push_back(toRect(screen->geometry()));
    return screens;
}

// Whether some target of the router runs the command.
bool IsHandled(const CommandRouter& router, unsigned id)
{
    // Asks whether a handler exists, not whether the command is enabled. The target set with
    // SetDirectTarget is not asked unless it also sits in one of these slots.
    for (auto slot : {CommandRouter::Slot::View, CommandRouter::Slot::Document, CommandRouter::Slot::Frame,
                      CommandRouter::Slot::Application}) {
        if (const CommandTarget* target = router.GetTarget(slot); target && target->FindCommand(id))
            return true;
    }
    return false;
}

} // namespace

// Builds everything that needs no document. The map view, its print pane and the document's
// commands follow in SetDocument.
CMainFrame::CMainFrame(CommandTarget* application, Hooks hooks)
    : m_hooks(std::move(hooks)), m_menu(LoadMenuResource(kMainMenu))
{
    setWindowTitle(ToQString(ComposeTitle(GetAppName(), L"Untitled", false)));
    SetMainWindow(HandleFromWidget(this));
    // Exit closes the window instead of quitting directly, so closeEvent can still ask about
    // changes and refuse.
    m_frameTarget.OnCommand(kCmdAppExit, [this](unsigned) { close(); });
    m_frameTarget.OnCommand(kCmdFilePrint, [this](unsigned) { Print(); });
    m_frameTarget.OnCommand(kCmdFilePrintSetup, [this](unsigned) { PrintSetup(); });
    m_frameTarget.OnCommand(kCmdFilePrintPreview, [this](unsigned) {
        BeginWaitCursor();
        BeginPreview(L"PrintPreview");
        EndWaitCursor();
    });
    m_router.SetTarget(CommandRouter::Slot::Frame, &m_frameTarget);
    m_router.SetTarget(CommandRouter::Slot::Application, application);
    m_actions = std::make_unique<CommandActions>(m_router, this);
    BuildMenuBar();
    m_keys = new MainWindowKeys(this, m_router);
    // From a key, Copy Coordinates copies the place under the mouse; the menu keeps its own.
    m_keys->SetKeyCommand([](unsigned id) {
        return id == shell::mainframe::kCmdCopyCoordinates ? shell::mainframe::kCmdCopyCoordinatesAtCursor
                                                           : id;
    });
    // The map view sees its keys before the accelerators do (Enter in map-select mode).
    m_keys->SetPreTranslate([this](uint16_t key, uint8_t modifiers, bool down) {
        // Returning false passes the key on to the accelerators. That covers key releases, the
        // time without a map view, and focus anywhere but on the map widget itself.
        if (!down || !m_mapView || !m_view || !m_view->hasFocus())
            return false;
        // Set before the map view handles the key, so that a query to the tracker from there
        // matches this key event.
        GetKeyStateTracker().SetModifiers(modifiers & FSHIFT, modifiers & FCONTROL, modifiers & FALT);
        return m_mapView->PreTranslateKeyDown(key);
    });
    // The upper row (the project tree; the point list joins it beside) above the map view,
    // which comes with the document.
    m_outer = new CSplitterWndEx2(Qt::Vertical, this);
    m_inner = new CSplitterWndEx2(Qt::Horizontal, m_outer);
    m_tree = new CProjectView(m_inner);
    m_tree->SetRouter(&m_router);
    m_inner->addWidget(m_tree);
    m_points = new CPtsView(m_inner);
    m_points->SetRouter(&m_router);
    m_inner->addWidget(m_points);
    m_outer->addWidget(m_inner);
    m_outer->setStretchFactor(0, 0);
    m_outer->setStretchFactor(1, 1);
    setCentralWidget(m_outer);
    // The connection is kept so that the destructor can cut it before the members used by
    // OnFocusChanged are gone.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    m_elevationBar = new CElevationCtrlBar(this);
    m_diagramsBar = new CDiagramsCtrlBar(this);
    m_geoSearchBar = new CGeoSearchCtrlBar(this);
    for (QDockWidget* bar :
         {static_cast<QDockWidget*>(m_elevationBar), static_cast<QDockWidget*>(m_diagramsBar),
          static_cast<QDockWidget*>(m_geoSearchBar)}) {
        addDockWidget(Qt::BottomDockWidgetArea, bar);
        bar->hide();
    }
    // Tools: the pane shows (if hidden) and takes the focus; View toggles it.
    const struct {
        unsigned id;
        QDockWidget* bar;
    } paneCommands[] = {{kCmdViewElevation, m_elevationBar},
                        {kCmdViewDiagrams, m_diagramsBar},
                        {kCmdViewGeoSearch, m_geoSearchBar}};
    for (const auto& command : paneCommands) {
        // The lambda below copies this pointer; a reference into paneCommands would dangle once
        // the constructor returns.
        QDockWidget* bar = command.bar;
        m_frameTarget.OnCommand(command.id, [bar](unsigned) {
            bar->show();
            bar->raise();
            bar->widget()->setFocus(Qt::OtherFocusReason);
        });
        m_frameTarget.OnUpdate(command.id, [](CCmdUI& ui) { ui.Enable(true); });
    }
    // Qt's saveState and restoreState recognise docks by object name, so renaming one makes a
    // layout saved that way lose track of it.
    m_elevationBar->setObjectName(QStringLiteral("131"));
    m_diagramsBar->setObjectName(QStringLiteral("260"));
    m_geoSearchBar->setObjectName(QStringLiteral("132"));
    CreateToolBars();
    CreateStatusBars();
    RegisterFrameCommands();
    m_outer->SetTrackingEnded([this] { OnUpperMoved(); });
    // F1 opens the help (on the open file dialog's topic, if any); a user's own binding of
    // F1 is matched before it.
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::ApplicationShortcut);
    connect(help, &QAction::triggered, this, [this] { m_router.Execute(kCmdHelp); });
    addAction(help);
    // The default size, which stays in force when RestorePlacement finds nothing it can use.
    resize(1000, 700);
    // At idle, as the command states: the title (the path may change while the window is
    // hidden) and the pop-up entry of the recent files, which follows its first entry.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            // Runs each time the event loop is about to wait, so these calls must stay cheap.
            OnUpdateFrameTitle();
            UpdateRecentPopup();
            UpdatePanes();
        });
}

CMainFrame::~CMainFrame()
{
    // The preview ends first, while the map view and print pane that a print job points to still
    // exist.
    EndPreview();
    disconnect(m_focusWatch);
    // Must happen here: members are destroyed before QMainWindow deletes its child widgets, and
    // the map widget was built on a reference to *m_mapView.
    SetDocument(nullptr);
}

// Focus moving to anything else, such as a docked pane, leaves the View slot alone, so commands
// keep going to the view used last.
void CMainFrame::OnFocusChanged(QWidget* now)
{
    // Qt reports null when no widget has the focus, for instance after a switch to another
    // program.
    if (!now)
        return;
    if (now == m_tree || m_tree->isAncestorOf(now))
        m_router.SetTarget(CommandRouter::Slot::View, &m_tree->GetCommandTarget());
    else if (now == m_points || m_points->isAncestorOf(now))
        m_router.SetTarget(CommandRouter::Slot::View, &m_points->GetCommandTarget());
    else if (m_view && m_mapView && (now == m_view || m_view->isAncestorOf(now)))
        m_router.SetTarget(CommandRouter::Slot::View, &m_mapView->GetCommandTarget());
}

// Takes down the present map view, if there is one, then builds one for the given document; null
// just takes it down.
void CMainFrame::CreateMapView(CAppDoc* document)
{
    if (m_mapView) {
        // Saved before the document writes the settings.
        m_mapView->OnDestroy();
        if (m_document)
            m_document->RemoveView(m_mapView.get());
        // The router holds plain pointers to the view's command target, so both are cleared before
        // the view is destroyed.
        m_router.SetTarget(CommandRouter::Slot::View, nullptr);
        m_router.SetDirectTarget(nullptr, nullptr);
        // Users go before what they use: the widget and the print pane were both built on
        // *m_mapView, which is therefore reset last.
        delete m_view;
        m_view = nullptr;
        m_mapPrint.reset();
        m_mapView.reset();
    }
    if (!document)
        return;
    m_mapView = std::make_unique<CRouteMapView>(*document);
    m_view = new MapViewWidget(*m_mapView, m_outer);
    m_mapPrint = std::make_unique<MapPrintPane>(*m_mapView);
    // The explorer is made anew for each map view because it takes this document's settings. The
    // download window below is made once and handed to later views again.
    m_mapView->SetMapExplorer(MakeMapExplorer(this, document->GetSettings(), &MakeWorldMapOverview));
    if (m_hooks.tileServers && !m_mapDownload)
        m_mapDownload = MakeMapDownload(this, m_hooks.tileServers);
    m_mapView->SetMapDownload(m_mapDownload.get());
    m_outer->addWidget(m_view);
    // The stretch factor belongs to the widget, so each new map view needs it. With 0 for the
    // upper row, extra window height goes to the map.
    m_outer->setStretchFactor(1, 1);
    m_outer->setCollapsible(1, false); // only the upper row collapses
    // The map view is the active view at first; its map commands reach it whichever view
    // has the focus.
    m_router.SetTarget(CommandRouter::Slot::View, &m_mapView->GetCommandTarget());
    m_router.SetDirectTarget(&shell::mainframe::IsMapViewCommand, &m_mapView->GetCommandTarget());
    // Differs from the icon indexes, so the next UpdatePanes sees a change and sets the icon for
    // the new view.
    m_profileIcon = -2;
    document->AddView(m_mapView.get());
    m_view->setFocus();
}

// Divides the client area by the stored position, or gives the tree a third of the width and the
// upper row a third of the height: 1000 x 700 gives 333 and 233.
void CMainFrame::PlaceSplitters()
{
    const QSize client = m_outer->size();
    int treeWidth = client.width() / 3;
    int upperHeight = client.height() / 3;
    int storedWidth = 0, storedHeight = 0;
    const std::wstring stored = ProfileGetString(kPlacementSection, kCrossbarKey, L"");
    // Both numbers must parse. From "300" alone swscanf returns 1, and the defaults stay because
    // it wrote to separate variables.
    if (std::swscanf(stored.c_str(), L"%i,%i", &storedWidth, &storedHeight) == 2) {
        treeWidth = storedWidth;
        upperHeight = storedHeight;
    }
    // The window may be smaller than when the position was saved: a stored height of 900 in a
    // client area 600 high becomes 600. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp requires.
    treeWidth = std::clamp(treeWidth, 0, std::max(0, client.width()));
    upperHeight = std::clamp(upperHeight, 0, std::max(0, client.height()));
    m_outer->setSizes({upperHeight, std::max(0, client.height() - upperHeight)});
    m_upper.SetLastHeight(upperHeight);
    m_upper.OnHeightChanged(upperHeight, 0);
    // Remembered because SaveWindowState cannot read the width from the splitter while the tree is
    // alone in its row.
    m_treeWidth = treeWidth;
    if (m_inner->count() > 1)
        // The handle takes its width from the panes, or the tree would lose a pixel.
        m_inner->setSizes({treeWidth, std::max(0, client.width() - treeWidth - m_inner->handleWidth())});
}

void CMainFrame::UpdatePanes()
{
    m_panes->Update(m_router);
    if (!m_mapView)
        return;
    // Zero means there is no width to apply. Otherwise 8 pixels are added, so 50 gives a pane of
    // 58.
    if (const int width = m_mapView->TakeProfilePaneWidth())
        m_panes->SetPaneWidth(CRouteMapView::kPaneProfile, width + 8);
    const int icon = m_mapView->GetProfileIconIndex();
    // ProfileIcon decodes the whole strip on each call and this runs at idle, so the icon is
    // rebuilt only when its index changes.
    if (icon != m_profileIcon) {
        m_profileIcon = icon;
        m_panes->SetPaneIcon(CRouteMapView::kPaneProfile, ProfileIcon(icon));
    }
}

// Moves the window from one document to another; null leaves it without one. The old map view goes
// first and the new one comes last, after the other views and panes have switched.
void CMainFrame::SetDocument(CAppDoc* document)
{
    // m_document still names the old document at this point, which lets CreateMapView remove the
    // old view from it.
    CreateMapView(nullptr);
    // The tree saves its layout as it leaves the old document and joins the new one first,
    // as it comes before the map among the views.
    m_tree->SetDocument(document);
    m_points->SetDocument(document);
    m_elevationBar->DetachDocument();
    m_diagramsBar->DetachDocument();
    m_geoSearchBar->DetachDocument();
    m_document = document;
    m_elevationBar->AttachDocument(document);
    m_diagramsBar->AttachDocument(document);
    m_geoSearchBar->AttachDocument(document);
    // The old handlers captured the old document's pointer. Emptying the slot and replacing the
    // target drops them, also when the new document is null.
    m_router.SetTarget(CommandRouter::Slot::Document, nullptr);
    m_documentTarget = CommandTarget();
    if (!m_document)
        return;
    CreateMapView(m_document);
    for (unsigned id : kFileCommands) {
        m_documentTarget.OnCommand(id, [document](unsigned command) { document->OnFileCommand(command); });
        m_documentTarget.OnUpdate(
            id, [document](CCmdUI& ui) { ui.Enable(document->IsFileCommandEnabled(ui.GetID())); });
    }
    for (unsigned id : DocMenuCommand::All()) {
        m_documentTarget.OnCommand(id, [document](unsigned command) { document->OnMenuCommand(command); });
        m_documentTarget.OnUpdate(id, [document](CCmdUI& ui) {
            MenuCommandState state;
            document->GetMenuCommandState(ui.GetID(), state);
            ui.Enable(state.enabled);
            // A negative check or radio value means the command has no such state, and the menu
            // item's mark is left alone.
            if (state.check >= 0)
                ui.SetCheck(state.check);
            if (state.radio >= 0)
                ui.SetRadio(state.radio == 1);
        });
    }
    // The tools run on a selection, so a view runs them; the document greys each one whose
    // dialog is missing, and one that no target runs stays greyed.
    for (unsigned id : CAppDoc::ToolCommandIds()) {
        m_documentTarget.OnUpdate(id, [this, document](CCmdUI& ui) {
            ui.Enable(document->IsToolCommandEnabled(ui.GetID()) && IsHandled(m_router, ui.GetID()));
        });
    }
    // Installed after the loops above, so the router first sees the target with its handlers
    // complete.
    m_router.SetTarget(CommandRouter::Slot::Document, &m_documentTarget);
    OnUpdateFrameTitle();
}

// Fills the menu bar from m_menu, which must not be null, and locates the pop-up of recent files.
// It runs again whenever the shortcut texts change.
void CMainFrame::BuildMenuBar()
{
    m_actions->FillMenuBar(menuBar(), *m_menu);
    // The earlier pointer belonged to the previous contents of the menu bar, so the pop-up is
    // searched for afresh.
    m_recentMenu = nullptr;
    std::function<void(QMenu*)> find = [&](QMenu* menu) {
        const QList<QAction*> actions = menu->actions();
        // The pop-up is recognised by its first entry carrying the first recent-file id. The
        // search goes depth first and ends at the first match; an empty menu must be ruled out
        // before front() is called.
        if (!actions.isEmpty() && !actions.front()->menu() &&
            actions.front()->data().toUInt() == kFirstRecentFile) {
            m_recentMenu = menu;
            return;
        }
        for (QAction* action : actions) {
            if (action->menu() && !m_recentMenu)
                find(action->menu());
        }
    };
    for (QAction* top : menuBar()->actions()) {
        if (top->menu() && !m_recentMenu) {
            find(top->menu());
            if (m_recentMenu)
                connect(top->menu(), &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentPopup);
        }
    }
    if (m_recentMenu) {
        connect(m_recentMenu, &QMenu::aboutToShow, this, &CMainFrame::FillRecentMenu);
        FillRecentMenu();
    }
}

// Takes the recent-file entries out and puts the current number back at the top, leaving the
// pop-up's other entries in place.
void CMainFrame::FillRecentMenu()
{
    if (!m_recentMenu)
        return;
    // actions() returns a list of its own, so removing entries inside the loop does not disturb
    // it. removeAction does not delete the action, which can be inserted again below.
    for (QAction* action : m_recentMenu->actions()) {
        const unsigned id = action->data().toUInt();
        if (!action->menu() && id >= kFirstRecentFile && id < kFirstRecentFile + kRecentFileIds)
            m_recentMenu->removeAction(action);
    }
    int count = m_hooks.recentFileCount ? m_hooks.recentFileCount() : 0;
    // At least one entry stays, even with no recent files, so the pop-up is not left empty. The
    // upper limit keeps the ids inside their reserved range.
    count = std::clamp(count, 1, static_cast<int>(kRecentFileIds));
    // Inserting each entry before this same action keeps them in rising order. When nothing else
    // is in the menu it is null, and insertAction then appends.
    QAction* before = m_recentMenu->actions().isEmpty() ? nullptr : m_recentMenu->actions().front();
    for (int i = 0; i < count; ++i) {
        QAction* action = m_actions->Action(kFirstRecentFile + static_cast<unsigned>(i));
        m_recentMenu->insertAction(before, action);
        m_actions->Update(kFirstRecentFile + static_cast<unsigned>(i));
    }
    UpdateRecentPopup();
}

// The pop-up follows its first entry: when that command is disabled, the whole pop-up is greyed.
void CMainFrame::UpdateRecentPopup()
{
    if (m_recentMenu)
        m_recentMenu->menuAction()->setEnabled(m_router.IsEnabled(kFirstRecentFile));
}

// Does nothing without a document, as the setting that allows it is stored there. Text that does
// not parse or an empty rectangle keeps the default size.
void CMainFrame::RestorePlacement()
{
    if (!m_document || !m_document->GetSettings().m_StartupRestoreWindow)
        return;
    WINDOWPLACEMENT placement;
    if (!ParseWindowPlacement(ProfileGetString(kPlacementSection, kPlacementKey, L""), placement))
        return;
    RECT r = placement.rcNormalPosition;
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // Fits the stored rectangle to the present screens, which may differ from those in use when it
    // was saved.
    r = shell::mainframe::PlaceStoredWindow(r, CurrentScreens());
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Only remembered here. ShowWindow maximizes later, so the rectangle set above remains the
    // size to return to.
    m_restoreMaximized = placement.showCmd == SW_SHOWMAXIMIZED;
}

void CMainFrame::ShowWindow(uint32_t showCmd)
{
    OnUpdateFrameTitle();
    switch (showCmd) {
    case SW_SHOWMINNOACTIVE:
        setAttribute(Qt::WA_ShowWithoutActivating);
        showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        showMaximized();
        break;
    default:
        // The stored maximized state counts only when the caller asks for neither minimized nor
        // maximized.
        if (m_restoreMaximized)
            showMaximized();
        else
            show();
        break;
    }
}

void CMainFrame::SaveWindowState()
{
    WINDOWPLACEMENT placement;
    GetWindowPlacement(this, placement);
    placement.flags = 0;
    ProfileWriteString(kPlacementSection, kPlacementKey, FormatWindowPlacement(placement));
    // Before the first show the splitters have no real sizes, and writing them would overwrite the
    // stored position.
    if (m_splittersPlaced) {
        // While the tree is alone in its row, its column keeps the width it was given.
        if (m_inner->count() > 1)
            m_treeWidth = m_inner->sizes().value(0);
        // Width first, then height, the order in which PlaceSplitters reads them back.
        ProfileWriteString(kPlacementSection, kCrossbarKey,
                           StrFormat(L"%i,%i", m_treeWidth, m_outer->sizes().value(0)));
    }
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Once, when the splitters first have their size.
    if (!m_splittersPlaced) {
        // Set before the work, so a show event arriving meanwhile cannot start it a second time.
        m_splittersPlaced = true;
        // Bars take room from the central area, so they are restored before PlaceSplitters divides
        // what is left.
        RestoreBarState();
        PlaceSplitters();
        // Full screen comes at the first idle moment, once the window shows normally.
        if (ProfileGetInt(kPlacementSection, L"FullScreen", 0) != 0)
            QTimer::singleShot(0, this, [this] { SetFullScreen(true); });
    }
}

// Without a document the window still comes to the front, but the paths are dropped.
void CMainFrame::DropFiles(const std::vector<std::wstring>& paths, bool ctrl)
{
    activateWindow();
    raise();
    if (m_document)
        m_document->DropFiles(paths, ctrl);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL is let in at this stage; dropEvent sorts out the local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    std::vector<std::wstring> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // The name's own bytes, from the URL's percent escapes: decoding it as text first
        // would turn a name that is not UTF-8 into one no file has.
        if (url.isLocalFile() && url.host().isEmpty()) {
            // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and "%E4.gpx"
            // yields the single byte E4 followed by ".gpx".
            const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
            paths.push_back(WidePath(std::filesystem::path(bytes.toStdString())));
        }
    }
    // When no local file remains, the drop is left unaccepted.
    if (paths.empty())
        return;
    event->acceptProposedAction();
    DropFiles(paths, event->modifiers() & Qt::ControlModifier);
}

// Either refuses and changes nothing here, or saves the window's state and lets it close. The
// order matters, because leaving full screen must come before the bars and the placement are
// saved.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_document) {
        if (!m_document->CanCloseFrame()) {
            event->ignore();
            return;
        }
        // Asked once: nothing after this may ask again.
        m_document->SetModifiedFlag(false);
    }
    hide();
    // Written before the block below clears m_fullScreen; afterwards it would always store 0.
    ProfileWriteInt(kPlacementSection, L"FullScreen", m_fullScreen ? 1 : 0);
    // The normal placement is what is kept; the next start switches to full screen itself.
    if (m_fullScreen) {
        m_fullScreen = false;
        if (m_menuOnDemand)
            qApp->removeEventFilter(m_menuOnDemand);
        menuBar()->show();
        setWindowState(m_savedWindowState & ~Qt::WindowFullScreen);
        if (m_savedGeometry.isValid())
            setGeometry(m_savedGeometry);
        // Needs a saved visibility for each toolbar. Done before SaveBarState, so that bars hidden
        // for full screen are not stored as hidden.
        for (size_t row = 0; row < m_toolBars.size(); ++row)
            m_toolBars[row]->setVisible(m_savedBarVisible[row]);
    }
    // Bar state is restored at the first show. A window closed without being shown must not
    // overwrite the stored one.
    if (m_splittersPlaced)
        SaveBarState();
    SaveWindowState();
    event->accept();
    // Called last, when everything has been saved and the close is accepted.
    if (m_hooks.closed)
        m_hooks.closed();
}

// For "App", "Tour" and a modified document the result is "App - * Tour".
std::wstring CMainFrame::ComposeTitle(std::wstring_view appTitle, std::wstring_view docTitle, bool modified)
{
    std::wstring title(appTitle);
    title += L" - ";
    if (modified)
        title += L"* ";
    title += docTitle;
    return title;
}

void CMainFrame::OnUpdateFrameTitle()
{
    if (!m_document) {
        setWindowTitle(ToQString(GetAppName()));
        return;
    }
    setWindowTitle(ToQString(ComposeTitle(GetAppName(), m_document->GetTitle(), m_document->IsModified())));
}

// Starts from a fresh copy of the menu, so the shortcut texts are applied to the plain captions
// and not to ones already changed. If loading fails, the menu in use stays.
bool CMainFrame::UpdateMenuTexts(const ShortcutTable& shortcuts)
{
    MenuPtr menu = LoadMenuResource(kMainMenu);
    if (!menu)
        return false;
    shortcuts.UpdateMenuTexts(*menu);
    m_menu = menu;
    BuildMenuBar();
    UpdateToolTips();
    return true;
}

void CMainFrame::SetAcceleratorTable(std::shared_ptr<const AcceleratorTable> table)
{
    m_keys->SetAcceleratorTable(std::move(table));
}

void CMainFrame::SendCommand(unsigned id)
{
    m_router.Execute(id);
}

// Brings a whole menu up to date with the router, going into pop-ups by recursion.
void CMainFrame::UpdateMenuStates(CMenu& menu)
{
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (CMenu* popup = menu.GetSubMenu(pos)) {
            UpdateMenuStates(*popup);
            continue;
        }
        const int id = menu.GetMenuItemID(pos);
        // Separators have id 0 and no command to ask about.
        if (id <= 0)
            continue;
        CCmdUI ui(static_cast<unsigned>(id));
        m_router.Update(ui);
        // When no target states whether the command is enabled, the item is greyed.
        menu.EnableMenuItem(pos, ui.GetEnabled().value_or(false));
        // A check state takes precedence over a radio state; with neither, the present mark stays.
        if (ui.GetCheck())
            menu.CheckMenuItem(pos, *ui.GetCheck() != 0);
        else if (ui.GetRadio())
            menu.CheckMenuItem(pos, *ui.GetRadio());
    }
}

void CMainFrame::RedrawNow()
{
    repaint();
}

void CMainFrame::SetThreadMainWindow(QWidget* window)
{
    SetMainWindow(HandleFromWidget(window));
}

void CMainFrame::OnPreviewPrint()
{
    // Goes through the router like the menu's Print, so both share one path.
    SendCommand(kCmdFilePrint);
}

// Starts a print job that lives until EndPrinting; PrintPage passes its pages to it in between. A
// job left from before is replaced.
void CMainFrame::BeginPrinting(CDC& dc, CPrintInfo& info)
{
    PrintJob::Parts parts;
    parts.map = m_mapPrint.get();
    // A pane the user has closed prints nothing; one shown but empty says so itself.
    if (m_elevationBar && !m_elevationBar->isHidden())
        parts.elevation = m_elevationBar->GetPane();
    // isHidden tells whether the pane itself was hidden. Unlike a test of isVisible, it does not
    // turn true merely because the main window is hidden.
    if (m_diagramsBar && !m_diagramsBar->isHidden())
        parts.diagrams = m_diagramsBar->GetPane();
    // The last argument asks for a device context when it is called, not now, and gives null while
    // there is no map widget.
    m_printJob = std::make_unique<PrintJob>(
        m_document ? m_document->GetSettings() : DefaultSettings(), parts, windowTitle().toStdWString(),
        [this]() -> std::unique_ptr<CDC> { return m_view ? m_view->CreateCompatibleDC() : nullptr; });
    m_printJob->BeginPrinting(dc, info);
}

void CMainFrame::PrintPage(CDC& dc, CPrintInfo& info)
{
    if (m_printJob)
        m_printJob->PrintPage(dc, info);
}

void CMainFrame::EndPrinting(CDC& dc, CPrintInfo& info)
{
    if (m_printJob)
        m_printJob->EndPrinting(dc, info);
    // From here on PrintPage does nothing until BeginPrinting makes a new job.
    m_printJob.reset();
}
