// How the route map view follows the document: settings groups reach the servers and the
// view, the map items follow the project, selections and focused points are shown, and the
// question codes are answered. A selection made on the map is reported back.
#pragma once

#include <list>
#include <memory>

#include "core/services/UpdateCode.h"
#include "mapview/items/MapItemFactory.h"

class CAppDoc;
class CMapItem;
class CRouteMapView;
class CSimpleScaleBar;
class CUpdateHint;
class IDocCtrl;
class MetaItem;
class RouteViewEditing;
class RouteViewGestures;
class RouteViewRasterMaps;
class RouteViewServers;
class RouteViewShading;
class UnitSystem;

class RouteViewUpdates {
public:
    // What the settings groups reach; all must outlive it: the view owns them.
    struct Targets {
        RouteViewServers& servers;
        RouteViewRasterMaps& raster;
        RouteViewEditing& editing;
        RouteViewShading& shading;
        RouteViewGestures& gestures;
        UnitSystem& units;
        CSimpleScaleBar& scaleBar;
    };

    // Both must outlive it: the view owns it.
    RouteViewUpdates(CRouteMapView& view, CAppDoc& doc, Targets targets);

    // Makes the map items (the program's own from the start); without one there are none.
    void SetItemFactory(MapItemFactory factory) { m_factory = std::move(factory); }
    // Whether the first project was shown: the map context was restored then.
    bool IsInitialised() const { return m_bInitialised; }
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint);
    // Brings the item list in line with the project: waypoints, then routes, then tracks,
    // each in project order; an object's item is kept while it stays shown.
    void SyncItems();
    void RebuildAllItems();
    std::unique_ptr<CMapItem> CreateMapItem(IDocCtrl& doc, const MetaItem& item);
    CMapItem* FindMapItem(const MetaItem& item) const;
    // The map's selection is reported to the document.
    void SelectItems(const std::list<CMapItem*>& items);
    bool ToggleSelection(CMapItem* item);

private:
    void ShowPoint(CUpdateHint* hint);
    void FocusPoint(CUpdateHint* hint);
    void ApplyMouseSettings();

    CRouteMapView& m_view;
    CAppDoc& m_doc;
    Targets m_targets;
    MapItemFactory m_factory;
    bool m_bInitialised = false;
};
