/*
 * Brings the program up in a set order, routes its application-wide commands and takes everything
 * down again. InitInstance wraps the window layer in a guard, picks the settings store, has the
 * agreement confirmed and builds the frame and the document; the parsed command line then decides
 * what is opened or printed. When it answers false, m_startExitCode holds the result. ExitInstance
 * reads flags that record how far start-up got, so it also works after a start that stopped early.
 * Frame, document and services refer to one another by raw pointer, so the order of creation and
 * destruction matters.
 */
#include "app/CApp.h"

#include <curl/curl.h>
#include <FreeImage.h>

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "app/ElevServers.h"
#include "app/GarminDevices.h"
#include "app/ProgramDialogs.h"
#include "app/TileServers.h"
#include "app/Updaters.h"
#include "core/CAppDoc.h"
#include "core/ui/MenuFunctionsPage.h"
#include "core/ui/PumpProgress.h"
#include "core/ui/DocumentUi.h"
#include "garmin/render/tools/GarminMapKey.h"
#include "model/settings/Profile.h"
#include "model/settings/SettingsStore.h"
#include "model/text/Format.h"
#include "model/text/VersionInfo.h"
#include "model/ui/WindowPlacement.h"
#include "platform/gui/DlgPumpProgress.h"
#include "platform/gui/HelpContext.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/BitmapDCMaker.h"
#include "platform/qt/PngDecoder.h"
#include "platform/qt/WindowHandle.h"
#include "raster/top50/Top50dgm.h"
#include "resources/CommandIds.h"
#include "resources/SplashImage.h"
#include "resources/StringTable.h"
#include "resources/TextResources.h"
#include "shell/mainframe/CMainFrame.h"
#include "shell/help/CHelpSystem.h"
#include "shell/help/HelpTopicMap.h"
#include "shell/mainframe/CAboutDlg.h"
#include "shell/prefs/CPrefSheet.h"
#include "views/dialogs/CDlgInfo.h"

namespace {

constexpr int kRecentFiles = 12;
constexpr int kEulaCaption = 179;
constexpr int kLicensingCaption = 180;
constexpr unsigned kSplashFlags =
    CSplashScreen::kFadeIn | CSplashScreen::kFadeOut | CSplashScreen::kHideOnClick;
// Counted from the moment the splash appeared, not from the end of start-up: HideAfter takes off
// the time it has already been visible.
constexpr unsigned kSplashHideMs = 2000;
constexpr wchar_t kSettings[] = L"Settings";

} // namespace

// Every message box closes the splash first, so that no box hides behind it.
class CApp::SplashGuard : public IWindowLayer {
public:
    // Decorates the layer that was installed before: most calls pass straight through to it, and
    // sharing its ownership keeps it alive as long as the guard.
    SplashGuard(CApp& app, std::shared_ptr<IWindowLayer> inner) : m_app(app), m_inner(std::move(inner)) {}

    int ShowMessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, unsigned type) override
    {
        m_app.DestroySplash();
        // On the way out nothing waits for an answer: a box is closed as it opens.
        if (Ending())
            return SafeMessageBoxAnswer(type);
        return m_inner->ShowMessageBox(owner, text, caption, type);
    }
    FileDialogAnswer RunFileDialog(const FileDialogRequest& request) override
    {
        // An empty answer stands for a dialog that was not run, so a caller is not held up while
        // the program is ending.
        if (Ending())
            return {};
        return m_inner->RunFileDialog(request);
    }
    std::wstring GetDialogItemLabel(HWND dialog, int controlId) override
    {
        return m_inner->GetDialogItemLabel(dialog, controlId);
    }
    void FitWindowToMonitor(HWND window) override { m_inner->FitWindowToMonitor(window); }
    IClipboard* GetClipboard() override { return m_inner->GetClipboard(); }
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override
    {
        return m_inner->CreateProgressWindow();
    }
    bool RunUPDialog(CUPDialog& dialog, UPDialogEnd& end) override
    {
        return m_inner->RunUPDialog(dialog, end);
    }
    unsigned TrackPopupMenu(const CMenu& menu, POINT screen, HWND owner) override
    {
        return m_inner->TrackPopupMenu(menu, screen, owner);
    }
    void BeginWaitCursor() override { m_inner->BeginWaitCursor(); }
    void EndWaitCursor() override { m_inner->EndWaitCursor(); }
    void SetVisualStyles(bool on) override { m_inner->SetVisualStyles(on); }

