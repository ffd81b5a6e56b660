// The windows that the document's menu commands open and that other libraries implement:
// the geodetic calculator, the Garmin map tools, the raster map import window and the
// list of saved Garmin maps; and the toolbar images the menu functions page shows. The
// program installs what exists in the document's services; a command whose window is not
// installed is greyed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/services/IMapImportWindow.h"

class IMapListController;
class IMapUpdate;
class Settings;

enum class MenuDialog {
    GeoCalculator,
    GarminMapAnalysis,
    TypImageImporter,
    TypPolygonOrder,
    MapImport,
    MapList
};

class IMenuDialogs {
public:
    virtual ~IMenuDialogs() = default;

    // Whether the window is installed; the document greys the command otherwise.
    virtual bool HasDialog(MenuDialog dialog) const = 0;

    // Modal, without an owner.
    virtual void ShowGeoCalculator() = 0;
    virtual void ShowGarminMapAnalysis(const std::wstring& mapPath, const std::wstring& typPath) = 0;
    virtual void ShowTypImageImporter() = 0;
    virtual void ShowTypPolygonOrder() = 0;

    // The modeless map import window over the live settings, shown normally; `closed` is
    // called when the user closes it. Null when none can be made.
    virtual std::unique_ptr<IMapImportWindow> CreateMapImport(Settings& settings, IMapUpdate& update,
                                                              std::function<void()> closed) = 0;
    // The drop-down list of saved Garmin maps below the screen point (x, y); `closed` is
    // called when it closes. False when none was shown.
    virtual bool ShowMapList(IMapListController& controller, int x, int y, std::function<void()> closed) = 0;

    // The image of the command's toolbar button, a PNG in standard Base64; false when no
    // toolbar has a button for it.
    virtual bool GetCommandButtonImage(unsigned /*commandId*/, std::string& /*base64Png*/) const
    {
        return false;
    }
};
