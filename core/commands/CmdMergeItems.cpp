#include "core/commands/CmdMergeItems.h"

#include <memory>

#include "core/UpdateCodes.h"
#include "core/commands/MoveElements.h"
#include "model/items/Route.h"
#include "model/items/Track.h"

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
        m_parked.CreateEmpty(container);
        m_merged.CreateEmpty(container);
    }
}

void CmdMergeItems::BuildMerged()
{
    const MetaItem& parked = m_parked.GetItem();
    const MetaItem& merged = m_merged.GetItem();
    switch (parked.GetKind()) {
    case MetaItem::kRouteList: {
        const SmartArray<Route>& routes = *parked.GetRouteList();
        auto route = std::make_unique<Route>(*routes.GetAt(0));
        for (unsigned i = 1; i < routes.GetCount(); ++i)
            route->m_points.CopyAllFrom(routes.GetAt(i)->m_points, -1);
        merged.GetRouteList()->Add(std::move(route));
        break;
    }
    case MetaItem::kTrackList: {
        const SmartArray<Track>& tracks = *parked.GetTrackList();
        auto track = std::make_unique<Track>(*tracks.GetAt(0));
        for (unsigned i = 1; i < tracks.GetCount(); ++i)
            track->m_segments.CopyAllFrom(tracks.GetAt(i)->m_segments, -1);
        merged.GetTrackList()->Add(std::move(track));
        break;
    }
    case MetaItem::kTrack: {
        const SmartArray<TrkSeg>& segments = parked.GetTrack()->m_segments;
        auto segment = std::make_unique<TrkSeg>(*segments.GetAt(0));
        for (unsigned i = 1; i < segments.GetCount(); ++i)
            segment->m_points.CopyAllFrom(segments.GetAt(i)->m_points, -1);
        merged.GetTrack()->m_segments.Add(std::move(segment));
        break;
    }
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
    Announce(kUpdateRemoving, m_container, m_indices);
    bool ok = MoveElements(m_parked.GetItem(), m_container, m_indices, 0);
    Announce(kUpdateRemoved, m_container, m_indices);
    if (ok) {
        if (!m_built)
            BuildMerged();
        const int first = m_indices.First();
        ok = MoveElements(m_container, m_merged.GetItem(), IndexSet(0), first);
        if (ok)
            Announce(kUpdateInserted, m_container, IndexSet(first));
    }
    SetModified();
    return Finish(ok, kDone);
}

bool CmdMergeItems::Undo()
{
    const IndexSet first(m_indices.First());
    if (!HoldsIndices(m_container, first))
        return Finish(false, kUndone);
    Announce(kUpdateRemoving, m_container, first);
    bool ok = MoveElements(m_merged.GetItem(), m_container, first, 0);
    Announce(kUpdateRemoved, m_container, first);
    ok = ok && ReturnElements(m_container, m_parked.GetItem(), m_indices);
    Announce(kUpdateInserted, m_container, m_indices);
    SetModified();
    return Finish(ok, kUndone);
}
