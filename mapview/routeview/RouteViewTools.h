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

    // The web-map download dialog; without one DownloadMap does nothing.
    void SetMapDownload(IMapDownload* download) { m_download = download; }
    void OnContextMenu(CPoint screen);
    // False when the point lies outside the server's client rectangle or off the map.
    bool FormatPositionText(std::wstring& out, CPoint point, bool keepLatitudeFirst, bool withElevation);
    // The point's coordinates (the view centre without one, or when it is off the map) to
    // the clipboard as text.
    bool CopyPositionText(const CPoint* point);
    // The download dialog for the area, or for the view without one.
    void DownloadMap(const MapArea* area);
    // The texts of the status panes; "" for an id that is not a pane.
    std::wstring GetPaneText(unsigned id);
    // The routing-profile icon of pane 35005: 0..5, -1 for none.
    int GetProfileIconIndex() const;
    // The icon width the pane takes once; 0 after it was taken.
    int TakeProfilePaneWidth();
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
