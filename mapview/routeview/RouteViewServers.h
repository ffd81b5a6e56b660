// The map sources of the route map view: the world map and the Garmin maps from the start,
// a raster source before them and any other after them, so that lookups, restores and saves
// walk them in that order. It switches the view between them, remembers the view of every
// source across sessions ("MapContext") and pushes the world and Garmin settings into them.
#pragma once

#include <string>
#include <vector>

#include "garmin/render/GarminMapServer.h"
#include "mapview/servers/ProjMapServer.h"
#include "raster/top50/Top50MapServer.h"

class CAppDoc;
class CommandTarget;
class CRouteMapView;

class RouteViewServers {
public:
    // Both must outlive the servers: the view owns them.
    RouteViewServers(CRouteMapView& view, CAppDoc& doc);

    // A server of a kind already listed takes the listed one's place.
    void AddMapServer(IMapServer* server);
    const std::vector<IMapServer*>& GetServers() const { return m_servers; }
    ProjMapServer& GetWorldServer() { return m_worldServer; }
    GarminMapServer& GetGarminServer() { return m_garminServer; }
    const GarminMapServer& GetGarminServer() const { return m_garminServer; }
    Top50MapServer& GetRasterServer() { return m_rasterServer; }
    IMapServer* FindServer(const wchar_t* kind) const;
    bool IsGarminCurrent() const;
    // The listed raster source when it is ours; a test may list a stand-in in its place.
    Top50MapServer* RasterServer() const;
    // Whether the raster or Garmin source on screen holds its map; the world map never does.
    bool IsMapLocked() const;

    // Makes the server current; with `keepCentre` it is moved to the old server's centre.
    bool SwitchServer(IMapServer* server, bool keepCentre);
    void RestoreMapContext(bool restoreMap, bool restoreMapPos);
    // Reads "lat,lon,scale,zoom,extra": five fields, a position on the globe, or false.
    static bool ParseMapContext(const std::wstring& text, MapViewState& state);
    // The text ParseMapContext reads: C-locale numbers, the extra word as unsigned.
    static std::wstring FormatMapContext(const MapViewState& state);
    // Writes "ActiveMapServer" and each server's "MapContext".
    void SaveMapContext();

    // Closes the Garmin maps and loads them again with the settings' configuration.
    void ApplyGarminSettings();
    // The world map's projection, graticule and outlines.
    void ApplyWorldSettings();
    // The World Map and Garmin Maps commands; with Ctrl held the new source keeps the centre.
    void RegisterCommands(CommandTarget& commands);

private:
    CRouteMapView& m_view;
    CAppDoc& m_doc;
    ProjMapServer m_worldServer;
    GarminMapServer m_garminServer;
    Top50MapServer m_rasterServer;
    std::vector<IMapServer*> m_servers;
};
