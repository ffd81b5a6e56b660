// The raster maps in the route map view: the Top50 settings reach the raster source, a map
// file that is about to be rewritten is let go of first and the maps are reloaded after,
// the Raster Maps command shows them, and the raster map explorer's decisions are carried
// out.
#pragma once

#include <string>

#include "raster/top50/MapExplorerList.h"

class CAppDoc;
class CommandTarget;
class CRouteMapView;
class CUpdateHint;
class RouteViewServers;

class RouteViewRasterMaps {
public:
    // All three must outlive it: the view owns them.
    RouteViewRasterMaps(CRouteMapView& view, CAppDoc& doc, RouteViewServers& servers);

    // The raster map explorer's window; without one its command is greyed.
    void SetMapExplorer(MapExplorerFn explorer) { m_explorer = std::move(explorer); }
    // Shows the explorer over the raster maps and carries out what it was told: deletes
    // maps, stores the exclusions, makes a map current or opens it for recalibration.
    void OnRasterMapExplorer();
    void ApplyRasterSettings();
    // Lets go of the map file about to be rewritten; false when no raster map has it.
    bool ReleaseRasterMap(const std::wstring& path);
    // Reloads the maps and shows the map the hint names when it asks for that.
    bool FinishRasterMapUpdate(CUpdateHint* hint);
    void RegisterCommands(CommandTarget& commands);

private:
    CRouteMapView& m_view;
    CAppDoc& m_doc;
    RouteViewServers& m_servers;
    MapExplorerFn m_explorer;
};
