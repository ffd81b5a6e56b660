// Edits on the route map view: the snapping server that makes the mouse snap to the home
// icon, the map cursor, waypoints and bookmarks, the routing profiles handed to drawing
// tools and item drags, and the question whether a drawing may be left.
#pragma once

#include <memory>

#include "mapview/items/RoutingContext.h"
#include "mapview/servers/SnappingMapServer.h"
#include "platform/gui/Gdi.h"

class CAppDoc;
class CRouteMapView;
class RouteViewBookmarks;

class RouteViewEditing {
public:
    // All three must outlive it: the view owns them.
    RouteViewEditing(CRouteMapView& view, CAppDoc& doc, const RouteViewBookmarks& bookmarks);

    // The server the view edits through; its conversions snap.
    SnappingMapServer& GetSnapServer() { return m_snapServer; }
    // The snapping server's conversion of a client point.
    bool SnapToTargets(double x, double y, double* lon, double* lat, int flags);
    static bool SnapCallback(double x, double y, double* lon, double* lat, int flags, void* editing);
    std::unique_ptr<RoutingContext> CreateDragContext();
    // Gives the drawing tool the profile of the routing setting.
    void ApplyRoutingProfile();
    // Stops what routes on the current maps before a server closes or reloads them.
    void StopRouting();
    // `reason` 1: by Esc, which the settings may let end or finish the drawing unasked.
    bool ConfirmLeaveMode(int reason);

private:
    CRouteMapView& m_view;
    CAppDoc& m_doc;
    const RouteViewBookmarks& m_bookmarks;
    SnappingMapServer m_snapServer;
    CSize m_homeSize;
};
