// The application object: start-up (libraries, command line, settings store, recent files,
// agreement, splash, visual styles, the main frame and the document, the first project),
// the application's commands, and shutdown. It is the document's IApplication.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "app/CAppCmdLineInfo.h"
#include "app/CSplashScreen.h"
#include "app/ProgramMenuDialogs.h"
#include "app/RecentFileList.h"
#include "core/DocumentServices.h"
#include "core/services/IApplication.h"
#include "platform/gui/CommandRouter.h"
#include "platform/gui/WindowTypes.h"

class CAppDoc;
class CHelpSystem;
class CMainFrame;
class IElevServerFactory;
class IMapTileServerFactory;
class IUpdaterFactory;
class IWindowLayer;

class CApp : public IApplication {
public:
    // The splash's text item.
    static constexpr RECT kVersionRect = {35, 321, 600, 421};

    CApp();
    ~CApp() override;
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // The makers the document is given (the program's own unless set); before InitInstance.
    void SetElevServerFactory(IElevServerFactory* factory) { m_elevServers = factory; }
    void SetTileServerFactory(IMapTileServerFactory* factory) { m_tileServers = factory; }
    // The maker of the program's self-updater the document is given; before InitInstance.
    void SetUpdaterFactory(IUpdaterFactory* factory) { m_updaters = factory; }
    // The show command the main window is asked to start with (SW_SHOWNORMAL by default).
    void SetShowCommand(uint32_t showCmd) { m_nCmdShow = showCmd; }

    // Start-up with the program's arguments (without its name); false ends the program
    // before the event loop.
    bool InitInstance(const std::vector<std::wstring>& args);
    // Shutdown: the frame and the document go (the document saves the settings), the
    // recent files are written, the libraries released and the store flushed. Returns the
    // exit code.
    int ExitInstance();

    // A termination signal: every modal window ends as if cancelled and the event loop
    // leaves; nothing asks a question on the way out. Start-up stops at its next step.
    void EndSession();
    bool IsSessionEnding() const { return m_endSession; }
    // The exit code when InitInstance answered false: 0 after a print from the command
    // line that succeeded, else 1.
    int GetStartExitCode() const { return m_startExitCode; }

    // The printer of a command-line print: `name`, else the default one. The default is
    // $PRINTER when set, else the system's; a name ending in ".pdf" is a PDF file. False
    // when there is no such printer.
    static bool ChoosePrinter(const std::wstring& name, class QPrinter& printer);

    // IApplication: asks whether to replace a modified project, opens the file and selects
    // its first item; a recent file that fails leaves the list.
    bool OpenDocumentFile(const std::wstring& path) override;
    void AddToRecentFileList(const std::wstring& path) override;

    // The help system; each answers false before it exists. Null shows the page on display.
    bool ShowHelpTopic(const wchar_t* topic);
    bool RegisterHelpPage(const std::wstring& topic, const std::wstring& text);
    // Kind 1 and 4: the topic of the help context; 2 closes the help, 3 shows the contents.
    bool ShowContextHelp(int kind, unsigned contextId);
    CHelpSystem* GetHelpSystem() const { return m_help.get(); }

    // The agreement; true when the user accepts it.
    static bool ShowEulaDialog(QWidget* owner);

    const CAppCmdLineInfo& GetCommandLine() const { return m_cmdInfo; }
    CMainFrame* GetMainFrame() const { return m_frame.get(); }
    CAppDoc* GetDocument() const { return m_document.get(); }
    CSplashScreen* GetSplash() const { return m_splash.data(); }
    RecentFileList& GetRecentFiles() { return m_recentFiles; }
    CommandTarget& GetCommandTarget() { return m_commands; }
    // The services the document was made with.
    const DocumentServices& GetDocumentServices() const { return m_services; }

private:
    class SplashGuard;

    void RegisterCommands();
    void ShowSplashScreen();
    void DestroySplash();
    bool CreateFrameAndDocument();
    DocumentServices MakeDocumentServices();
    bool ProcessShellCommand();
    // Opens the file and prints it without a dialog; true when every page went out.
    bool PrintFromCommandLine();
    void OnAbout();

    CAppCmdLineInfo m_cmdInfo;
    uint32_t m_nCmdShow;
    RecentFileList m_recentFiles;
    CommandTarget m_commands;
    QPointer<CSplashScreen> m_splash;
    // The splash after start-up, while it hides itself; only so that exit can end it.
    QPointer<CSplashScreen> m_leavingSplash;
    std::shared_ptr<IWindowLayer> m_guard;
    std::shared_ptr<IWindowLayer> m_guarded;
    // The document's menu windows; it outlives the document, which holds it.
    ProgramMenuDialogs m_menuDialogs;
    std::unique_ptr<CHelpSystem> m_help;
    std::unique_ptr<CMainFrame> m_frame;
    DocumentServices m_services;
    std::unique_ptr<CAppDoc> m_document;
    IElevServerFactory* m_elevServers;
    IMapTileServerFactory* m_tileServers;
    IUpdaterFactory* m_updaters;
    bool m_librariesUp = false;
    bool m_storeChosen = false;
    bool m_exited = false;
    bool m_endSession = false;
    int m_startExitCode = 1;
};
