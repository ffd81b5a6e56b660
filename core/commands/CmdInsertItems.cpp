/*
 * Holds private copies of the elements and moves them between m_holder and the container: Do moves
 * them in, Undo moves them out again. The constructors make the copies and fix position and count,
 * so later changes to the source have no effect. Do and Undo rely on the container having the same
 * elements before the position as when the command was made.
 */
#include "core/commands/CmdInsertItems.h"

#include <algorithm>

#include "core/services/UpdateCode.h"
#include "core/commands/MoveElements.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

namespace {

// Copies of the source's elements at the indices into the holder, an empty container of
// the source's kind.
template <class T>
void CopyChosen(SmartArray<T>* holder, const SmartArray<T>* source, const IndexSet& indices)
{
    if (holder && source)
        holder->CopyFrom(*source, indices, 0);
}

} // namespace

CmdInsertItems::CmdInsertItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                               const MetaItem& source, const IndexSet& indices, int position)
    : ViewCmd(name, view), m_container(container)
{
    // The holder takes the source's kind, not the container's, so each case below can copy between
    // lists of one type.
    m_holder.CreateEmpty(source);
    const MetaItem& holder = m_holder.GetItem();
    if (source.GetObject()) {
        switch (source.GetKind()) {
        case MetaItem::kWaypointList:
        case MetaItem::kRoute:
        case MetaItem::kTrackSegment:
            CopyChosen(&holder.GetPointList()->m_points, &source.GetPointList()->m_points, indices);
            break;
        case MetaItem::kRouteList:
            CopyChosen(holder.GetRouteList(), source.GetRouteList(), indices);
            break;
        case MetaItem::kTrackList:
            CopyChosen(holder.GetTrackList(), source.GetTrackList(), indices);
            break;
        case MetaItem::kTrack:
            CopyChosen(&holder.GetTrack()->m_segments, &source.GetTrack()->m_segments, indices);
            break;
        default:
            break;
        }
    }
    // A negative element count is treated as 0, which keeps the ranges built from m_count valid.
    m_count = std::max(0, GetElementCount(holder));
    SetPosition(position);
}

CmdInsertItems::CmdInsertItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                               const MetaItem& source, int position)
    : ViewCmd(name, view), m_container(container), m_holder(source)
{
    m_count = std::max(0, GetElementCount(m_holder.GetItem()));
    SetPosition(position);
}

void CmdInsertItems::SetPosition(int position)
{
    const int count = std::max(0, GetElementCount(m_container));
    // With 5 elements in the container, positions -1 and 9 both become 5, which appends, while 2
    // stays 2.
    m_position = position < 0 || position > count ? count : position;
}

bool CmdInsertItems::Do()
{
    // The range excludes its end: with m_count 3 the holder's elements 0, 1 and 2 move, and at
    // position 5 they land on 5, 6 and 7.
    const IndexSet moved(0, m_count);
    if (!MoveElements(m_container, m_holder.GetItem(), moved, m_position))
        return Finish(false, kDone);
    Announce(UpdateCode::Inserted, m_container, IndexSet(m_position, m_position + m_count));
    SetModified();
    return Finish(true, kDone);
}

bool CmdInsertItems::Undo()
{
    const IndexSet inserted(m_position, m_position + m_count);
    // Checked before the announcement, so views don't hear of a removal that can't take place.
    if (!HoldsIndices(m_container, inserted) || m_holder.GetItem().GetKind() != m_container.GetKind())
        return Finish(false, kUndone);
    Announce(UpdateCode::Removing, m_container, inserted);
    const bool ok = MoveElements(m_holder.GetItem(), m_container, inserted, 0);
    if (ok)
        Announce(UpdateCode::Removed, m_container, inserted);
    SetModified();
    return Finish(ok, kUndone);
}
