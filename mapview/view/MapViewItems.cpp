/*
 * Holds the items from bottom to top, the set of selected ones, and the sheet outlines with a
 * current one. Selection is kept twice, in the set and as a flag in each item, and ClearSelection
 * and ToggleSelection change both together. The picking methods change the selection through the
 * view rather than directly, then ask for a redraw. Items and outlines are raw pointers deleted
 * here, so a pointer leaves the selection, or stops being the current outline, before its object
 * is deleted.
 */
#include "mapview/view/MapViewItems.h"

#include <algorithm>
#include <unordered_set>

#include "mapview/items/CMapItem.h"

std::vector<CMapItem*> MapViewItems::TopmostFirst() const
{
    return std::vector<CMapItem*>(m_items.rbegin(), m_items.rend());
}

// Walks the list and not the set, because the set is sorted by pointer value.
std::list<CMapItem*> MapViewItems::SelectedInOrder() const
{
    std::list<CMapItem*> out;
    for (CMapItem* item : m_items) {
        if (m_selection.count(item))
            out.push_back(item);
    }
    return out;
}

bool MapViewItems::Contains(const CMapItem* item) const
{
    return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

std::vector<CMapItem*> MapViewItems::Missing(const std::list<CMapItem*>& items) const
{
    const std::unordered_set<CMapItem*> kept(items.begin(), items.end());
    std::vector<CMapItem*> gone;
    for (CMapItem* item : m_items) {
        if (!kept.count(item))
            gone.push_back(item);
    }
    return gone;
}

// Refuses null and an item already in the list; a second entry would stay behind as a dangling
// pointer once the item was removed and deleted. An unknown `before` appends, just like null.
bool MapViewItems::InsertItem(CMapItem* item, CMapItem* before)
{
    if (!item || Contains(item))
        return false;
    auto at = before ? std::find(m_items.begin(), m_items.end(), before) : m_items.end();
    m_items.insert(at, item);
    return true;
}

void MapViewItems::RemoveAllItems()
{
    m_selection.clear();
    std::list<CMapItem*> items;
    // The member list is emptied before the first delete, so it does not hold deleted items while
    // the loop runs.
    items.swap(m_items);
    for (CMapItem* item : items)
        delete item;
}

// With `destroy` false the item is only taken out, and deleting it falls to the caller.
bool MapViewItems::RemoveItem(CMapItem* item, bool destroy)
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return false;
    m_selection.erase(item);
    m_items.erase(it);
    if (destroy)
        delete item;
    return true;
}

// Items in both lists survive and stay selected; the others are deleted once the new list is in
// place. Replacing A, B, C by C, A, D deletes only B.
void MapViewItems::ReplaceItems(std::list<CMapItem*> items)
{
    const std::vector<CMapItem*> gone = Missing(items);
    for (CMapItem* item : gone)
        m_selection.erase(item);
    m_items = std::move(items);
    for (CMapItem* item : gone)
        delete item;
}

void MapViewItems::ClearSelection()
{
    for (CMapItem* item : m_selection)
        item->SetSelected(false);
    m_selection.clear();
}

// Returns whether the item was selected before the call, so true means it has just been
// deselected.
bool MapViewItems::ToggleSelection(CMapItem* item)
{
    if (!item)
        return false;
    if (m_selection.count(item)) {
        item->SetSelected(false);
        m_selection.erase(item);
        return true;
    }
    item->SetSelected(true);
    m_selection.insert(item);
    return false;
}

bool MapViewItems::SelectAt(CPoint point)
{
    for (CMapItem* item : TopmostFirst()) {
        if (!item->HitTest(m_view.GetServer(), point))
            continue;
        // Clearing first matters: toggling a hit item that was already selected would deselect it.
        // A point that hits nothing leaves the selection as it was.
        if (!m_selection.empty())
            m_view.ClearSelection();
        m_view.ToggleSelection(item);
        m_view.Invalidate();
        return true;
    }
    return false;
}

// Hands over the list reversed, so the same search that steps forward in SelectNext steps backward
// here.
bool MapViewItems::SelectPrevious()
{
    return SelectAlone(m_view.PickNextItem(TopmostFirst()));
}

bool MapViewItems::SelectNext()
{
    return SelectAlone(m_view.PickNextItem(std::vector<CMapItem*>(m_items.begin(), m_items.end())));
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

void MapViewItems::ShowOverlays(bool show)
{
    if (show == m_bOverlaysShown)
        return;
    m_bOverlaysShown = show;
    m_pCurrentOverlay = nullptr;
    m_view.Invalidate();
}

// The outlines that GetMapList puts into the list are owned here and deleted by ClearOverlays. A
// null server leaves the list empty.
void MapViewItems::LoadOverlays(IMapServer* server)
{
    ClearOverlays();
    if (server)
        server->GetMapList(m_overlays);
}

void MapViewItems::ClearOverlays()
{
    m_pCurrentOverlay = nullptr;
    if (m_overlays.empty())
        return;
    for (Sheetline* overlay : m_overlays)
        delete overlay;
    m_overlays.clear();
    m_view.Invalidate();
}

bool MapViewItems::NextOverlay()
{
    if (!m_view.AreOverlaysShown() || m_overlays.empty())
        return false;
    auto it = std::find(m_overlays.begin(), m_overlays.end(), m_pCurrentOverlay);
    // With no current outline the search ends at end(), so stepping starts at the first one; after
    // the last it wraps to the first.
    if (it == m_overlays.end() || ++it == m_overlays.end())
        it = m_overlays.begin();
    m_pCurrentOverlay = *it;
    m_view.Invalidate();
    return true;
}

bool MapViewItems::PreviousOverlay()
{
    if (!m_view.AreOverlaysShown() || m_overlays.empty())
        return false;
    auto it = std::find(m_overlays.begin(), m_overlays.end(), m_pCurrentOverlay);
    // No current outline, or the first one, moves to end(), and the decrement below then gives the
    // last. The check for an empty list makes that decrement valid.
    if (it == m_overlays.end() || it == m_overlays.begin())
        it = m_overlays.end();
    m_pCurrentOverlay = *--it;
    m_view.Invalidate();
    return true;
}

// Considers only items for which GetPhotoPath succeeds. A selected item under the point wins even
// when another lies above it; otherwise the topmost hit is returned.
CMapItem* MapViewItems::PickItemAt(CPoint point)
{
    CMapItem* topmost = nullptr;
    for (CMapItem* item : TopmostFirst()) {
        if (!item->GetPhotoPath(nullptr) || !item->HitTest(m_view.GetServer(), point))
            continue;
        if (item->IsSelected())
            return item;
        if (!topmost)
            topmost = item;
    }
    return topmost;
}

// Takes the item after the last selected one. When that one ends the list, the first unselected
// item follows: with B and D selected in A, B, C, D the result is A. With none or all selected it
// is the first item.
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
