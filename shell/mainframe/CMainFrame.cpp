#include "shell/mainframe/CMainFrame.h"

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
#include "core/WaitCursor.h"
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
#include "resources/CommandIds.h"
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

// The document's file commands: Open, Save, Save As, then Import, Export, Reload.
constexpr unsigned kFileCommands[] = {kCmdFileOpen,   kCmdFileSave,   kCmdFileSaveAs,
                                      kCmdFileImport, kCmdFileExport, kCmdFileReload};

// Icon `index` of the routing-profile strip; null outside it.
QIcon ProfileIcon(int index)
{
    std::string_view png;
    QImage strip;
    if (index < 0 || index >= kRoutingProfileIconCount || !FindPngResource(kRoutingProfileIcons, png) ||
        !strip.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size())))
        return QIcon();
    const int width = strip.width() / kRoutingProfileIconCount;
    return QIcon(QPixmap::fromImage(strip.copy(index * width, 0, width, strip.height())));
}

// Whether some target of the router runs the command.
bool IsHandled(const CommandRouter& router, unsigned id)
{
    for (auto slot : {CommandRouter::Slot::View, CommandRouter::Slot::Document, CommandRouter::Slot::Frame,
                      CommandRouter::Slot::Application}) {
        if (const CommandTarget* target = router.GetTarget(slot); target && target->FindCommand(id))
            return true;
    }
    return false;
}

} // namespace

CMainFrame::CMainFrame(CommandTarget* application, Hooks hooks)
    : m_hooks(std::move(hooks)), m_menu(LoadMenuResource(kMainMenu))
{
    setWindowTitle(ToQString(ComposeTitle(GetAppName(), L"Untitled", false)));
    SetMainWindow(HandleFromWidget(this));
    m_frameTarget.OnCommand(kCmdAppExit, [this](unsigned) { close(); });
    m_frameTarget.OnCommand(kCmdFilePrint, [this](unsigned) { Print(); });
    m_frameTarget.OnCommand(kCmdFilePrintSetup, [this](unsigned) { PrintSetup(); });
    m_frameTarget.OnCommand(kCmdFilePrintPreview, [this](unsigned) {
        const WaitCursor wait(this);
        BeginPreview(L"PrintPreview");
    });
    m_router.SetTarget(CommandRouter::Slot::Frame, &m_frameTarget);
    m_router.SetTarget(CommandRouter::Slot::Application, application);
    m_actions = std::make_unique<CommandActions>(m_router, this);
    BuildMenuBar();
    m_keys = new MainWindowKeys(this, m_router);
    // From a key, Copy Coordinates copies the place under the mouse; the menu keeps its own.
    m_keys->SetKeyCommand(
        [](unsigned id) { return id == kCmdCopyCoordinates ? kCmdCopyCursorCoordinates : id; });
    // The map view sees its keys before the accelerators do (Enter in map-select mode).
    m_keys->SetPreTranslate([this](uint16_t key, uint8_t modifiers, bool down) {
        if (!down || !m_mapView || !m_view || !m_view->hasFocus())
            return false;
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
    // The tree keeps its width as the window changes size and the list takes the rest; no
    // drag takes the list away.
    m_inner->setStretchFactor(0, 0);
    m_inner->setStretchFactor(1, 1);
    m_inner->setCollapsible(1, false);
    m_outer->addWidget(m_inner);
    m_outer->setStretchFactor(0, 0);
    m_outer->setStretchFactor(1, 1);
    setCentralWidget(m_outer);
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
        QDockWidget* bar = command.bar;
        m_frameTarget.OnCommand(command.id, [bar](unsigned) {
            bar->show();
            bar->raise();
            bar->widget()->setFocus(Qt::OtherFocusReason);
        });
        m_frameTarget.OnUpdate(command.id, [](CCmdUI& ui) { ui.Enable(true); });
    }
    m_elevationBar->setObjectName(QStringLiteral("131"));
    m_diagramsBar->setObjectName(QStringLiteral("260"));
    m_geoSearchBar->setObjectName(QStringLiteral("132"));
    CreateToolBars();
    CreateStatusBars();
    RegisterFrameCommands();
    m_outer->SetTrackingEnded([this] { OnUpperMoved(); });
    m_inner->SetTrackingEnded([this] { m_splittersFollow = false; });
    m_outer->SetResized([this] {
        if (m_splittersFollow)
            PlaceSplitters();
    });
    // F1 opens the help (on the open file dialog's topic, if any); a user's own binding of
    // F1 is matched before it.
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::ApplicationShortcut);
    connect(help, &QAction::triggered, this, [this] { m_router.Execute(kCmdHelp); });
    addAction(help);
    resize(1000, 700);
    // At idle, as the command states: the title (the path may change while the window is
    // hidden) and the pop-up entry of the recent files, which follows its first entry.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            OnUpdateFrameTitle();
            UpdateRecentPopup();
            UpdatePanes();
        });
}

