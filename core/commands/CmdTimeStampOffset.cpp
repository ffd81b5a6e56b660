/*
 * Supplies the new times for a shift by a fixed offset; the base class reads the old times, stores
 * both series and writes them back. In a point list the indices name points directly, while in a
 * track they name segments, which are first turned into ranges of the joined series.
 */
#include "core/commands/CmdTimeStampOffset.h"

#include "core/commands/MoveElements.h"
#include "model/items/NoValue.h"

namespace {

bool Shift(int64_t& time, int64_t offset)
{
    // On overflow the builtin still stores the wrapped value; this is harmless because the base
    // discards the whole series after a failure.
    return time == kNoTime || !__builtin_add_overflow(time, offset, &time);
}

} // namespace

CmdTimeStampOffset::CmdTimeStampOffset(const std::wstring& name, IDocView* view, const MetaItem& item,
                                       const IndexSet& indices, int64_t offset)
    : PointTimesCmd(name, view, item, indices), m_offset(offset)
{
    if (offset == 0)
        m_kind = kNothingToDo;
}

bool CmdTimeStampOffset::ComputeTimes(std::vector<int64_t>& times)
{
    if (!HoldsIndices(m_item, m_indices))
        return false;
    if (m_item.GetPointList()) {
        for (int32_t i : m_indices) {
            if (!Shift(times[static_cast<size_t>(i)], m_offset))
                return false;
        }
        return true;
    }
    // A track: the points of the chosen segments, found by where each segment starts.
    const std::vector<SmartArray<Waypoint>*> segments = Lists();
    // For segments of 3, 2 and 4 points, index 1 shifts times 3 and 4.
    size_t start = 0;
    for (size_t s = 0; s < segments.size(); ++s) {
        const size_t count = segments[s]->GetCount();
        if (m_indices.Contains(static_cast<int32_t>(s))) {
            for (size_t k = start; k < start + count; ++k) {
                if (!Shift(times[k], m_offset))
                    return false;
            }
        }
        start += count;
    }
    return true;
}
