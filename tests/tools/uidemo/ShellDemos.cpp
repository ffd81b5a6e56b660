/*
 * Runs a single shell window against a profile store held in memory and turns the outcome into an
 * exit code. RunShellDemo builds the chosen window and, except for the splash, hands it to Finish,
 * which either stays in the event loop or lets the window paint, grabs it and returns. The splash
 * has its own ending because it is grabbed from its composed image and is closed by a timer.
 */
#include "ShellDemos.h"

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "app/CSplashScreen.h"
#include "core/CAppDoc.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "model/text/TextEncoding.h"
#include "model/text/VersionInfo.h"
#include "resources/SplashImage.h"
#include "shell/mainframe/CMainFrame.h"
#include "shell/help/CDlgHelp.h"
#include "shell/help/CHelpSystem.h"
#include "shell/mainframe/CAboutDlg.h"

namespace uidemo {

namespace {

// Runs a nested event loop for `ms` milliseconds, so that paints and timers are handled while the
// caller waits; a plain sleep would leave the window unpainted.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// An empty `grabFile` means interactive use: the result is then that of the application's loop.
// Otherwise 0 stands for a saved picture and 1 for a failed save.
int Finish(QWidget& window, const std::string& grabFile, bool wholeScreen = false)
{
    if (grabFile.empty())
        return qApp->exec();
    Settle(700);
    QPixmap picture = window.grab();
    if (wholeScreen && window.screen())
        picture = window.screen()->grabWindow(0);
    if (!picture.save(QString::fromStdString(grabFile))) {
        std::fprintf(stderr, "uidemo: cannot write %s\n", grabFile.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int RunShellDemo(ShellDemo demo, const std::string& topic, const std::string& grabFile)
{
    // The demo's settings stay in memory.
    SetActiveProfileStore(std::make_shared<RegistryStore>());
    switch (demo) {
    case ShellDemo::Frame: {
        CommandTarget app;
        CMainFrame frame(&app, CMainFrame::Hooks{});
        DocumentServices services;
        services.frame = &frame;
        CAppDoc doc(std::move(services));
        frame.SetDocument(&doc);
        doc.OnNewDocument();
        frame.resize(1200, 800);
        frame.ShowWindow(SW_SHOW);
        const int code = Finish(frame, grabFile);
        // `doc` is declared after `frame` and so is destroyed first; detaching it here keeps the
        // frame from holding a pointer to a dead document.
        frame.SetDocument(nullptr);
        return code;
    }
    case ShellDemo::Help: {
        HelpContentProvider provider(L"HELP__CONTENTS");
        CDlgHelp dialog(provider, nullptr);
        // The dialog lives on the stack, so Qt must not delete it on close.
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.Present();
        if (!topic.empty())
            dialog.ShowTopic(Utf8ToWide(topic));
        return Finish(dialog, grabFile);
    }
    case ShellDemo::About: {
        CAboutDlg dialog(nullptr, [](unsigned id) { std::printf("command\t%u\n", id); });
        dialog.show();
        return Finish(dialog, grabFile);
    }
    case ShellDemo::Splash: {
        auto* splash = new CSplashScreen;
        if (!splash->Create(nullptr, kSplashImage, 0, CSplashScreen::kFadeIn | CSplashScreen::kFadeOut)) {
            std::fprintf(stderr, "uidemo: no splash picture\n");
            return 1;
        }
        uint32_t version = 0, date = 0;
        std::wstring description;
        ReadVersionInfo(description, &version, &date);
        splash->AddTextItem(RECT{35, 321, 600, 421}, CSplashScreen::VersionText(version, date), 0xFFFFFF, -14,
                            -1);
        splash->Show(std::nullopt);
        if (grabFile.empty()) {
            splash->HideAfter(4000);
            // The loop ends when the splash object is destroyed, not merely hidden.
            QObject::connect(splash, &QObject::destroyed, qApp, &QApplication::quit);
            return qApp->exec();
        }
        Settle(700);
        // The image has to be taken before Destroy.
        const bool saved = QPixmap::fromImage(splash->Composed()).save(QString::fromStdString(grabFile));
        splash->Destroy();
        return saved ? 0 : 1;
    }
    }
    return 2;
}

} // namespace uidemo
