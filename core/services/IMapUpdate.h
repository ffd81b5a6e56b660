// Brackets a change of the map files (a map import writing a map) so that the map view can
// let go of its maps first and reload them after. The document is the object behind it;
// while an update runs, closing the main window is refused.
#pragma once

#include <string>

class IMapUpdate {
public:
    // Broadcasts the begin of an update with `value`; true when the map view agreed.
    virtual bool BeginMapUpdate(int value) = 0;
    // Broadcasts its end; `changed` tells that the maps changed and must be reloaded.
    // True when the map view refreshed.
    virtual bool EndMapUpdate(int value, bool changed) = 0;
    // The same for the map file `path` (either extension): the map view lets go of that map
    // first and, when `show` is set at the end, makes it current.
    virtual bool BeginMapFileUpdate(const std::wstring& path) = 0;
    virtual bool EndMapFileUpdate(const std::wstring& path, bool show) = 0;

protected:
    ~IMapUpdate() = default;
};
