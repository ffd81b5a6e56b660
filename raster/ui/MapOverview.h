// The explorer's overview window as the explorer drives it. The window holds the world map
// control, which lives above this folder, so the program hands the explorer a maker.
#pragma once

#include <functional>

class QWidget;
class Top50Map;
struct MapProjectionSettings;

class IMapOverview {
public:
    virtual ~IMapOverview() = default;
    // The top-level window; it deletes itself when closed.
    virtual QWidget* Window() = 0;
    virtual void AddOutline(const Top50Map* map) = 0;
    virtual void RemoveOutline(const Top50Map* map) = 0;
    // Null clears the selection.
    virtual void SetSelection(const Top50Map* map) = 0;
};

// Hears the map of a clicked outline.
using MapOverviewSelect = std::function<void(const Top50Map* map)>;
// Makes the overview owned by `owner`, in the given projection; not yet shown.
using MapOverviewMaker = std::function<IMapOverview*(QWidget* owner, const MapProjectionSettings& projection,
                                                     MapOverviewSelect select)>;
