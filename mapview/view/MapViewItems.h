// The items of CMapView: the item list and its selection, what a gesture holds of them, picking
// among the items under a point, and the map-sheet outlines.
#pragma once

#include "mapview/view/CMapView.h"

// Owned by the view; works on the view's state.
class MapViewItems {
public:
    explicit MapViewItems(CMapView& view) : m_view(view) {}
    MapViewItems(const MapViewItems&) = delete;
    MapViewItems& operator=(const MapViewItems&) = delete;

    void RemoveAllItems();
    bool RemoveItem(CMapItem* item, bool destroy);
    void ReplaceItems(std::list<CMapItem*> items);
    bool ToggleSelection(CMapItem* item);
    bool SelectAt(CPoint point);
    bool SelectPrevious();
    bool SelectNext();
    void ClearOverlays();
    bool NextOverlay();
    bool PreviousOverlay();
    CMapItem* PickItemAt(CPoint point);
    CMapItem* PickNextItem(const std::vector<CMapItem*>& items) const;
    // Ends what holds the item and forgets it everywhere but in the item list.
    void Detach(CMapItem* item);
    // Makes the item the only one selected and redraws; false for null.
    bool SelectAlone(CMapItem* item);

private:
    using enum CMapView::Mode;
    using enum CMapView::RightState;

    CMapView& m_view;
};
