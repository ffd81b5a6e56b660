#include "mapview/view/MapViewItems.h"

#include <algorithm>
#include <unordered_set>

#include "mapview/items/CMapItem.h"

void MapViewItems::RemoveAllItems()
{
    if (m_view.m_bTracking)
        m_view.CancelTrack();
    if (m_view.m_bDrawing && m_view.m_pStencilItem)
        m_view.EndStencil();
    m_view.m_pStencilItem = nullptr;
    m_view.m_pLinkSource = nullptr;
    m_view.m_pLinkTarget = nullptr;
    m_view.m_pLinkAnchor = nullptr;
    m_view.m_selection.clear();
    std::list<CMapItem*> items;
    items.swap(m_view.m_items);
    m_view.m_hits.clear();
    for (CMapItem* item : items)
        delete item;
    m_view.m_overlayHits.clear();
    m_view.m_bMarkerShown = false;
    m_view.m_nPosMarkerMode = 0;
    m_view.m_posMarker = PositionMarker();
}

bool MapViewItems::RemoveItem(CMapItem* item, bool destroy)
{
    auto it = std::find(m_view.m_items.begin(), m_view.m_items.end(), item);
    if (it == m_view.m_items.end())
        return false;
    Detach(item);
    // Ending the gesture may have removed it already.
    it = std::find(m_view.m_items.begin(), m_view.m_items.end(), item);
    if (it == m_view.m_items.end())
        return false;
    m_view.m_items.erase(it);
    if (destroy)
        delete item;
    return true;
}

void MapViewItems::ReplaceItems(std::list<CMapItem*> items)
{
    const std::unordered_set<CMapItem*> kept(items.begin(), items.end());
    std::vector<CMapItem*> gone;
    for (CMapItem* item : m_view.m_items) {
        if (!kept.count(item))
            gone.push_back(item);
    }
    for (CMapItem* item : gone)
        Detach(item);
    m_view.m_items = std::move(items);
    for (CMapItem* item : gone)
        delete item;
}

bool MapViewItems::ToggleSelection(CMapItem* item)
{
    if (!item)
        return false;
    if (m_view.m_selection.count(item)) {
        item->SetSelected(false);
        m_view.m_selection.erase(item);
        return true;
    }
    item->SetSelected(true);
    m_view.m_selection.insert(item);
    return false;
}

bool MapViewItems::SelectAt(CPoint point)
{
    for (CMapItem* item : m_view.ItemsTopmostFirst()) {
        if (!item->HitTest(m_view.m_pServer, point))
            continue;
        if (!m_view.m_selection.empty())
            m_view.ClearSelection();
        m_view.ToggleSelection(item);
        m_view.Invalidate();
        return true;
    }
    return false;
}

bool MapViewItems::SelectPrevious()
{
    return SelectAlone(m_view.PickNextItem(m_view.ItemsTopmostFirst()));
}

bool MapViewItems::SelectNext()
{
    return SelectAlone(
        m_view.PickNextItem(std::vector<CMapItem*>(m_view.m_items.begin(), m_view.m_items.end())));
}

bool MapViewItems::SelectAlone(CMapItem* item)
{
    if (!item)
        return false;
    m_view.ClearSelection();
    m_view.ToggleSelection(item);
    m_view.Invalidate();
    return true;
}

void MapViewItems::ClearOverlays()
{
    m_view.m_pCurrentOverlay = nullptr;
    if (m_view.m_overlays.empty())
        return;
    m_view.m_overlayHits.clear();
    for (Sheetline* overlay : m_view.m_overlays)
        delete overlay;
    m_view.m_overlays.clear();
    m_view.Invalidate();
}

bool MapViewItems::NextOverlay()
{
    if (!m_view.AreOverlaysShown() || m_view.m_overlays.empty())
        return false;
    auto it = std::find(m_view.m_overlays.begin(), m_view.m_overlays.end(), m_view.m_pCurrentOverlay);
    if (it == m_view.m_overlays.end() || ++it == m_view.m_overlays.end())
        it = m_view.m_overlays.begin();
    m_view.m_pCurrentOverlay = *it;
    m_view.Invalidate();
    return true;
}

bool MapViewItems::PreviousOverlay()
{
    if (!m_view.AreOverlaysShown() || m_view.m_overlays.empty())
        return false;
    auto it = std::find(m_view.m_overlays.begin(), m_view.m_overlays.end(), m_view.m_pCurrentOverlay);
    if (it == m_view.m_overlays.end() || it == m_view.m_overlays.begin())
        it = m_view.m_overlays.end();
    m_view.m_pCurrentOverlay = *--it;
    m_view.Invalidate();
    return true;
}

CMapItem* MapViewItems::PickItemAt(CPoint point)
{
    CMapItem* topmost = nullptr;
    for (CMapItem* item : m_view.ItemsTopmostFirst()) {
        if (!item->GetPhotoPath(nullptr) || !item->HitTest(m_view.m_pServer, point))
            continue;
        if (item->IsSelected())
            return item;
        if (!topmost)
            topmost = item;
    }
    return topmost;
}

CMapItem* MapViewItems::PickNextItem(const std::vector<CMapItem*>& items) const
{
    if (items.empty())
        return nullptr;
    size_t selected = 0, last = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->IsSelected()) {
            ++selected;
            last = i;
        }
    }
    if (selected == 0 || selected == items.size())
        return items.front();
    if (last + 1 < items.size())
        return items[last + 1];
    for (CMapItem* item : items) {
        if (!item->IsSelected())
            return item;
    }
    return items.front();
}

void MapViewItems::Detach(CMapItem* item)
{
    // A gesture or drawing that holds the item ends while the item still exists: an undo
    // during a drag or link must not leave the machine pointing at a freed item.
    const bool held = std::find(m_view.m_hits.begin(), m_view.m_hits.end(), item) != m_view.m_hits.end() ||
                      item == m_view.m_pLinkSource || item == m_view.m_pLinkTarget;
    if (m_view.m_bTracking && held)
        m_view.CancelTrack();
    if (item == m_view.m_pLinkSource || item == m_view.m_pLinkTarget) {
        m_view.m_pLinkSource = nullptr;
        m_view.m_pLinkTarget = nullptr;
        m_view.m_pLinkAnchor = nullptr;
    }
    if (item == m_view.m_pStencilItem) {
        if (m_view.m_bDrawing)
            m_view.EndStencil();
        m_view.m_pStencilItem = nullptr;
    }
    m_view.m_hits.erase(std::remove(m_view.m_hits.begin(), m_view.m_hits.end(), item), m_view.m_hits.end());
    m_view.m_selection.erase(item);
}
