// The current Garmin map configuration and the saved ones, for the drop-down list of
// saved maps. The document is the object behind it.
#pragma once

#include <string>

#include "model/settings/GarminMapConfig.h"

class IMapListController {
public:
    // With a configuration: makes it the current one and asks the main window to show the
    // Garmin map. Null: opens the preferences on the Garmin map page. Always true.
    virtual bool SelectGarminMap(const GarminMapConfig* config) = 0;
    // The current configuration; false for a null output.
    virtual bool GetGarminMap(GarminMapConfig* out) = 0;
    // The saved configurations as the text GarminMapConfigList::Parse reads.
    virtual const std::wstring* GetRecentGarminMaps() = 0;

protected:
    ~IMapListController() = default;
};
