/*
 * Starts the application, in the test's own process and as a spawned child, and checks what it
 * shows, returns and leaves in its ini file. The in-process tests share a fixture that swaps in a
 * recording window layer, so a message box becomes a list entry rather than a wait for a user.
 * They prepare the ini, call InitInstance with arguments naming it, look at the frame, document or
 * splash, and read the ini back after ExitInstance. The process tests write the ini first, run a
 * real program and judge it by its exit status and the files it leaves.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/CApp.h"
#include "app/CAppCmdLineInfo.h"
#include "app/TerminationSignals.h"
#include "core/CAppDoc.h"
#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "model/text/TextEncoding.h"
#include "online/LoopbackServerTestUtil.h"
#include "platform/NativePath.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/Application.h"
#include "platform/qt/ModalHelper.h"
#include "platform/qt/QtWindowLayer.h"
#include "raster/ui/CDlgMapDownload.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "support/TestSupport.h"
#include "views/dialogs/CDlgInfo.h"

namespace fs = std::filesystem;

namespace {

// Searches the top-level widgets instead of asking CApp, because the application gives up its
// pointer to the splash while the window is still on screen.
bool SplashShown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (dynamic_cast<CSplashScreen*>(window) && window->isVisible())
            return true;
    }
    return false;
}

// A window layer that answers every box with OK and notes whether the splash was up.
class RecordingLayer : public IWindowLayer {
public:
    struct Box {
        std::wstring text;
        bool splashShown;
    };
    std::vector<Box> boxes;

    int ShowMessageBox(HWND, std::wstring_view text, std::wstring_view, unsigned) override
    {
        // The text is copied out of the view, which need not outlive the call. The splash is
        // looked for now, since a later look could not tell whether it closed before the box or
        // after it.
        boxes.push_back({std::wstring(text), SplashShown()});
        return 1;
    }
    FileDialogAnswer RunFileDialog(const FileDialogRequest&) override { return {}; }
    std::wstring GetDialogItemLabel(HWND, int) override { return {}; }
    void FitWindowToMonitor(HWND) override {}
};

// The application over an ini file of the test's own, under a recording window layer.
struct AppFixture : ::testing::Test {
    // Declared before ini, which is built from it. Members are destroyed in reverse order, so the
    // directory object also outlives the application.
    lvtest::TempDir dir;
    fs::path ini = dir / "t.ini";
    std::shared_ptr<RecordingLayer> layer = std::make_shared<RecordingLayer>();
    // The layer in place before the test, which TearDown puts back.
    std::shared_ptr<IWindowLayer> previous;
    // Built with the fixture, before SetUp installs the recording layer. A test that needs a
    // second start assigns a new CApp here.
    std::unique_ptr<CApp> app = std::make_unique<CApp>();

    void SetUp() override { previous = SetWindowLayer(layer); }
    void TearDown() override
    {
        // The application goes while the recording layer is still in place. The process-wide layer
        // and stores are reset after it, so that the next test does not inherit them.
        app.reset();
        SetWindowLayer(previous);
        SetActiveProfileStore(nullptr);
        SetPlacementStore({});
    }
    // Marks the agreement as accepted, so that InitInstance does not stop at its dialog. It has to
    // run before InitInstance reads the ini.
    void Confirmed()
    {
        IniFile file(ini);
        file.SetValue(L"Settings", L"EulaConfirmed", L"1");
    }
    // Puts -IniFile and its value in front, so an extra argument cannot be taken for the value:
    // Args({L"-p", gpx}) gives -IniFile, the ini path, -p, gpx.
    std::vector<std::wstring> Args(std::vector<std::wstring> more = {})
    {
        std::vector<std::wstring> args = {L"-IniFile", Utf8ToWide(ini.string())};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Opens the ini anew on each call, so the answer does not come from an object the application
    // holds. A missing key gives an empty optional, which tests as false.
    std::optional<std::wstring> Stored(const wchar_t* section, const wchar_t* key)
    {
        return IniFile(ini).GetValue(section, key);
    }
};

} // namespace

using Startup = AppFixture;

TEST_F(Startup, DeclinedAgreementEndsWithoutAWindow)
{
    // Set up before InitInstance, because the agreement runs its own modal loop inside that call
    // and the lines after it wait until the dialog closes.
    lvtest::WhenModal<QDialog>([](QDialog* dialog) {
        // With LV_SHOTS set to a directory, a picture of the dialog is saved there; otherwise
        // nothing is written.
        if (const char* shots = std::getenv("LV_SHOTS"))
            dialog->grab().save(QString::fromUtf8(shots) + "/startup-agreement.png");
        // The text asks for OK or Cancel, and the box has both.
        auto* box = dynamic_cast<CDlgInfo*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->GetText()->toPlainText().indexOf(QStringLiteral("or Cancel to quit")), -1);
        QPushButton* cancel = box->GetButtons()->button(QDialogButtonBox::Cancel);
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(box->GetButtons()->button(QDialogButtonBox::Ok)->isDefault());
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(app->InitInstance(Args()));
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    EXPECT_FALSE(SplashShown());
    app->ExitInstance();
    // A missing key passes as well as a value other than 1, since an empty optional differs from
    // every string.
    EXPECT_NE(Stored(L"Settings", L"EulaConfirmed"), L"1");
}

TEST_F(Startup, AcceptedAgreementStartsWithTheSplash)
{
    // Confirmed() is not called in this test, so the 1 read back at the end comes from accepting
    // the dialog.
    lvtest::WhenModal<QDialog>([](QDialog* dialog) { dialog->accept(); });
    ASSERT_TRUE(app->InitInstance(Args()));
    EXPECT_EQ(app->GetCommandLine().m_iniFile, Utf8ToWide(ini.string()));
    ASSERT_NE(app->GetMainFrame(), nullptr);
    EXPECT_TRUE(app->GetMainFrame()->isVisible());
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), "Lomvarendo - Untitled");
    EXPECT_TRUE(SplashShown()) << "it stays until the main window has been up a while";
    EXPECT_EQ(app->GetSplash(), nullptr) << "the application no longer holds it";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app->GetMainFrame()));
    if (const char* shots = std::getenv("LV_SHOTS"))
        app->GetMainFrame()->grab().save(QString::fromUtf8(shots) + "/startup-main-window.png");
    app->ExitInstance();
    // Read after ExitInstance, so that what the shutdown writes is in the file too.
    EXPECT_EQ(Stored(L"Settings", L"EulaConfirmed"), L"1");
    EXPECT_TRUE(Stored(L"Appearance\\MainWnd", L"WindowPos"));
    EXPECT_TRUE(Stored(L"Settings", L"VisualStyles")) << "the document saved the settings";
}

TEST_F(Startup, ShowCommands)
{
    Confirmed();
    // The rows depend on their order, as all of them use one ini file: the last asks for a normal
    // window and gets a maximised one because the row before it closed maximised.
    struct Row {
        uint32_t showCmd;
        bool splash;
        bool minimised;
        bool maximised;
    } rows[] = {
        {SW_SHOWNORMAL, true, false, false},
        {SW_SHOWMINNOACTIVE, false, true, false},
        {SW_SHOWMAXIMIZED, true, false, true},
        // Closed maximised, it comes back maximised.
        {SW_SHOWNORMAL, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.showCmd);
        // The new CApp is constructed before the assignment destroys the one from the row before.
        app = std::make_unique<CApp>();
        app->SetShowCommand(row.showCmd);
        ASSERT_TRUE(app->InitInstance(Args()));
        EXPECT_EQ(SplashShown(), row.splash);
        EXPECT_EQ(app->GetMainFrame()->isMinimized(), row.minimised);
        EXPECT_EQ(app->GetMainFrame()->isMaximized(), row.maximised);
        app->ExitInstance();
        // No event loop runs between the rows, so deferred deletions are delivered by hand. A
        // splash left from the first row could otherwise be found in the second, which expects
        // none.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Startup, BoxDuringTheSplashClosesItFirst)
{
    Confirmed();
    // A file that cannot be opened: its box comes while the splash is up.
    EXPECT_FALSE(app->InitInstance(Args({Utf8ToWide((dir / "missing.gpx").string())})));
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(layer->boxes.empty());
    EXPECT_FALSE(layer->boxes.front().splashShown);
    EXPECT_FALSE(SplashShown());
}

TEST_F(Startup, FileOnTheCommandLineBecomesTheProject)
{
    Confirmed();
    const fs::path gpx = dir / "tour.gpx";
    // A copy in the test's directory gives the project a known path and the name the window title
    // is checked against.
    fs::copy_file(lvtest::DataPath("gpx/extensions.gpx"), gpx);
    ASSERT_TRUE(app->InitInstance(Args({Utf8ToWide(gpx.string())})));
    EXPECT_EQ(app->GetDocument()->GetPathName(), Utf8ToWide(gpx.string()));
    EXPECT_FALSE(app->GetDocument()->IsModified());
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), "Lomvarendo - tour.gpx");
    EXPECT_EQ(app->GetRecentFiles()[0], Utf8ToWide(gpx.string()));

    // A recent file that no longer opens leaves the list; the project stays.
    app->AddToRecentFileList(Utf8ToWide((dir / "gone.gpx").string()));
    // The newest entry stands first, so this command means gone.gpx. Its failure takes the list
    // from two entries to one and leaves tour.gpx.
    app->GetMainFrame()->SendCommand(kCmdRecentFile);
    ASSERT_EQ(layer->boxes.size(), 1u);
    EXPECT_NE(layer->boxes[0].text.find(L"gone.gpx"), std::wstring::npos);
    EXPECT_EQ(app->GetRecentFiles().GetCount(), 1);
    EXPECT_EQ(app->GetDocument()->GetPathName(), Utf8ToWide(gpx.string()));
    app->ExitInstance();
    EXPECT_EQ(Stored(L"Recent File List", L"File1"), Utf8ToWide(gpx.string()));
}

// A file whose name is not UTF-8 keeps its bytes from the command line to the project, into
// the recent list in the settings file and, at the next start, from there to the project
// again.
TEST_F(Startup, NamesThatAreNotUtf8KeepTheirBytes)
{
    Confirmed();
    // The byte E9 followed by a dot is not valid UTF-8, so the name cannot pass through a plain
    // UTF-8 conversion and back.
    std::string name = (dir / "caf\xe9.gpx").string();
    fs::copy_file(lvtest::DataPath("gpx/extensions.gpx"), name);
    // The first entry stands for the program's name, which ProgramArguments leaves out, so at(0)
    // is the second entry.
    char* argv[] = {name.data(), name.data()};
    const std::wstring path = ProgramArguments(2, argv).at(0);
    ASSERT_TRUE(app->InitInstance(Args({path})));
    EXPECT_EQ(NativePath(app->GetDocument()->GetPathName()).native(), name);
    EXPECT_EQ(app->GetRecentFiles()[0], path);
    app->ExitInstance();

    // This start names no file, so the path can reach the recent list only from the ini the first
    // start wrote.
    app = std::make_unique<CApp>();
    ASSERT_TRUE(app->InitInstance(Args()));
    ASSERT_EQ(app->GetRecentFiles().GetCount(), 1);
    EXPECT_EQ(app->GetRecentFiles()[0], path);
    app->GetMainFrame()->SendCommand(kCmdRecentFile);
    // Covers both starts, because the layer and its list outlive the first CApp.
    EXPECT_TRUE(layer->boxes.empty());
    EXPECT_EQ(NativePath(app->GetDocument()->GetPathName()).native(), name);
    app->ExitInstance();
}

TEST_F(Startup, EmptyRecentListGreysItsEntries)
{
    Confirmed();
    ASSERT_TRUE(app->InitInstance(Args()));
    CMainFrame* frame = app->GetMainFrame();
    QMenu* recent = frame->GetRecentMenu();
    ASSERT_NE(recent, nullptr);
    // The pop-up entry takes its state when the File menu opens (and at idle).
    QMenu* file = frame->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    // Emitting aboutToShow refreshes the entry without opening a menu on screen. The result says
    // whether the state matches the argument, so popupEnabled(false) is true when the entry is
    // greyed.
    const auto popupEnabled = [&](bool on) {
        emit file->aboutToShow();
        return recent->menuAction()->isEnabled() == on;
    };
    EXPECT_TRUE(popupEnabled(false));
    EXPECT_FALSE(frame->GetRouter().IsEnabled(kCmdClearRecentFiles));
    EXPECT_TRUE(frame->GetRouter().IsEnabled(kCmdHelpTopics)) << "the help system is installed";

    // Added in reverse, because the latest addition takes the first place: a.gpx becomes number 1
    // and b.gpx number 2.
    app->AddToRecentFileList(L"/data/b.gpx");
    app->AddToRecentFileList(L"/data/a.gpx");
    EXPECT_TRUE(popupEnabled(true));
    EXPECT_TRUE(frame->GetRouter().IsEnabled(kCmdClearRecentFiles));
    // The entries are refreshed as the pop-up opens, so the signal goes out after each change to
    // the list and before the texts are read.
    emit recent->aboutToShow();
    QAction* first = frame->GetActions().FindAction(kCmdRecentFile);
    // The command ids run on from kCmdRecentFile by list position, so the second file is one
    // higher.
    QAction* second = frame->GetActions().FindAction(kCmdRecentFile + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text(), "&1 /data/a.gpx");
    EXPECT_EQ(second->text(), "&2 /data/b.gpx");
    EXPECT_TRUE(recent->actions().contains(second));

    frame->SendCommand(kCmdClearRecentFiles);
    EXPECT_TRUE(popupEnabled(false));
    emit recent->aboutToShow();
    // The first action stays as a placeholder for the empty list, while the second leaves the
    // menu; its pointer is still used for the comparison.
    EXPECT_EQ(first->text(), "Recent File");
    EXPECT_FALSE(recent->actions().contains(second));
    app->ExitInstance();
    EXPECT_FALSE(Stored(L"Recent File List", L"File1"));
}

TEST(Process, TerminationSignalSavesLikeClosing)
{
    const std::string program = (lvtest::BinaryDir() / "app" / "lomvarendo").string();
    lvtest::TempDir dir;
    const fs::path ini = dir / "t.ini";
    {
        // The braces end this IniFile's life before the child opens the same file.
        IniFile file(ini);
        file.SetValue(L"Settings", L"EulaConfirmed", L"1");
        file.SetValue(L"Settings", L"Top50Dir", L"/srv/top50");
        // An entry outside the sections the other checks use. It must come through the program's
        // own saving unchanged.
        file.SetValue(L"Kept", L"Mine", L"as it was");
    }
    const fs::path gpx = dir / "f.gpx";
    fs::copy_file(lvtest::DataPath("gpx/gpx10.gpx"), gpx);
    std::vector<std::string> args = {program, "-IniFile", ini.string(), gpx.string()};
    // posix_spawn wants mutable pointers ended by a null. They point into args, which must not
    // change until the child is started.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Set before the spawn, because the child gets its environment from environ. The offscreen
    // platform needs no display.
    lvtest::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);

    // Once the program catches SIGTERM, a signal waits for its event loop.
    const auto catches = [pid] {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            // SigCgt is a hexadecimal mask with signal n at bit n - 1. SIGTERM is 15, so a mask of
            // 4000 shifted right by 14 gives 1. Until that bit is set, the signal would simply
            // kill the program and nothing would be saved.
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
        }
        return 0ull;
    };
    // Gives up after 600 x 50 ms, which is 30 seconds.
    for (int i = 0; i < 600 && !catches(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Then wait until start-up is over: the main thread sleeps and uses no CPU once its
    // event loop idles. A fixed pause was too short on a loaded machine.
    const auto sample = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The second field is the program name in parentheses and may hold spaces, so counting
        // starts after the last parenthesis. From "42 (a b) S 1" the remaining text is "S 1",
        // whose first word is field 3.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        char state = '?';
        unsigned long long ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            // Field 3 is the state; fields 14 and 15 are the user and system time in clock ticks,
            // added together.
            if (i == 3)
                state = field[0];
            else if (i >= 14)
                ticks += std::stoull(field);
        }
        return std::pair(state, ticks);
    };
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Two idle half-seconds in a row are needed, and a busy one sets the count back to 0, so a
    // short sleep in the middle of start-up does not pass. The loop ends after 120 rounds, about a
    // minute.
    for (int i = 0, quiet = 0; i < 120 && quiet < 2; ++i) {
        const auto before = sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto after = sample();
        const bool idle = before.first == 'S' && after.first == 'S' && after.second - before.second <= 2;
        quiet = idle ? quiet + 1 : 0;
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Tells a normal exit from a death by the signal, which would leave no exit status to check.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    IniFile file(ini);
    EXPECT_TRUE(file.GetValue(L"Appearance\\MainWnd", L"WindowPos"));
    EXPECT_EQ(file.GetValue(L"Settings", L"EulaConfirmed"), L"1");
    EXPECT_EQ(file.GetValue(L"Settings", L"Top50Dir"), L"/srv/top50");
    EXPECT_EQ(file.GetValue(L"Kept", L"Mine"), L"as it was");
    EXPECT_TRUE(file.GetValue(L"Settings", L"ShortcutsEnable")) << "the settings were saved";
    EXPECT_EQ(file.GetValue(L"Recent File List", L"File1"), Utf8ToWide(gpx.string()));
}

namespace {

// Tells the test binary that it runs as the child; the value is the path of the ini file to use.
constexpr char kDownloadChild[] = "LV_DOWNLOAD_CHILD_INI";

// The child's part: the program as main starts it, with the settings file named, then a
// download of many tiles from the slow server, pressed as the user presses it, until a
// signal ends the program.
void DownloadUntilASignal(const std::string& ini)
{
    TerminationSignals::Install();
    InstallQtWindowLayer();
    const ApplicationFilters filters;
    CApp app;
    // Declared after app and so destroyed before it, which keeps the handler from outliving the
    // object it refers to.
    const TerminationSignals onSignal([&app](int) { app.EndSession(); });
    ASSERT_TRUE(app.InitInstance({L"-IniFile", Utf8ToWide(ini)}));
    // Runs once exec() is turning. SendCommand does not return while the modal dialog is open, so
    // the timer that fills in the dialog is started before it and fires inside the dialog's loop.
    QTimer::singleShot(0, [&app] {
        // The dialog is modal: the query is pressed from its own loop.
        QTimer::singleShot(100, [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<CDlgMapDownload*>(window);
                if (!dialog || !dialog->isVisible())
                    continue;
                static_cast<QComboBox*>(dialog->Control(CDlgMapDownload::kScaleCombo))->setCurrentIndex(6);
                static_cast<QLineEdit*>(dialog->Control(CDlgMapDownload::kWidthEdit))->setText("1024");
                static_cast<QLineEdit*>(dialog->Control(CDlgMapDownload::kHeightEdit))->setText("1024");
                static_cast<QPushButton*>(dialog->Control(CDlgMapDownload::kQueryButton))->click();
            }
        });
        app.GetMainFrame()->SendCommand(kCmdDownloadMap);
    });
    // The loop returns here only once something ends it, which is the handler's EndSession after
    // the signal.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    app.ExitInstance();
    EXPECT_TRUE(app.IsSessionEnding());
}

} // namespace

// SIGTERM while a map downloads from a server that answers each tile slowly: the download
// stops as its Cancel stops it, and the program ends at once with its settings written.
TEST(Process, TerminationSignalCancelsARunningDownload)
{
    // One test plays both parts. This check has to come first, or the child would start a server
    // and a child of its own.
    if (const char* ini = std::getenv(kDownloadChild)) {
        DownloadUntilASignal(ini);
        return;
    }
    onlinetest::LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    // The delay asked for each tile, carried in the ms parameter of the address. The limit of 2000
    // ms below leaves room for one such answer to be waited out, but not for two, which take 3000.
    constexpr int kTileMs = 1500;
    lvtest::TempDir dir;
    const fs::path ini = dir / "t.ini";
    {
        IniFile file(ini);
        file.SetValue(L"Settings", L"EulaConfirmed", L"1");
        file.SetValue(L"Settings", L"DownloadServers",
                      Utf8ToWide("Slow," + server.Url("/tile/{{z}}/{{x}}/{{y}}.png?ms=") +
                                 std::to_string(kTileMs) + ","));
        file.SetValue(L"Settings", L"DownloadFairUseTileLimit", L"0");
        file.SetValue(L"Kept", L"Mine", L"as it was");
    }
    // The child is this same test binary, with a filter that picks this one test.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_filter=Process.TerminationSignalCancelsARunningDownload"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const lvtest::ScopedEnv child(kDownloadChild, ini.string().c_str());
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    const auto tiles = [&server] {
        int n = 0;
        // Counts the requests whose target starts with /tile/; the comparison adds 1 or 0.
        for (const auto& request : server.Requests())
            n += request.target.rfind("/tile/", 0) == 0;
        return n;
    };
    // The progress dialog shows after a second: two tiles in, it pumps the window's events.
    for (int i = 0; i < 1200 && tiles() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Reached with fewer than two only when the wait has run out, after 1200 x 50 ms or one
    // minute.
    ASSERT_GE(tiles(), 2) << "the download did not start";
    // Counted before the signal goes out, so a request sent in between is the one extra tile
    // allowed below.
    const int before = tiles();
    const auto signalled = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const auto took = std::chrono::steady_clock::now() - signalled;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LE(tiles(), before + 1) << "at most the tile asked for as the signal came";
    // Before, the download went on to its last tile, a second and a half each.
    EXPECT_LT(took, std::chrono::milliseconds(2000))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";

    IniFile file(ini);
    EXPECT_TRUE(file.GetValue(L"Settings", L"ShortcutsEnable")) << "the settings were saved";
    EXPECT_TRUE(file.GetValue(L"Appearance\\MainWnd", L"WindowPos"));
    EXPECT_EQ(file.GetValue(L"Kept", L"Mine"), L"as it was");
}

// "-p FILE" with a PDF as the default printer prints the file's map and ends with 0; a file
// that does not open prints nothing and ends with 1; "-pt FILE NAME" refuses an unknown
// printer with a box.
TEST_F(Startup, PrintFromTheCommandLine)
{
    Confirmed();
    const fs::path pdf = dir / "out.pdf";
    // Names the default printer, so it is set before InitInstance, which does the printing.
    lvtest::ScopedEnv printer("PRINTER", pdf.string().c_str());
    const std::wstring gpx = Utf8ToWide(lvtest::DataPath("gpx/map_items.gpx").string());
    // A print run returns false even when it succeeds, as there is no window to go on with.
    // GetStartExitCode tells the two cases apart.
    EXPECT_FALSE(app->InitInstance(Args({L"-p", gpx})));
    EXPECT_EQ(app->GetStartExitCode(), 0);
    EXPECT_FALSE(app->GetMainFrame()->isVisible());
    EXPECT_TRUE(layer->boxes.empty());
    app->ExitInstance();
    ASSERT_TRUE(fs::exists(pdf));
    // The text is checked only where the tool is installed; elsewhere the existence of the file
    // has to do.
    if (lvtest::HaveTool("pdftotext")) {
        std::string text;
        ASSERT_EQ(lvtest::RunCommand("pdftotext '" + pdf.string() + "' -", &text), 0);
        EXPECT_NE(text.find("Valley track"), std::string::npos) << text;
        EXPECT_NE(text.find("Lomvarendo GPS Tour Planner"), std::string::npos) << text;
    }

    // Removed so that the later checks show the failing runs wrote no file of their own.
    fs::remove(pdf);
    app = std::make_unique<CApp>();
    EXPECT_FALSE(app->InitInstance(Args({L"-p", Utf8ToWide((dir / "missing.gpx").string())})));
    EXPECT_EQ(app->GetStartExitCode(), 1);
    EXPECT_EQ(layer->boxes.size(), 1u);
    app->ExitInstance();
    EXPECT_FALSE(fs::exists(pdf));

    app = std::make_unique<CApp>();
    EXPECT_FALSE(app->InitInstance(Args({L"-pt", gpx, L"No Such Printer"})));
    EXPECT_EQ(app->GetStartExitCode(), 1);
    // The layer keeps its boxes over all three starts: the first comes from the missing file, the
    // second from the printer.
    ASSERT_EQ(layer->boxes.size(), 2u);
    EXPECT_EQ(layer->boxes[1].text, L"Unknown printer 'No Such Printer'.");
    app->ExitInstance();
    EXPECT_FALSE(fs::exists(pdf));
}

TEST(Process, PrintsFromTheCommandLineAndExits)
{
    const std::string program = (lvtest::BinaryDir() / "app" / "lomvarendo").string();
    lvtest::TempDir dir;
    const fs::path ini = dir / "t.ini";
    // The temporary IniFile is gone at the end of the statement, before the program starts.
    IniFile(ini).SetValue(L"Settings", L"EulaConfirmed", L"1");
    const fs::path pdf = dir / "out.pdf";
    const std::string gpx = lvtest::DataPath("gpx/map_items.gpx").string();
    // The variables stand in front of the command and hold for that program alone; the single
    // quotes keep each path one word.
    const std::string command = "QT_QPA_PLATFORM=offscreen PRINTER='" + pdf.string() + "' '" + program +
                                "' -IniFile '" + ini.string() + "' -p '" + gpx + "'";
    EXPECT_EQ(lvtest::RunCommand(command), 0);
    ASSERT_TRUE(fs::exists(pdf));
    if (lvtest::HaveTool("pdfinfo")) {
        std::string info;
        ASSERT_EQ(lvtest::RunCommand("pdfinfo '" + pdf.string() + "'", &info), 0);
        // The spaces are the padding pdfinfo puts after its label, so they must stay as they are.
        EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    }
}