private:
    // Set by EndSession, and by a signal before the event loop passes it on.
    static bool Ending() { return CDlgPumpProgress::IsCancellingAll(); }

    // A plain reference, so the guard must be out of the window layer before the application
    // object goes; ExitInstance sees to that.
    CApp& m_app;
    std::shared_ptr<IWindowLayer> m_inner;
};

CApp::CApp()
    : m_nCmdShow(SW_SHOWNORMAL), m_recentFiles(L"Recent File List", L"File", kRecentFiles),
      m_elevServers(ProgramElevServers()), m_tileServers(ProgramTileServers()), m_updaters(ProgramUpdaters())
{
    // The commands are bound before any frame or document exists, so their handlers look at the
    // members when they run and test those that may still be null.
    RegisterCommands();
}

CApp::~CApp()
{
    // Covers an owner that did not call ExitInstance itself; after an explicit call m_exited makes
    // this one return at once.
    ExitInstance();
}

bool CApp::InitInstance(const std::vector<std::wstring>& args)
{
    // What Windows needs first (controls, sockets, COM, the control container, rich
    // edit) has no counterpart here.
    FreeImage_Initialise(FALSE);
    curl_global_init(CURL_GLOBAL_ALL);
    // Tells ExitInstance that there is something to release, so that the library clean-up calls
    // stay paired with the two initialisations above.
    m_librariesUp = true;
    platform::qt::InstallPngDecoder();
    platform::qt::InstallBitmapDCMaker();
    if (auto layer = GetWindowLayer()) {
        // The former layer is kept beside the guard so that ExitInstance can put it back. Without
        // a layer there is nothing to wrap and both pointers stay null.
        m_guarded = layer;
        m_guard = std::make_shared<SplashGuard>(*this, layer);
        SetWindowLayer(m_guard);
    }

    // Parsed before the store is chosen, because -IniFile names the settings file that all the
    // reads below depend on.
    ParseCommandLine(args, m_cmdInfo);
    m_help = std::make_unique<CHelpSystem>(L"HELP__CONTENTS");
    // Dialogs below the help system reach it through this; their Help buttons enable on it.
    SetHelpTopicHandler([this](uint32_t context) { ShowContextHelp(CHelpSystem::kContext, context); });
    SetNamedHelpTopicHandler([this](const std::wstring& topic) { ShowHelpTopic(topic.c_str()); });
    ChooseSettingsStore(m_cmdInfo.m_iniFileSeen ? m_cmdInfo.m_iniFile : std::wstring());
    // From here the recent list may be written at exit. If start-up ended before this point,
    // ExitInstance would otherwise write a list that was not read from the chosen store.
    m_storeChosen = true;
    // Window positions go through the profile as text, one "WindowPos" value per window key. This
    // has to follow the choice of the store and come before the first dialog, the agreement.
    SetPlacementStore({[](std::wstring_view key, WINDOWPLACEMENT& placement) {
                           return ParseWindowPlacement(ProfileGetString(key, L"WindowPos", L""), placement);
                       },
                       [](std::wstring_view key, const WINDOWPLACEMENT& placement) {
                           ProfileWriteString(key, L"WindowPos", FormatWindowPlacement(placement));
                       }});
    m_recentFiles.ReadList();

    if (ProfileGetInt(kSettings, L"EulaConfirmed", 0) == 0) {
        // The second test matters when a termination signal arrives while the agreement is open:
        // start-up stops there and the confirmation is not stored, so the next start asks again.
        if (!ShowEulaDialog(nullptr) || m_endSession)
            return false;
        ProfileWriteInt(kSettings, L"EulaConfirmed", 1);
    }
    using Shell = CCommandLineInfo::ShellCommand;
    // A print run gets no splash, since it ends without entering the event loop.
    const bool printing =
        m_cmdInfo.m_nShellCommand == Shell::FilePrint || m_cmdInfo.m_nShellCommand == Shell::FilePrintTo;
    if (m_nCmdShow != SW_SHOWMINNOACTIVE && m_cmdInfo.m_bShowSplash && !printing)
        ShowSplashScreen();
    ApplyVisualStyles(ProfileGetInt(kSettings, L"VisualStyles", 1) != 0);

    const uint32_t showCmd = m_nCmdShow;
    if (!CreateFrameAndDocument() || !ProcessShellCommand()) {
        DestroySplash();
        return false;
    }
    // Only the minimised and maximised requests are passed on. Any other value, the default
    // SW_SHOWNORMAL included, becomes SW_SHOW, after RestorePlacement has already dealt with the
    // position.
    m_frame->ShowWindow(showCmd == SW_SHOWMINNOACTIVE || showCmd == SW_SHOWMAXIMIZED ? showCmd : SW_SHOW);
    m_frame->update();
    m_frame->DragAcceptFiles(true);
    if (m_splash)
        m_splash->HideAfter(kSplashHideMs);
    // The splash now ends by its own timer. With m_splash empty, DestroySplash no longer reaches
    // it, and m_leavingSplash turns null by itself once the widget is deleted.
    m_leavingSplash = m_splash;
    m_splash = nullptr;
    return true;
}

