/*
 * Swaps the chosen items for one merged item by moving whole objects between the container and two
 * holders. Do parks the originals in m_parked, builds the merged item from copies on the first run
 * and puts it at the first index. Undo takes it back into m_merged and returns the originals to
 * their old places. The merged item is thus built once and reused by each later Do.
 */
#include "core/commands/CmdMergeItems.h"

#include <memory>

#include "core/services/UpdateCode.h"
#include "core/commands/MoveElements.h"
#include "model/items/Route.h"
#include "model/items/Track.h"

namespace {

// A copy of the first parked item (its properties and elements) with copies of the
// elements of every further one appended: points for routes and segments, segments
// (boundaries kept) for tracks. The parked items stay as they are.
template <class T, class Elements>
void Merge(SmartArray<T>& merged, const SmartArray<T>& parked, Elements elements)
{
    // `elements` is a pointer to member that picks the array to join. Copies are needed because
    // Undo hands the parked items back. Items with 3, 2 and 4 points give one with 9, in that
    // order. The list must hold at least one item.
    auto item = std::make_unique<T>(*parked.GetAt(0));
    for (unsigned i = 1; i < parked.GetCount(); ++i)
        ((*item).*elements).CopyAllFrom((*parked.GetAt(i)).*elements, -1);
    merged.Add(std::move(item));
}

} // namespace

CmdMergeItems::CmdMergeItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                             const IndexSet& indices)
    : ViewCmd(name, view), m_container(container), m_indices(indices)
{
    if (indices.GetCount() < 2) {
        m_kind = kNothingToDo;
        return;
    }
    const int kind = container.GetKind();
    if (kind == MetaItem::kRouteList || kind == MetaItem::kTrackList || kind == MetaItem::kTrack) {
        // For a container of another kind the holders stay unmade, which Do detects by comparing
        // kinds.
        m_parked.CreateEmpty(container);
        m_merged.CreateEmpty(container);
    }
}

void CmdMergeItems::BuildMerged()
{
    const MetaItem& parked = m_parked.GetItem();
    const MetaItem& merged = m_merged.GetItem();
    switch (parked.GetKind()) {
    case MetaItem::kRouteList:
        Merge(*merged.GetRouteList(), *parked.GetRouteList(), &Route::m_points);
        break;
    case MetaItem::kTrackList:
        Merge(*merged.GetTrackList(), *parked.GetTrackList(), &Track::m_segments);
        break;
    case MetaItem::kTrack:
        Merge(merged.GetTrack()->m_segments, parked.GetTrack()->m_segments, &TrkSeg::m_points);
        break;
    default:
        break;
    }
    m_built = true;
}

bool CmdMergeItems::Do()
{
    // The holders exist only for containers that can merge.
    if (m_parked.GetItem().GetKind() != m_container.GetKind() || !HoldsIndices(m_container, m_indices))
        return Finish(false, kDone);
    Announce(UpdateCode::Removing, m_container, m_indices);
    bool ok = MoveElements(m_parked.GetItem(), m_container, m_indices, 0);
    Announce(UpdateCode::Removed, m_container, m_indices);
    if (ok) {
        // After an Undo the merged item is back in m_merged; building again would add a second
        // one.
        if (!m_built)
            BuildMerged();
        // Removing the chosen items doesn't shift what stands before the first of them, so its
        // index is still the right place. With indices 1 and 3 of six items, four remain, and the
        // merged item becomes number 1 of five.
        const int first = m_indices.First();
        ok = MoveElements(m_container, m_merged.GetItem(), IndexSet(0), first);
        if (ok)
            Announce(UpdateCode::Inserted, m_container, IndexSet(first));
    }
    SetModified();
    return Finish(ok, kDone);
}

bool CmdMergeItems::Undo()
{
    const IndexSet first(m_indices.First());
    if (!HoldsIndices(m_container, first))
        return Finish(false, kUndone);
    Announce(UpdateCode::Removing, m_container, first);
    // The merged item has to leave first, because m_indices count places in the list without it.
    // In the example above, five items become four, then six again with the originals at 1 and 3.
    bool ok = MoveElements(m_merged.GetItem(), m_container, first, 0);
    Announce(UpdateCode::Removed, m_container, first);
    ok = ok && ReturnElements(m_container, m_parked.GetItem(), m_indices);
    Announce(UpdateCode::Inserted, m_container, m_indices);
    SetModified();
    return Finish(ok, kUndone);
}
