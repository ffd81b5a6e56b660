/*
 * Looks up elevations on the first Do and stores them in a full copy of the item, which the
 * inherited Apply then writes to the real one. A second copy keeps the values from before. The
 * provider works on copies only, so a cancelled lookup leaves the item untouched.
 */
#include "core/commands/CmdObtainElevation.h"

#include <memory>

#include "core/commands/MoveElements.h"
#include "core/services/IElevationProvider.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

CmdObtainElevation::CmdObtainElevation(const std::wstring& name, IDocView* view, IElevationProvider* provider,
                                       const MetaItem& item, const IndexSet& indices)
    : CmdClearElevation(name, view, item, indices), m_provider(provider)
{
}

bool CmdObtainElevation::Query()
{
    if (!m_provider || !HoldsIndices(m_item, m_indices))
        return false;
    // Both are copies of the whole item, because Apply matches points by place and needs the same
    // shape.
    m_oldValues.CopyFrom(m_item);
    m_newValues.CopyFrom(m_item);
    const MetaItem& values = m_newValues.GetItem();
    // A point list can be asked about directly, as m_indices then name its points. For a track
    // they name segments.
    if (Wpts* points = values.GetPointList())
        return m_provider->QueryElevations(*points, m_indices, false);
    Track* track = values.GetTrack();
    if (!track)
        return false;
    // The points of the chosen segments as one list, positions only, and the answers back
    // in the same order.
    Wpts asked;
    for (int32_t s : m_indices) {
        const SmartArray<Waypoint>& points = track->m_segments.GetAt(static_cast<size_t>(s))->m_points;
        for (unsigned i = 0; i < points.GetCount(); ++i) {
            auto p = std::make_unique<Waypoint>();
            p->m_lat = points.GetAt(i)->m_lat;
            p->m_lon = points.GetAt(i)->m_lon;
            asked.m_points.Add(std::move(p));
        }
    }
    if (!m_provider->QueryElevations(asked, IndexSet(0, static_cast<int32_t>(asked.m_points.GetCount())),
                                     false))
        return false;
    // Runs on across segments: with 3 and 2 points, answers 0 to 2 go to the first and 3 and 4 to
    // the second. Both loops must visit the points in the same order.
    unsigned next = 0;
    for (int32_t s : m_indices) {
        SmartArray<Waypoint>& points = track->m_segments.GetAt(static_cast<size_t>(s))->m_points;
        for (unsigned i = 0; i < points.GetCount(); ++i)
            points.GetAt(i)->m_ele = asked.m_points.GetAt(next++)->m_ele;
    }
    return true;
}

bool CmdObtainElevation::Do()
{
    // A repeated Do applies the stored values without asking the provider again.
    if (m_state == kNew && !Query()) {
        m_oldValues.FreeOwned();
        m_newValues.FreeOwned();
        return Finish(false, kDone);
    }
    return Finish(Apply(m_newValues), kDone);
}
