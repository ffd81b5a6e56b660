// The Map menu as the route map view answers it: the mouse modes and drawing tools, zoom
// and scale steps, the choice of the map or level within a source, the home position,
// going to a position, locking the map, exporting it, map information and the Garmin
// map's switches. A command whose server or dialog is missing stays greyed.
#pragma once

#include <string>

#include "platform/gui/Gdi.h"

class CAppDoc;
class CommandTarget;
class CRouteMapView;
class RouteViewServers;
class Sheetline;

class RouteViewMapCommands {
public:
    // All three must outlive it: the view owns them.
    RouteViewMapCommands(CRouteMapView& view, CAppDoc& doc, RouteViewServers& servers);

    void RegisterCommands(CommandTarget& commands);
    // Moves to the next (`next`) or previous map or level at the point (the map centre
    // without one); a dry run only tells whether it could.
    bool StepMap(const CPoint* point, bool next, bool dryRun);
    // Asks for the home position, offering the point's (the view centre without one).
    bool SetHome(const CPoint* point);
    // The Garmin map's items at a client point (the view centre for none) in an info box.
    void ShowMapItemInfo(const CPoint* point);
    // The input box for a position; moves there or puts the map cursor there.
    bool GotoPosition();
    // Writes the view's map pixels as a Windows bitmap; false after a warning box.
    bool ExportMap(const std::wstring& path, int filterIndex);
    // The text of the Map Info box.
    std::wstring GetMapInfoText();
    bool OnActivateOverlay(Sheetline* overlay);
    // The drawing tool of a command (33309 waypoint, 33308 route, 33303 track), made and set.
    bool StartDrawing(unsigned command);

private:
    // Each registers a group of the menu's commands.
    void RegisterModeCommands(CommandTarget& commands);
    void RegisterZoomCommands(CommandTarget& commands);
    void RegisterNavigationCommands(CommandTarget& commands);
    void RegisterManagementCommands(CommandTarget& commands);
    void RegisterInfoCommands(CommandTarget& commands);
    // Asks for a file name, then exports the map there.
    void OnExportMap();
    void OnMapInfo();

    CRouteMapView& m_view;
    CAppDoc& m_doc;
    RouteViewServers& m_servers;
};
