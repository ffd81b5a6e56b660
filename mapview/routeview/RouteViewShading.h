// Relief shading in the route map view: drawn over (or instead of) the current map, fed by
// the document's first local elevation source and the shading settings, and its commands.
#pragma once

#include "mapview/servers/ReliefShading.h"

class CAppDoc;
class CDC;
class CommandTarget;
class CRouteMapView;
class RouteViewServers;

class RouteViewShading {
public:
    // All three must outlive it: the view owns them.
    RouteViewShading(CRouteMapView& view, CAppDoc& doc, RouteViewServers& servers);

    ReliefShading& GetReliefShading() { return m_shading; }
    bool IsBaseMapUnderShading() const { return m_bBaseMapUnderShading; }
    // The map, the shading over it, or the shading alone.
    bool DrawMap(CDC& dc, bool* pending);
    // Puts the no-data text in the frame's message pane, or takes it away, on a change.
    void SayShadingNoData(bool noData);
    void ApplyShadingSettings();
    void ApplyElevationSource();
    void RegisterCommands(CommandTarget& commands);

private:
    CRouteMapView& m_view;
    CAppDoc& m_doc;
    RouteViewServers& m_servers;
    ReliefShading m_shading;
    bool m_bBaseMapUnderShading = false;
    // The status text says that no elevation data covers the shaded view.
    bool m_bShadingNoDataSaid = false;
};
