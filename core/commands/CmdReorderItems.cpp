/*
 * Rearranges the element pointers of a waypoint, route or track list. The constructor checks the
 * permutation, Permute picks the array by the item's kind, and Reorder applies the permutation
 * forwards for Do and inversely for Undo. Reorder uses the indices unchecked, so it relies on the
 * constructor having turned down anything that is no permutation.
 */
#include "core/commands/CmdReorderItems.h"

#include "core/services/UpdateCode.h"
#include "model/items/ProjectData.h"

namespace {

// Reorders without copying: the element pointers are taken out in their new order and put
// back. With `inverse` the element at permutation[k] becomes the one now at k.
template <class T> bool Reorder(SmartArray<T>& array, const std::vector<uint32_t>& permutation, bool inverse)
{
    const size_t count = array.GetCount();
    // The list may have changed length since construction; refusing here keeps the indices inside
    // the array.
    if (permutation.size() != count)
        return false;
    std::vector<T*> order(count);
    for (size_t k = 0; k < count; ++k) {
        // With permutation {2, 0, 1}, A B C becomes C A B. The inverse puts C at 2, A at 0 and B
        // at 1, which gives A B C again.
        if (inverse)
            order[permutation[k]] = array.GetAt(k);
        else
            order[k] = array.GetAt(permutation[k]);
    }
    // The pointers must leave the array before they go back in, or it would hold each element
    // twice.
    array.DetachAt(IndexSet(0, static_cast<int32_t>(count)));
    array.InsertAt(order.data(), static_cast<int>(count), 0);
    return true;
}

bool IsPermutation(const std::vector<uint32_t>& permutation)
{
    std::vector<bool> seen(permutation.size(), false);
    // n indices that are all below n and all different must cover 0 .. n-1, so no separate check
    // for gaps is needed.
    for (uint32_t index : permutation) {
        if (index >= permutation.size() || seen[index])
            return false;
        seen[index] = true;
    }
    return true;
}

bool IsIdentity(const std::vector<uint32_t>& permutation)
{
    for (size_t k = 0; k < permutation.size(); ++k) {
        if (permutation[k] != k)
            return false;
    }
    return true;
}

} // namespace

CmdReorderItems::CmdReorderItems(const std::wstring& name, IDocView* view, const MetaItem& item,
                                 std::vector<uint32_t> permutation)
    : ViewCmd(name, view), m_item(item), m_permutation(std::move(permutation))
{
    // Following the cycles of a vector that is no permutation would loop or lose elements.
    if (m_permutation.empty() || m_permutation.size() != item.GetCount() || !IsPermutation(m_permutation) ||
        IsIdentity(m_permutation))
        m_kind = kNothingToDo;
}

bool CmdReorderItems::Permute(bool inverse)
{
    if (!m_item.GetObject() || m_kind == kNothingToDo)
        return false;
    bool ok = false;
    switch (m_item.GetKind()) {
    case MetaItem::kWaypointList:
        ok = Reorder(m_item.GetWaypointList()->m_points, m_permutation, inverse);
        break;
    case MetaItem::kRouteList:
        ok = Reorder(*m_item.GetRouteList(), m_permutation, inverse);
        break;
    case MetaItem::kTrackList:
        ok = Reorder(*m_item.GetTrackList(), m_permutation, inverse);
        break;
    default:
        break;
    }
    if (!ok)
        return false;
    Announce(UpdateCode::Reordered, m_item);
    SetModified();
    return true;
}
