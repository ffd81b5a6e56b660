// The web-map download dialog as the map view opens it: over an area of the map, with the
// document's settings and its IMapUpdate (the dialog tells the views when it rewrites a map
// file). The raster windows implement it.
#pragma once

#include <string>

#include "raster/download/MapArea.h"

class IMapUpdate;
class Settings;

class IMapDownload {
public:
    // The dialog's answer that asks the view for an area drawn on the map.
    static constexpr int kDrawArea = 1141;

    struct Result {
        int code = 0;           // kDrawArea, or how the dialog ended
        std::wstring savedPath; // the map it saved; empty for none
    };

    virtual ~IMapDownload() = default;
    // Runs the dialog modally.
    virtual Result Run(const MapArea& area, const Settings& settings, IMapUpdate& update) = 0;
};
