// The Qt application a drawing subcommand needs (fonts, images, printers): on the offscreen
// platform unless QT_QPA_PLATFORM names another. One at a time, for the subcommand's run.
#pragma once

#include <memory>

class QGuiApplication;

namespace lvtool {

class GuiApp {
public:
    GuiApp();
    ~GuiApp();
    GuiApp(const GuiApp&) = delete;
    GuiApp& operator=(const GuiApp&) = delete;

private:
    std::unique_ptr<QGuiApplication> m_app;
};

} // namespace lvtool
