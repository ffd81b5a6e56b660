#include "core/commands/PointTimesCmd.h"

#include "core/UpdateCodes.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

namespace {

bool HoldsPoints(const MetaItem& item)
{
    return item.GetObject() && (item.GetPointList() || item.GetTrack());
}

void CopyTimes(SmartArray<Waypoint>& to, const SmartArray<Waypoint>& from)
{
    for (unsigned i = 0; i < to.GetCount(); ++i)
        to.GetAt(i)->m_time = from.GetAt(i)->m_time;
}

} // namespace

bool PointTimesCmd::Do()
{
    if (m_state == kFailed)
        return false;
    if (m_state == kNew) {
        if (!HoldsPoints(m_item))
            return Finish(false, kDone);
        m_oldValues.CopyFrom(m_item);
        m_newValues.CopyFrom(m_item);
        if (!ComputeTimes(m_newValues.GetItem())) {
            m_oldValues.FreeOwned();
            m_newValues.FreeOwned();
            return Finish(false, kDone);
        }
    }
    return Finish(Apply(m_newValues), kDone);
}

bool PointTimesCmd::Undo()
{
    return Finish(Apply(m_oldValues), kUndone);
}

bool PointTimesCmd::Apply(const MetaItemCopy& values)
{
    const MetaItem& copy = values.GetItem();
    if (copy.GetKind() != m_item.GetKind() || !HoldsPoints(m_item) || !copy.GetObject())
        return false;
    if (Wpts* points = m_item.GetPointList()) {
        const Wpts& from = *copy.GetPointList();
        if (points->m_points.GetCount() != from.m_points.GetCount())
            return false;
        CopyTimes(points->m_points, from.m_points);
    } else {
        Track& track = *m_item.GetTrack();
        const Track& from = *copy.GetTrack();
        const unsigned segments = track.m_segments.GetCount();
        if (segments != from.m_segments.GetCount())
            return false;
        for (unsigned s = 0; s < segments; ++s) {
            if (track.m_segments.GetAt(s)->m_points.GetCount() !=
                from.m_segments.GetAt(s)->m_points.GetCount())
                return false;
        }
        for (unsigned s = 0; s < segments; ++s)
            CopyTimes(track.m_segments.GetAt(s)->m_points, from.m_segments.GetAt(s)->m_points);
    }
    Announce(kUpdateChanged, m_item, m_indices);
    SetModified();
    return true;
}
