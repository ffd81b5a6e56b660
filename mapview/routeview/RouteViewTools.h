// The route map view's small surfaces: the context menu, the coordinate texts and their
// copies, the map status panes, the web-map download and the three box tools of mouse
// mode 4 (a download area, a coordinates box, a map snapshot).
#pragma once

#include <string>

#include "platform/gui/Gdi.h"

class CAppDoc;
class CDC;
class CommandTarget;
class CRouteMapView;
class IMapDownload;
class RouteViewMapCommands;
class RouteViewServers;
struct MapArea;

class RouteViewTools {
public:
    // All four must outlive it: the view owns them.
    RouteViewTools(CRouteMapView& view, CAppDoc& doc, const RouteViewServers& servers,
                   RouteViewMapCommands& mapCommands);

    // The context menu: the Edit and Project menus, then the Map menu, with the position's
    // own commands.
    void OnContextMenu(CPoint screen);
    // The position under a point as the status pane and the copy commands show it (see
    // CRouteMapView).
    bool FormatPositionText(std::wstring& out, CPoint point, bool keepLatitudeFirst, bool withElevation);
    bool CopyPositionText(const CPoint* point);
    // The status panes.
    std::wstring GetPaneText(unsigned id);
    int GetProfileIconIndex() const;
    int TakeProfilePaneWidth();
    // The web-map download: the dialog, without which DownloadMap does nothing, for the area
    // or the view.
    void SetMapDownload(IMapDownload* download) { m_download = download; }
    void DownloadMap(const MapArea* area);
    // The box tools: press, drag, cursor, drawing and release.
    void OnToolPress(CPoint point, int tool);
    void OnToolMove(CPoint point, int tool);
    void OnToolSetCursor(int tool);
    void OnToolDraw(CDC& dc, int tool);
    void ReleaseBox(CPoint point, int tool);
    // The copy and download commands and the status panes.
    void RegisterCommands(CommandTarget& commands);

private:
    void CopySnapshot();

    CRouteMapView& m_view;
    CAppDoc& m_doc;
    const RouteViewServers& m_servers;
    RouteViewMapCommands& m_mapCommands;
    IMapDownload* m_download = nullptr;
    int m_profileIconWidth = 0;
    // Box tools: press and current client points and positions (lon, lat).
    CPoint m_ptBoxPress;
    CPoint m_ptBoxCurrent;
    double m_boxPress[2] = {0, 0};
    double m_boxCurrent[2] = {0, 0};
};
