// Brackets a change of the map files (a map import writing a map) so that the map view can
// let go of its maps first and reload them after. The document is the object behind it;
// while an update runs, closing the main window is refused.
#pragma once

class IMapUpdate {
public:
    // Broadcasts the begin of an update with `value`; true when the map view agreed.
    virtual bool BeginMapUpdate(int value) = 0;
    // Broadcasts its end; `changed` tells that the maps changed and must be reloaded.
    // True when the map view refreshed.
    virtual bool EndMapUpdate(int value, bool changed) = 0;

protected:
    ~IMapUpdate() = default;
};
