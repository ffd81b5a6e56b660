/*
 * An undoable command that removes the elevations of chosen points, or of whole segments when the
 * item is a track. The first Do takes two copies of the item and clears the chosen values in one
 * of them; Do and Undo then both go through Apply, which writes the elevations of one copy into
 * the live item. A repeated Do reuses the copies.
 */
#include "core/commands/CmdClearElevation.h"

#include "core/services/UpdateCode.h"
#include "core/commands/MoveElements.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

namespace {

bool SameShape(const SmartArray<Waypoint>& a, const SmartArray<Waypoint>& b)
{
    return a.GetCount() == b.GetCount();
}

void CopyElevations(SmartArray<Waypoint>& to, const SmartArray<Waypoint>& from)
{
    for (unsigned i = 0; i < to.GetCount(); ++i)
        to.GetAt(i)->m_ele = from.GetAt(i)->m_ele;
}

} // namespace

CmdClearElevation::CmdClearElevation(const std::wstring& name, IDocView* view, const MetaItem& item,
                                     const IndexSet& indices)
    : ViewCmd(name, view), m_item(item), m_indices(indices)
{
}

bool CmdClearElevation::Do()
{
    // Only the first run builds the copies; a redo must not take them again from the item.
    if (m_state == kNew) {
        // The indices are checked first because the loops below use them without a test.
        if (!HoldsIndices(m_item, m_indices))
            return Finish(false, kDone);
        m_oldValues.CopyFrom(m_item);
        m_newValues.CopyFrom(m_item);
        const MetaItem& values = m_newValues.GetItem();
        if (Wpts* points = values.GetPointList()) {
            for (int32_t i : m_indices)
                points->m_points.GetAt(static_cast<size_t>(i))->m_ele = kNoValue;
        } else if (Track* track = values.GetTrack()) {
            // For a track the indices name segments, not points, and every point of a chosen
            // segment is cleared.
            for (int32_t s : m_indices) {
                SmartArray<Waypoint>& segment = track->m_segments.GetAt(static_cast<size_t>(s))->m_points;
                for (unsigned i = 0; i < segment.GetCount(); ++i)
                    segment.GetAt(i)->m_ele = kNoValue;
            }
        }
    }
    return Finish(Apply(m_newValues), kDone);
}

bool CmdClearElevation::Undo()
{
    return Finish(Apply(m_oldValues), kUndone);
}

bool CmdClearElevation::Apply(const MetaItemCopy& values)
{
    const MetaItem& copy = values.GetItem();
    // With equal kinds the copy has the same sort of list as the item, which the dereferences
    // below rely on.
    if (copy.GetKind() != m_item.GetKind() || !m_item.GetObject() || !copy.GetObject())
        return false;
    if (Wpts* points = m_item.GetPointList()) {
        const Wpts& from = *copy.GetPointList();
        if (!SameShape(points->m_points, from.m_points))
            return false;
        CopyElevations(points->m_points, from.m_points);
    } else if (Track* track = m_item.GetTrack()) {
        const Track& from = *copy.GetTrack();
        if (track->m_segments.GetCount() != from.m_segments.GetCount())
            return false;
        // All segments are compared before the first is written, so a mismatch in a later one
        // cannot leave the track half changed.
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s) {
            if (!SameShape(track->m_segments.GetAt(s)->m_points, from.m_segments.GetAt(s)->m_points))
                return false;
        }
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s)
            CopyElevations(track->m_segments.GetAt(s)->m_points, from.m_segments.GetAt(s)->m_points);
    } else {
        return false;
    }
    Announce(UpdateCode::Changed, m_item, m_indices);
    SetModified();
    return true;
}
