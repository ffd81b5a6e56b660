/*
 * Flattens the times of an item's points into one series, lets the derived command change a copy
 * of it, and writes either series back in the same order. Reading and writing both walk the lists
 * in the order Lists gives, which is what ties the k-th time to its point.
 */
#include "core/commands/PointTimesCmd.h"

#include "core/services/UpdateCode.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

namespace {

bool HoldsPoints(const MetaItem& item)
{
    return item.GetObject() && (item.GetPointList() || item.GetTrack());
}

} // namespace

std::vector<SmartArray<Waypoint>*> PointTimesCmd::Lists() const
{
    std::vector<SmartArray<Waypoint>*> lists;
    if (!m_item.GetObject())
        return lists;
    if (Wpts* points = m_item.GetPointList()) {
        lists.push_back(&points->m_points);
    } else if (Track* track = m_item.GetTrack()) {
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s)
            lists.push_back(&track->m_segments.GetAt(s)->m_points);
    }
    return lists;
}

std::vector<unsigned> PointTimesCmd::Shape() const
{
    std::vector<unsigned> shape;
    // Counts are kept per list, so segments of 3 and 2 points differ from segments of 2 and 3,
    // though the total is 5 in both.
    for (const SmartArray<Waypoint>* points : Lists())
        shape.push_back(points->GetCount());
    return shape;
}

bool PointTimesCmd::Do()
{
    if (m_state == kFailed)
        return false;
    if (m_state == kNew) {
        if (!HoldsPoints(m_item))
            return Finish(false, kDone);
        m_shape = Shape();
        for (const SmartArray<Waypoint>* points : Lists()) {
            for (unsigned i = 0; i < points->GetCount(); ++i)
                m_oldTimes.push_back(points->GetAt(i)->m_time);
        }
        // The derived command edits this copy in place, so the old series stays intact for Undo.
        m_newTimes = m_oldTimes;
        if (!ComputeTimes(m_newTimes)) {
            m_oldTimes.clear();
            m_newTimes.clear();
            return Finish(false, kDone);
        }
    }
    return Finish(Apply(m_newTimes), kDone);
}

bool PointTimesCmd::Undo()
{
    return Finish(Apply(m_oldTimes), kUndone);
}

bool PointTimesCmd::Apply(const std::vector<int64_t>& times)
{
    // The times carry no reference to their points, so they fit only while each list has its
    // earlier count.
    if (!HoldsPoints(m_item) || Shape() != m_shape)
        return false;
    size_t k = 0;
    for (SmartArray<Waypoint>* points : Lists()) {
        for (unsigned i = 0; i < points->GetCount(); ++i)
            points->GetAt(i)->m_time = times[k++];
    }
    Announce(UpdateCode::Changed, m_item, m_indices);
    SetModified();
    return true;
}
