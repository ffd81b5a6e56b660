// The Edit, Project and Device commands while the route map view has the focus: they act on
// the items selected on the map, grouped into selections of the project that the
// document's edits and tools take, and the generic view's item hooks. Commands are greyed
// while a drawing is held; edits also while a mouse action runs. A tool whose dialog the
// document lacks stays greyed.
#pragma once

#include <list>

#include "model/items/ItemSelection.h"

class CAppDoc;
class CMapItem;
class CommandTarget;
class CRouteMapView;
class MetaItem;

class RouteViewSelection {
public:
    // Both must outlive it: the view owns it.
    RouteViewSelection(CRouteMapView& view, CAppDoc& doc);

    void OnPickItems(const std::list<CMapItem*>& items);
    void OnActivateItems(const std::list<CMapItem*>& items);
    void OnDeleteItems(const std::list<CMapItem*>& items, bool cut);
    void OnCopyItems(const std::list<CMapItem*>& items);
    // The selected items in the order of the item list.
    std::list<CMapItem*> GetSelectedItems() const;
    // Each item's index added to the selection of its container, containers in the order
    // first met; with `routesAndTracks` only routes and tracks take part.
    ItemSelectionList GroupSelection(const std::list<CMapItem*>& items, bool routesAndTracks) const;
    // Each selected route and track (and with `waypoints` waypoint) once, with all its
    // elements.
    ItemSelectionList WholeItems(bool waypoints) const;
    // Selected waypoints grouped in the waypoint list, every other item with all its points.
    ItemSelectionList PointSelection() const;
    // Whether the command may run now, by the view's own rule.
    bool IsSelectionCommandEnabled(unsigned id) const;
    void RegisterCommands(CommandTarget& commands);

private:
    void OnSelectionCommand(unsigned id);
    void SendSelected(int kind);
    // The only selected item's object; none unless exactly one is selected.
    bool GetSingleSelected(MetaItem& item) const;
    // Adds the object's index to the selection of its container, when it has one.
    void AddToContainer(ItemSelectionList& list, const MetaItem& object) const;

    CRouteMapView& m_view;
    CAppDoc& m_doc;
};