bool CApp::CreateFrameAndDocument()
{
    // The frame comes first because the services carry its pointer, and the services come before
    // the document because it is constructed from them. The help system must exist already, as it
    // gets its owner and its page generators here.
    CMainFrame::Hooks hooks;
    hooks.recentFileCount = [this] { return m_recentFiles.GetCount(); };
    // Closing the main window is what leaves the event loop.
    hooks.closed = [] { QCoreApplication::exit(0); };
    hooks.tileServers = m_tileServers;
    m_frame = std::make_unique<CMainFrame>(&m_commands, std::move(hooks));
    m_services = MakeDocumentServices();
    m_document = std::make_unique<CAppDoc>(m_services);
    m_frame->SetDocument(m_document.get());
    m_help->SetOwner(m_frame.get());
    // Made when asked for, so that it lists the shortcuts in use.
    m_help->GetProvider().SetGenerator(L"HELP_MENU_FUNCTIONS", [this] {
        return m_document ? BuildMenuFunctionsPage(m_document->GetShortcuts(), &m_menuDialogs)
                          : std::wstring();
    });
    // The key of the current Garmin map's styles, made when the page is shown.
    m_help->GetProvider().SetGenerator(L"HELP_GARMIN_MAP_KEY", [this] {
        return m_document ? BuildGarminMapKeyPage(m_document->GetSettings().m_GarminMap) : std::wstring();
    });
    m_frame->RestorePlacement();
    return true;
}

DocumentServices CApp::MakeDocumentServices()
{
    // The struct holds plain pointers to the application, the frame and m_menuDialogs, and its
    // lambdas capture the frame pointer by value. None of them may be used after the frame is
    // gone, so ExitInstance destroys the document first.
    DocumentServices services;
    services.app = this;
    services.frame = m_frame.get();
    services.elevServers = m_elevServers;
    services.updaters = m_updaters;
    services.dialogs = ProgramDocDialogs(m_frame.get());
    m_menuDialogs.SetOwner(m_frame.get());
    services.menuDialogs = &m_menuDialogs;
    services.createPreferencesSheet = [frame = m_frame.get(), tileServers = m_tileServers] {
        return shell::MakePreferencesSheet(frame, tileServers);
    };
    services.devices = ProgramGarminDevices();
    services.createProgress = [frame =
                                   m_frame.get()](unsigned showDelayMs) -> std::unique_ptr<IPumpProgress> {
        return std::make_unique<PumpProgress>(HandleFromWidget(frame), showDelayMs);
    };
    services.createTop50Model = []() -> std::unique_ptr<ITop50ElevationModel> {
        return std::make_unique<Top50dgm>();
    };
    // The clipboard, the device transfers and the undo and redo lists.
    AddDocumentUi(services);
    return services;
}

