// Lomvarendo — desktop GPS tour planner.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "LvVersion.h"
#include "app/CApp.h"
#include "app/CAppCmdLineInfo.h"
#include "app/TerminationSignals.h"
#include "platform/qt/Application.h"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: lomvarendo [-IniFile PATH] [file.gpx | -p file.gpx | -pt file.gpx PRINTER]\n"
                        "  -p prints to the default printer ($PRINTER when set; a name ending in .pdf\n"
                        "  is a PDF file) and ends; -pt prints to PRINTER\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", LV_APP_NAME, LV_VERSION_TEXT);
            return 0;
        }
    }
    // First of all, so that a signal during start-up waits for the event loop.
    TerminationSignals::Install();
    ApplicationSetup setup(argc, argv);
    CApp app;
    // Qt took its own options out of argv.
    const std::vector<std::wstring> args = ProgramArguments(argc, argv);
    TerminationSignals onSignal([&app](int) { app.EndSession(); });
    if (!app.InitInstance(args)) {
        app.ExitInstance();
        return app.IsSessionEnding() ? 0 : app.GetStartExitCode();
    }
    // A signal during start-up found no event loop to end.
    const int code = app.IsSessionEnding() ? 0 : QCoreApplication::exec();
    const int exitCode = app.ExitInstance();
    return code != 0 ? code : exitCode;
}