CMainFrame::~CMainFrame()
{
    EndPreview();
    disconnect(m_focusWatch);
    SetDocument(nullptr);
}

void CMainFrame::OnFocusChanged(QWidget* now)
{
    if (!now)
        return;
    if (now == m_tree || m_tree->isAncestorOf(now))
        m_router.SetTarget(CommandRouter::Slot::View, &m_tree->GetCommandTarget());
    else if (now == m_points || m_points->isAncestorOf(now))
        m_router.SetTarget(CommandRouter::Slot::View, &m_points->GetCommandTarget());
    else if (m_view && m_mapView && (now == m_view || m_view->isAncestorOf(now)))
        m_router.SetTarget(CommandRouter::Slot::View, &m_mapView->GetCommandTarget());
}

void CMainFrame::CreateMapView(CAppDoc* document)
{
    if (m_mapView) {
        // Saved before the document writes the settings.
        m_mapView->OnDestroy();
        if (m_document)
            m_document->RemoveView(m_mapView.get());
        m_router.SetTarget(CommandRouter::Slot::View, nullptr);
        m_router.SetDirectTarget(nullptr, nullptr);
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
    m_mapView->SetMapExplorer(MakeMapExplorer(this, document->GetSettings(), &MakeWorldMapOverview));
    if (m_hooks.tileServers && !m_mapDownload)
        m_mapDownload = MakeMapDownload(this, m_hooks.tileServers);
    m_mapView->SetMapDownload(m_mapDownload.get());
    m_outer->addWidget(m_view);
    m_outer->setStretchFactor(1, 1);
    m_outer->setCollapsible(1, false); // only the upper row collapses
    // The map view is the active view at first; its map commands reach it whichever view
    // has the focus.
    m_router.SetTarget(CommandRouter::Slot::View, &m_mapView->GetCommandTarget());
    m_router.SetDirectTarget(&shell::mainframe::IsMapViewCommand, &m_mapView->GetCommandTarget());
    m_profileIcon = -2;
    document->AddView(m_mapView.get());
    m_view->setFocus();
}

void CMainFrame::UpdatePanes()
{
    m_panes->Update(m_router);
    if (!m_mapView)
        return;
    if (const int width = m_mapView->TakeProfilePaneWidth())
        m_panes->SetPaneWidth(kPaneProfile, width + 8);
    const int icon = m_mapView->GetProfileIconIndex();
    if (icon != m_profileIcon) {
        m_profileIcon = icon;
        m_panes->SetPaneIcon(kPaneProfile, ProfileIcon(icon));
    }
}

void CMainFrame::SetDocument(CAppDoc* document)
{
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
    m_router.SetTarget(CommandRouter::Slot::Document, &m_documentTarget);
    OnUpdateFrameTitle();
}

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

void CMainFrame::SendCommand(unsigned id)
{
    m_router.Execute(id);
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
    SendCommand(kCmdFilePrint);
}

void CMainFrame::BeginPrinting(CDC& dc, CPrintInfo& info)
{
    PrintJob::Parts parts;
    parts.map = m_mapPrint.get();
    // A pane the user has closed prints nothing; one shown but empty says so itself.
    if (m_elevationBar && !m_elevationBar->isHidden())
        parts.elevation = m_elevationBar->GetPane();
    if (m_diagramsBar && !m_diagramsBar->isHidden())
        parts.diagrams = m_diagramsBar->GetPane();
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
    m_printJob.reset();
}