bool CApp::ProcessShellCommand()
{
    using Shell = CCommandLineInfo::ShellCommand;
    // A false result ends the program. The print and register cases use that on purpose and set
    // m_startExitCode first; a project that cannot be created or opened leaves it at its initial
    // 1.
    switch (m_cmdInfo.m_nShellCommand) {
    case Shell::FileNew:
        return m_document->OnNewDocument();
    case Shell::FileOpen:
        // The new project first, so that a file that fails leaves a sound document.
        return m_document->OnNewDocument() && OpenDocumentFile(m_cmdInfo.m_strFileName);
    case Shell::FilePrint:
    case Shell::FilePrintTo:
        // Prints and ends: the program never shows its window.
        m_startExitCode = PrintFromCommandLine() ? 0 : 1;
        return false;
    case Shell::AppRegister:
    case Shell::AppUnregister:
        // Nothing to register here: the program ends at once, successfully.
        m_startExitCode = 0;
        return false;
    case Shell::FileDDE:
        break;
    }
    return m_document->OnNewDocument();
}

bool CApp::ChoosePrinter(const std::wstring& name, QPrinter& printer)
{
    // The ".pdf" test runs after the fallback to PRINTER, so that variable can name a PDF file
    // too. For example "out.PDF" writes to that file whatever printers exist, while "Laser" has to
    // be a printer the system knows.
    QString chosen = QString::fromStdWString(name);
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("PRINTER");
    if (chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen);
        return true;
    }
    const QPrinterInfo info =
        chosen.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(chosen);
    if (info.isNull())
        return false;
    printer.setPrinterName(info.printerName());
    return true;
}

