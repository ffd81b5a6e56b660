#include "GuiApp.h"

#include <QGuiApplication>

namespace lvtool {

GuiApp::GuiApp()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps argc and argv for the application's life.
    static int argc = 1;
    static char name[] = "lvtool";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QGuiApplication>(argc, argv);
}

GuiApp::~GuiApp() = default;

} // namespace lvtool
