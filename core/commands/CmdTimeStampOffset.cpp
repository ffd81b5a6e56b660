#include "core/commands/CmdTimeStampOffset.h"

#include "core/commands/MoveElements.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

namespace {

bool Shift(Waypoint& p, int64_t offset)
{
    return !p.HasTime() || !__builtin_add_overflow(p.m_time, offset, &p.m_time);
}

} // namespace

CmdTimeStampOffset::CmdTimeStampOffset(const std::wstring& name, IDocView* view, const MetaItem& item,
                                       const IndexSet& indices, int64_t offset)
    : PointTimesCmd(name, view, item, indices), m_offset(offset)
{
    if (offset == 0)
        m_kind = kNothingToDo;
}

bool CmdTimeStampOffset::ComputeTimes(const MetaItem& copy)
{
    if (!HoldsIndices(copy, m_indices))
        return false;
    if (Wpts* points = copy.GetPointList()) {
        for (int32_t i : m_indices) {
            if (!Shift(*points->m_points.GetAt(static_cast<size_t>(i)), m_offset))
                return false;
        }
    } else if (Track* track = copy.GetTrack()) {
        for (int32_t s : m_indices) {
            SmartArray<Waypoint>& segment = track->m_segments.GetAt(static_cast<size_t>(s))->m_points;
            for (unsigned i = 0; i < segment.GetCount(); ++i) {
                if (!Shift(*segment.GetAt(i), m_offset))
                    return false;
            }
        }
    }
    return true;
}
