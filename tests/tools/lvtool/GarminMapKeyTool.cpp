// img-key: the Garmin map key page of a map's or a TYP file's styles.
#include <clocale>
#include <iostream>
#include <memory>
#include <string>

#include <QCoreApplication>

#include "GuiApp.h"
#include "Lvtool.h"
#include "garmin/render/tools/GarminMapKey.h"
#include "model/settings/GarminMapConfig.h"
#include "model/text/TextEncoding.h"
#include "platform/qt/BitmapDCMaker.h"

namespace lvtool {
namespace {

// Prints a Markdown map key page for the chosen styles. Key turns the arguments into a
// GarminMapConfig, sees to it that a Qt application and the bitmap maker are in place, and only
// then has BuildGarminMapKeyPage build the page.
const char kKeyUsage[] =
    "img-key [MAPTEXT] [--typ F]   (the Markdown page of the map key: the built-in styles without "
    "arguments, the first embedded TYP of MAPTEXT's maps, or the TYP file F. Samples are 50 x 20 pixel "
    "PNGs inline in Base64.)";

int Key(const Args& args)
{
    GarminMapConfig config;
    config.m_TypMode = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--typ" && i + 1 < args.size()) {
            config.m_TypFile = Utf8ToWide(args[++i]);
            config.m_TypMode = 2;
        } else if (config.m_MapFile.empty() && args[i].rfind("--", 0) != 0) {
            config.m_MapFile = Utf8ToWide(args[i]);
            // A TYP file wins in either order: mode 2 set earlier is kept here, and a later --typ
            // replaces the 1.
            if (config.m_TypMode == 0)
                config.m_TypMode = 1;
        } else {
            return Usage(kKeyUsage);
        }
    }
    // The samples are drawn on the GUI's bitmaps.
    std::unique_ptr<GuiApp> gui;
    if (!QCoreApplication::instance())
        gui = std::make_unique<GuiApp>();
    // Must follow the application object, which on Unix takes the locale from the environment and
    // could bring in a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    platform::qt::InstallBitmapDCMaker();
    std::cout << WideToUtf8(BuildGarminMapKeyPage(config));
    return 0;
}

} // namespace

LV_TOOL_COMMAND("img-key", kKeyUsage, Key);

} // namespace lvtool