bool CApp::PrintFromCommandLine()
{
    const std::wstring& file = m_cmdInfo.m_strFileName;
    // Evaluated left to right: a fresh project first, then the file. An empty path afterwards
    // means no document file was taken on, so nothing is printed.
    if (!m_document->OnNewDocument() || file.empty() || !OpenDocumentFile(file) ||
        m_document->GetPathName().empty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    if (!ChoosePrinter(m_cmdInfo.m_strPrinterName, printer)) {
        const std::wstring text =
            m_cmdInfo.m_strPrinterName.empty()
                ? std::wstring(L"No default printer is set up.")
                : StrFormat(L"Unknown printer '%s'.", m_cmdInfo.m_strPrinterName.c_str());
        GetWindowLayer()->ShowMessageBox(HandleFromWidget(m_frame.get()), text, GetAppName(),
                                         MB_OK | MB_ICONWARNING);
        return false;
    }
    // Laid out off the screen: the map view prints the extent its window would show.
    m_frame->setAttribute(Qt::WA_DontShowOnScreen);
    m_frame->show();
    // Lets the pending layout and resize events run, so that the views have their final size
    // before PrintTo reads it.
    QCoreApplication::processEvents();
    const bool printed = m_frame->PrintTo(printer);
    m_frame->hide();
    return printed;
}

int CApp::ExitInstance()
{
    if (m_exited)
        return 0;
    // Set before any work, so that a second call, such as the one from the destructor, finds
    // nothing to do.
    m_exited = true;
    DestroySplash();
    // The splash may still be fading out. The QPointer is null if it has already deleted itself,
    // and deleting null does nothing.
    delete m_leavingSplash.data();
    if (m_frame) {
        // A frame that was not shown, or was hidden again after a command-line print, must not
        // overwrite the stored window state.
        if (m_frame->isVisible())
            m_frame->SaveWindowState();
        // The frame outlives the document by a few lines, so it lets go of the pointer before the
        // document is destroyed.
        m_frame->SetDocument(nullptr);
    }
    // The document's destructor writes the settings.
    SetHelpTopicHandler({});
    SetNamedHelpTopicHandler({});
    // The help window writes its size while the store is still there.
    m_help.reset();
    m_document.reset();
    m_frame.reset();
    if (m_storeChosen)
        m_recentFiles.WriteList();
    // Put back only while the guard is still the current layer, so that a layer installed later by
    // someone else is not displaced.
    if (m_guard && GetWindowLayer() == m_guard)
        SetWindowLayer(m_guarded);
    m_guard.reset();
    m_guarded.reset();
    if (m_librariesUp) {
        curl_global_cleanup();
        FreeImage_DeInitialise();
        m_librariesUp = false;
    }
    // Last, because the frame, the help window, the document and the recent list have all written
    // to the store by now.
    ProfileFlush();
    return 0;
}

void CApp::EndSession()
{
    // Needed besides the exit call at the end: QCoreApplication::exit has no effect when no event
    // loop is running, so InitInstance tests this flag after its modal agreement.
    m_endSession = true;
    // Work under a progress dialog is not modal: it stops as its Cancel makes it stop.
    CDlgPumpProgress::CancelAll();
    // With the flag cleared, the project no longer counts as modified when the frame closes.
    if (m_document)
        m_document->SetModifiedFlag(false);
    // Innermost first: each one's loop returns as if cancelled.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal()) {
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            else
                window->close();
        }
    }
    QCoreApplication::exit(0);
}

void CApp::ShowSplashScreen()
{
    // The frame does not exist yet, so its stored placement tells which monitor the main window
    // will use; without one, Show takes the primary screen.
    const std::optional<POINT> centre =
        CSplashScreen::CentreFromPlacement(ProfileGetString(L"Appearance\\MainWnd", L"WindowPos", L""));
    std::wstring description;
    uint32_t version = 0;
    uint32_t buildDate = 0;
    ReadVersionInfo(description, &version, &buildDate);
    // The splash owns itself and is deleted when it closes. Only when Create fails, before it was
    // ever shown, is it deleted by hand.
    auto* splash = new CSplashScreen;
    if (!splash->Create(nullptr, kSplashImage, 0, kSplashFlags)) {
        delete splash;
        return;
    }
    // White text, 14 pixels high; the style -1 keeps the weight and slant of the application font.
    splash->AddTextItem(kVersionRect, CSplashScreen::VersionText(version, buildDate), 0xFFFFFF, -14, -1);
    splash->Show(centre);
    m_splash = splash;
}

void CApp::DestroySplash()
{
    if (m_splash)
        m_splash->Destroy();
    m_splash = nullptr;
}

bool CApp::OpenDocumentFile(const std::wstring& path)
{
    // The order protects the open project: OnOpenDocument is not reached unless SaveModified has
    // agreed to let the current one go.
    if (!m_document || !m_document->SaveModified() || !m_document->OnOpenDocument(path))
        return false;
    m_document->SelectFirstItem(path);
    return true;
}

void CApp::AddToRecentFileList(const std::wstring& path)
{
    m_recentFiles.Add(path);
}

bool CApp::ShowHelpTopic(const wchar_t* topic)
{
    return m_help && m_help->ShowTopic(topic);
}

bool CApp::RegisterHelpPage(const std::wstring& topic, const std::wstring& text)
{
    return m_help && m_help->SetTopicContent(topic, text);
}

bool CApp::ShowContextHelp(int kind, unsigned contextId)
{
    // Contexts given as a bare resource id take the base a window's help id carries.
    if (contextId != 0 && contextId < HelpTopicMap::kContextBase)
        contextId += HelpTopicMap::kContextBase;
    return m_help && m_help->ShowContextHelp(kind, contextId);
}

