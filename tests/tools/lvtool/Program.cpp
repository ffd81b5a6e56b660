// program: the program's start-up for the command lines that end in it (a print, -Register),
// its message boxes answered and printed, so that a shell can check what a user would see.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Lvtool.h"
#include "app/CApp.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/Application.h"

namespace {

constexpr const char* kUsage =
    "program ARG...\n"
    "  starts the program with ARGs (a command line that prints or registers and ends) on the\n"
    "  offscreen platform; prints \"box TEXT\" per message box (answered with its first button)\n"
    "  and \"exit CODE\", and ends with CODE; a command line that would open the window fails";

// The program's own layer, except that a box is printed and answered instead of waited on.
class AnsweringLayer : public IWindowLayer {
public:
    // Keeps the layer that was installed before, so that calls this class doesn't answer itself
    // can be passed on to it.
    explicit AnsweringLayer(std::shared_ptr<IWindowLayer> inner) : m_inner(std::move(inner)) {}

    // The box text goes out in one tab-separated line and is flushed at once, so it has reached
    // the shell even if the program ends abnormally afterwards.
    int ShowMessageBox(HWND, std::wstring_view text, std::wstring_view, unsigned type) override
    {
        std::string line = "box\t";
        lvtool::AppendEscaped(line, WideToUtf8(std::wstring(text)));
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        // The mask leaves only the button set: MB_YESNO combined with an icon flag still compares
        // equal to MB_YESNO.
        const unsigned buttons = type & MB_TYPEMASK;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    // An empty answer comes back at once, as there is nobody to pick a file.
    FileDialogAnswer RunFileDialog(const FileDialogRequest&) override { return {}; }
    std::wstring GetDialogItemLabel(HWND dialog, int id) override
    {
        return m_inner->GetDialogItemLabel(dialog, id);
    }
    void FitWindowToMonitor(HWND window) override { m_inner->FitWindowToMonitor(window); }
    IClipboard* GetClipboard() override { return m_inner->GetClipboard(); }
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override
    {
        return m_inner->CreateProgressWindow();
    }
    // 0 stands for no command chosen, and no menu loop is entered.
    unsigned TrackPopupMenu(const CMenu&, POINT, HWND) override { return 0; }
    void BeginWaitCursor() override { m_inner->BeginWaitCursor(); }
    void EndWaitCursor() override { m_inner->EndWaitCursor(); }

private:
    std::shared_ptr<IWindowLayer> m_inner;
};

int Run(const lvtool::Args& args)
{
    if (args.empty())
        return lvtool::Usage(kUsage);
    // The last argument 0 keeps a platform the caller has already set. Qt reads the variable when
    // its application object is created, so this has to come before the set-up.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt's application object goes on referring to argc and argv, hence statics. ARGs are not
    // among them; they go to InitInstance.
    static int argc = 1;
    static char name[] = "lomvarendo";
    static char* argv[] = {name, nullptr};
    ApplicationSetup setup(argc, argv);
    std::shared_ptr<IWindowLayer> inner = GetWindowLayer();
    if (!inner)
        return lvtool::Fail("no window layer");
    SetWindowLayer(std::make_shared<AnsweringLayer>(inner));
    std::vector<std::wstring> wide;
    for (const std::string& arg : args)
        wide.push_back(lvtool::PathArg(arg));
    int code = 0;
    bool started = false;
    {
        // The block ends the application's life while the answering layer is still installed, so a
        // box raised during shutdown or destruction is printed too. The start code has to be read
        // before the block closes.
        CApp app;
        started = app.InitInstance(wide);
        app.ExitInstance();
        code = app.GetStartExitCode();
    }
    SetWindowLayer(inner);
    // A true result from InitInstance means the window would have opened; the command then ends
    // with 1 and prints no exit line.
    if (started)
        return lvtool::Fail("the command line opens the window");
    std::printf("exit\t%d\n", code);
    return code;
}

} // namespace

LV_TOOL_COMMAND("program", kUsage, Run);
