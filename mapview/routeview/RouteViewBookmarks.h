// The map bookmarks of the route map view: the source and view state of a map context,
// toggled at the view or a point, kept in insertion order with a current one (the list end
// for none), stepped through as a ring (all of them, or those of the map on screen), and
// kept in "Appearance\MapView" as "Bookmark.N" = "KIND lat,lon,scale,zoom,extra".
#pragma once

#include <list>

#include "mapview/routeview/MapBookmark.h"
#include "platform/gui/Gdi.h"

class CommandTarget;
class CRouteMapView;
class RouteViewServers;

class RouteViewBookmarks {
public:
    using BookmarkPos = std::list<MapBookmark>::iterator;

    // Both must outlive it: the view owns them.
    RouteViewBookmarks(CRouteMapView& view, const RouteViewServers& servers);

    const std::list<MapBookmark>& GetBookmarks() const { return m_bookmarks; }
    std::list<MapBookmark>& GetBookmarks() { return m_bookmarks; }
    BookmarkPos GetCurrentBookmark() const { return m_currentBookmark; }
    bool GetMapContext(MapBookmark& out);
    // At the view, or at the client point's position with the view's zoom and scale.
    void ToggleBookmark(const CPoint* point);
    BookmarkPos FindBookmark(const MapBookmark& bookmark);
    BookmarkPos NextBookmarkNode(BookmarkPos from, bool forward, bool onlyThisMap);
    bool GoToBookmark(BookmarkPos at);
    // Moves to the next bookmark that restores, dropping those that do not.
    void StepBookmark(bool forward, bool onlyThisMap);
    bool HasBookmarkInMap() const;
    void LoadBookmarks();
    void SaveBookmarks();
    void RegisterCommands(CommandTarget& commands);

private:
    CRouteMapView& m_view;
    const RouteViewServers& m_servers;
    std::list<MapBookmark> m_bookmarks;
    BookmarkPos m_currentBookmark = m_bookmarks.end();
};