bool CApp::ShowEulaDialog(QWidget* owner)
{
    CDlgInfo dialog(owner, kEulaCaption, kAgreementText, L"Appearance\\DlgEula");
    dialog.SetWordWrap(true);
    // The text asks for OK or Cancel.
    dialog.SetCancelButton(true);
    // Any way of closing the dialog other than OK counts as not accepted.
    return dialog.DoModal() == IDOK;
}

void CApp::OnAbout()
{
    CAboutDlg dialog(m_frame.get(), [this](unsigned id) {
        if (m_frame)
            m_frame->SendCommand(id);
    });
    dialog.exec();
}

void CApp::RegisterCommands()
{
    m_commands.OnCommand(kCmdAbout, [this](unsigned) { OnAbout(); });
    // F1 in an open file dialog shows that dialog's topic; otherwise the help opens on the
    // page it shows (the contents when new).
    m_commands.OnCommand(kCmdHelp, [this](unsigned) {
        // Zero means that no file dialog is offering a help context.
        if (const uint32_t context = GetFileDialogHelpContext())
            ShowContextHelp(CHelpSystem::kContext, context);
        else
            ShowHelpTopic(nullptr);
    });
    m_commands.OnCommand(kCmdHelpTopics, [this](unsigned) { ShowContextHelp(CHelpSystem::kContents, 0); });
    // Here the agreement is only read again: the answer is dropped, and cancelling does not take
    // back the stored confirmation.
    m_commands.OnCommand(kCmdEula, [this](unsigned) { ShowEulaDialog(m_frame.get()); });
    m_commands.OnCommand(kCmdLicensing, [this](unsigned) {
        CDlgInfo dialog(m_frame.get(), kLicensingCaption, kLicensingText, L"Appearance\\DlgLicensingInfo");
        dialog.SetWordWrap(false);
        dialog.DoModal();
    });
    m_commands.OnCommand(kCmdNew, [this](unsigned) {
        if (m_document)
            m_document->OnFileNew();
    });
    const unsigned lastRecent = kCmdRecentFile + CMainFrame::kRecentFileIds - 1;
    m_commands.OnCommandRange(kCmdRecentFile, lastRecent, [this](unsigned id) {
        // The id's distance from the first one is the list position: kCmdRecentFile + 3 is the
        // fourth entry. The range can be wider than the list, and a slot can be empty, so both are
        // tested.
        const int index = static_cast<int>(id - kCmdRecentFile);
        if (index >= m_recentFiles.GetSize() || m_recentFiles[index].empty())
            return;
        // A copy, because opening the file can reorder the list and a reference would then show
        // another entry.
        const std::wstring path = m_recentFiles[index];
        if (!OpenDocumentFile(path)) {
            // The entry may have moved while the file was tried.
            for (int i = 0; i < m_recentFiles.GetSize(); ++i) {
                if (m_recentFiles[i] == path) {
                    m_recentFiles.Remove(i);
                    break;
                }
            }
        }
    });
    m_commands.OnUpdateRange(kCmdRecentFile, lastRecent, [this](CCmdUI& ui) {
        const int index = static_cast<int>(ui.GetID() - kCmdRecentFile);
        // With an empty list the menu keeps one greyed placeholder text in place of file names.
        if (m_recentFiles.GetCount() == 0) {
            ui.SetText(L"Recent File");
            ui.Enable(false);
            return;
        }
        ui.SetText(m_recentFiles.GetMenuText(index));
        ui.Enable(index < m_recentFiles.GetCount());
    });
    m_commands.OnCommand(kCmdClearRecentFiles, [this](unsigned) { m_recentFiles.Clear(); });
    m_commands.OnUpdate(kCmdClearRecentFiles,
                        [this](CCmdUI& ui) { ui.Enable(m_recentFiles.GetCount() > 0); });
}
