// uidemo: the main menu, the shortcuts and the map status panes in a window, for looking
// at them and for driving them from a shell.
//   uidemo [--keys FILE.lvk] [--dump-menu] [--grab OUT.png]
//   uidemo --frame|--help TOPIC|--about|--splash [--grab OUT.png]
// Without --dump-menu or --grab the window opens and every routed command id is printed.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "DemoWindow.h"
#include "ShellDemos.h"
#include "platform/FileBytes.h"
#include "platform/qt/Application.h"

int main(int argc, char** argv)
{
    std::string keysFile, grabFile;
    bool dump = false;
    // Holds a ShellDemo value cast to int; -1 means that no shell window was asked for. If several
    // of these options are given, the last one wins.
    int shell = -1;
    std::string topic;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frame") == 0) {
            shell = static_cast<int>(uidemo::ShellDemo::Frame);
        } else if (std::strcmp(argv[i], "--help") == 0 && i + 1 < argc) {
            shell = static_cast<int>(uidemo::ShellDemo::Help);
            // Steps over the option's value. An option that needs a value but stands last fails
            // the `i + 1 < argc` test and ends in the usage message.
            topic = argv[++i];
        } else if (std::strcmp(argv[i], "--about") == 0) {
            shell = static_cast<int>(uidemo::ShellDemo::About);
        } else if (std::strcmp(argv[i], "--splash") == 0) {
            shell = static_cast<int>(uidemo::ShellDemo::Splash);
        } else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
            keysFile = argv[++i];
        } else if (std::strcmp(argv[i], "--grab") == 0 && i + 1 < argc) {
            grabFile = argv[++i];
        } else if (std::strcmp(argv[i], "--dump-menu") == 0) {
            dump = true;
        } else {
            std::fprintf(stderr, "usage: uidemo [--keys FILE.lvk] [--dump-menu] [--grab OUT.png]\n"
                                 "       uidemo --frame|--help TOPIC|--about|--splash [--grab OUT.png]\n");
            return 2;
        }
    }
    // Qt picks its platform plugin when the application object is made, so this has to come before
    // ApplicationSetup. A platform already set in the environment is kept.
    if ((dump || !grabFile.empty()) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplicationSetup setup(argc, argv);
    // Shell windows return here, so --keys and --dump-menu do nothing for them beyond the choice
    // of platform above.
    if (shell >= 0)
        return uidemo::RunShellDemo(static_cast<uidemo::ShellDemo>(shell), topic, grabFile);

    FileBytes keys;
    if (!keysFile.empty() && !keys.Read(keysFile)) {
        std::fprintf(stderr, "uidemo: cannot read %s\n", keysFile.c_str());
        return 1;
    }
    uidemo::DemoWindow window(keys.GetBytes(), [](unsigned id) {
        std::printf("command\t%u\n", id);
        // Piped output is buffered in blocks; flushing lets a driving script see each command as
        // it happens.
        std::fflush(stdout);
    });
    // A warning and no more: the window still opens, dumps or grabs.
    if (!window.ShortcutsLoaded())
        std::fprintf(stderr, "uidemo: %s is no shortcut set; no shortcuts\n", keysFile.c_str());
    if (dump)
        window.DumpMenu(std::cout);
    if (!grabFile.empty() && !window.Grab(grabFile)) {
        std::fprintf(stderr, "uidemo: cannot write %s\n", grabFile.c_str());
        return 1;
    }
    // --dump-menu and --grab can be combined; the dump is written first, and neither enters the
    // event loop.
    if (dump || !grabFile.empty())
        return 0;
    window.show();
    return setup.GetApplication().exec();
}
