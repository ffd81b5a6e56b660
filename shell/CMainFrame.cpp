#include "shell/CMainFrame.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QUrl>

#include "core/CAppDoc.h"
#include "model/settings/Profile.h"
#include "model/settings/ShortcutTable.h"
#include "model/text/VersionInfo.h"
#include "model/ui/WindowPlacement.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "platform/qt/WindowPlacementQt.h"
#include "resources/MainMenu.h"
#include "shell/MapViewPlaceholder.h"
#include "views/CProjectView.h"

namespace {

constexpr unsigned kCmdAppExit = 57665;
// The document's file commands: Open, Save, Save As, then Import, Export, Reload.
constexpr unsigned kFileCommands[] = {57601, 57603, 57604, 32800, 32801, 32802};
constexpr wchar_t kPlacementSection[] = L"Appearance\\MainWnd";
constexpr wchar_t kPlacementKey[] = L"WindowPos";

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
    m_router.SetTarget(CommandRouter::Slot::Frame, &m_frameTarget);
    m_router.SetTarget(CommandRouter::Slot::Application, application);
    m_actions = std::make_unique<CommandActions>(m_router, this);
    BuildMenuBar();
    m_keys = new MainWindowKeys(this, m_router);
    // The project tree above the map, a third of the height.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_tree = new CProjectView(m_splitter);
    m_tree->SetRouter(&m_router);
    m_view = new MapViewPlaceholder(m_splitter);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_view);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);
    setCentralWidget(m_splitter);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    resize(1000, 700);
    // At idle, as the command states: the title (the path may change while the window is
    // hidden) and the pop-up entry of the recent files, which follows its first entry.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            OnUpdateFrameTitle();
            UpdateRecentPopup();
        });
}

CMainFrame::~CMainFrame()
{
    disconnect(m_focusWatch);
    SetDocument(nullptr);
}

void CMainFrame::OnFocusChanged(QWidget* now)
{
    if (now && (now == m_tree || m_tree->isAncestorOf(now)))
        m_router.SetTarget(CommandRouter::Slot::View, &m_tree->GetCommandTarget());
    else if (now && (now == m_view || m_view->isAncestorOf(now)))
        m_router.SetTarget(CommandRouter::Slot::View, nullptr);
}

void CMainFrame::SetDocument(CAppDoc* document)
{
    if (m_document)
        m_document->RemoveView(m_view);
    // The tree saves its layout as it leaves the old document and joins the new one first,
    // as it comes before the map among the views.
    m_tree->SetDocument(document);
    m_document = document;
    m_router.SetTarget(CommandRouter::Slot::Document, nullptr);
    m_documentTarget = CommandTarget();
    if (!m_document)
        return;
    m_document->AddView(m_view);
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

void CMainFrame::BuildMenuBar()
{
    m_actions->FillMenuBar(menuBar(), *m_menu);
    m_recentMenu = nullptr;
    std::function<void(QMenu*)> find = [&](QMenu* menu) {
        const QList<QAction*> actions = menu->actions();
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

void CMainFrame::FillRecentMenu()
{
    if (!m_recentMenu)
        return;
    for (QAction* action : m_recentMenu->actions()) {
        const unsigned id = action->data().toUInt();
        if (!action->menu() && id >= kFirstRecentFile && id < kFirstRecentFile + kRecentFileIds)
            m_recentMenu->removeAction(action);
    }
    int count = m_hooks.recentFileCount ? m_hooks.recentFileCount() : 0;
    count = std::clamp(count, 1, static_cast<int>(kRecentFileIds));
    QAction* before = m_recentMenu->actions().isEmpty() ? nullptr : m_recentMenu->actions().front();
    for (int i = 0; i < count; ++i) {
        QAction* action = m_actions->Action(kFirstRecentFile + static_cast<unsigned>(i));
        m_recentMenu->insertAction(before, action);
        m_actions->Update(kFirstRecentFile + static_cast<unsigned>(i));
    }
    UpdateRecentPopup();
}

void CMainFrame::UpdateRecentPopup()
{
    if (m_recentMenu)
        m_recentMenu->menuAction()->setEnabled(m_router.IsEnabled(kFirstRecentFile));
}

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
    MonitorInfo monitor;
    if (!IsRectOnAnyMonitor(r) && MonitorFromRect(r, monitor)) {
        // Off every screen: centred on the nearest one, its size kept within it.
        r = FitRectToWorkArea(r, monitor.workArea);
    }
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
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
}

void CMainFrame::DropFiles(const std::vector<std::wstring>& paths, bool ctrl)
{
    activateWindow();
    raise();
    if (m_document)
        m_document->DropFiles(paths, ctrl);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    std::vector<std::wstring> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdWString());
    }
    if (paths.empty())
        return;
    event->acceptProposedAction();
    DropFiles(paths, event->modifiers() & Qt::ControlModifier);
}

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
    SaveWindowState();
    event->accept();
    if (m_hooks.closed)
        m_hooks.closed();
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

bool CMainFrame::UpdateMenuTexts(const ShortcutTable& shortcuts)
{
    MenuPtr menu = LoadMenuResource(kMainMenu);
    if (!menu)
        return false;
    shortcuts.UpdateMenuTexts(*menu);
    m_menu = menu;
    BuildMenuBar();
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

void CMainFrame::RedrawNow()
{
    repaint();
}
