// The items of CMapView: the item list and its selection, picking among the items under a
// point, and the map-sheet outlines with the current one.
#pragma once

#include <list>
#include <set>
#include <vector>

#include "mapview/view/CMapView.h"

// Owned by the view; reaches it through its interface. What the mouse machine holds of an item
// is released by the view before the item goes.
class MapViewItems {
public:
    explicit MapViewItems(CMapView& view) : m_view(view) {}
    MapViewItems(const MapViewItems&) = delete;
    MapViewItems& operator=(const MapViewItems&) = delete;

    const std::list<CMapItem*>& Items() const { return m_items; }
    const std::set<CMapItem*>& Selection() const { return m_selection; }
    // The topmost item first, as hit lists hold them.
    std::vector<CMapItem*> TopmostFirst() const;
    // The selected items in the list's order.
    std::list<CMapItem*> SelectedInOrder() const;
    bool Contains(const CMapItem* item) const;
    // The items of the list that `items` does not hold.
    std::vector<CMapItem*> Missing(const std::list<CMapItem*>& items) const;

    bool InsertItem(CMapItem* item, CMapItem* before);
    void RemoveAllItems();
    bool RemoveItem(CMapItem* item, bool destroy);
    void ReplaceItems(std::list<CMapItem*> items);
    void ClearSelection();
    bool ToggleSelection(CMapItem* item);
    bool SelectAt(CPoint point);
    bool SelectPrevious();
    bool SelectNext();
    CMapItem* PickItemAt(CPoint point);
    CMapItem* PickNextItem(const std::vector<CMapItem*>& items) const;
    // Makes the item the only one selected and redraws; false for null.
    bool SelectAlone(CMapItem* item);

    const std::list<Sheetline*>& Overlays() const { return m_overlays; }
    Sheetline* CurrentOverlay() const { return m_pCurrentOverlay; }
    void SetCurrentOverlay(Sheetline* overlay) { m_pCurrentOverlay = overlay; }
    bool AreOverlaysShown() const { return m_bOverlaysShown; }
    void ShowOverlays(bool show);
    void LoadOverlays(IMapServer* server);
    void ClearOverlays();
    bool NextOverlay();
    bool PreviousOverlay();

private:
    CMapView& m_view;
    std::list<CMapItem*> m_items;
    std::set<CMapItem*> m_selection;
    bool m_bOverlaysShown = false;
    std::list<Sheetline*> m_overlays;
    Sheetline* m_pCurrentOverlay = nullptr;
};
