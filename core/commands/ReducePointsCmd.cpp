/*
 * Replaces all points of a route or track by copies of those the derived command keeps. The first
 * Do builds the reduced content in a detached item; the originals then move to a parking item, and
 * Undo runs the same exchange with the two roles swapped. A redo reuses the stored result without
 * computing it again.
 */
#include "core/commands/ReducePointsCmd.h"

#include <memory>

#include "core/services/UpdateCode.h"
#include "core/commands/MoveElements.h"
#include "model/items/Route.h"
#include "model/items/Track.h"

ReducePointsCmd::ReducePointsCmd(const std::wstring& name, IDocView* view, const MetaItem& item)
    : ViewCmd(name, view), m_item(item)
{
    if (IsRouteOrTrack()) {
        m_pointCount = item.CountPoints();
        m_parking.CreateEmpty(item);
    }
}

bool ReducePointsCmd::IsRouteOrTrack() const
{
    return m_item.GetObject() &&
           (m_item.GetKind() == MetaItem::kRoute || m_item.GetKind() == MetaItem::kTrack);
}

// Positions in this joined sequence are the indices ComputeKept returns, regardless of segment
// borders.
std::vector<const Waypoint*> ReducePointsCmd::SequenceOf(const MetaItem& item)
{
    std::vector<const Waypoint*> points;
    auto append = [&points](const SmartArray<Waypoint>& list) {
        for (unsigned i = 0; i < list.GetCount(); ++i)
            points.push_back(list.GetAt(i));
    };
    if (const Route* route = item.GetRoute()) {
        points.reserve(route->m_points.GetCount());
        append(route->m_points);
    } else if (const Track* track = item.GetTrack()) {
        points.reserve(track->CountPoints());
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s)
            append(track->m_segments.GetAt(s)->m_points);
    }
    return points;
}

bool ReducePointsCmd::Do()
{
    if (m_state == kNew) {
        const std::vector<const Waypoint*> points = SequenceOf(m_item);
        // ComputeKept is not called without points, so an implementation may read the first one
        // unchecked.
        const std::vector<unsigned> kept = points.empty() ? std::vector<unsigned>() : ComputeKept(points);
        if (kept.size() == points.size()) {
            m_kind = kNothingToDo;
            return Finish(true, kDone);
        }
        m_result.CreateEmpty(m_item);
        SmartArray<Waypoint>* copies = nullptr;
        // A track's result has a single segment: from segments of 3 and 2 points with 0, 2 and 4
        // kept, it gets three points, the last from the second segment.
        if (Route* route = m_result.GetItem().GetRoute()) {
            copies = &route->m_points;
        } else if (Track* track = m_result.GetItem().GetTrack()) {
            copies = &track->m_segments.Add(std::make_unique<TrkSeg>())->m_points;
        }
        if (!copies)
            return Finish(false, kDone);
        for (unsigned index : kept)
            copies->Add(std::make_unique<Waypoint>(*points[index]));
    }
    return Finish(Exchange(m_parking.GetItem(), m_result.GetItem()), kDone);
}

bool ReducePointsCmd::Undo()
{
    return Finish(Exchange(m_result.GetItem(), m_parking.GetItem()), kUndone);
}

bool ReducePointsCmd::Exchange(const MetaItem& park, const MetaItem& from)
{
    // Both counts are taken before anything moves, because the moves change them. For a track they
    // count segments, not points.
    const int own = GetElementCount(m_item);
    const int incoming = GetElementCount(from);
    if (own < 0 || incoming < 0 || park.GetKind() != m_item.GetKind())
        return false;
    const IndexSet children(0, own);
    // Announced while the children are still in place; the counterpart follows once they have been
    // moved.
    Announce(UpdateCode::Removing, m_item, children);
    const bool parked = MoveElements(park, m_item, children, 0);
    Announce(UpdateCode::Removed, m_item, children);
    if (!parked) {
        SetModified();
        return false;
    }
    const IndexSet added(0, incoming);
    const bool moved = MoveElements(m_item, from, added, 0);
    if (moved)
        Announce(UpdateCode::Inserted, m_item, added);
    SetModified();
    return moved;
}
