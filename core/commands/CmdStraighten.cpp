#include "core/commands/CmdStraighten.h"

#include <cmath>
#include <cstdint>

#include "model/items/Waypoint.h"

namespace {

constexpr uint32_t kNone = UINT32_MAX;

struct StraightenNode {
    const Waypoint* point;
    uint32_t next;
    uint32_t previous;
};

} // namespace

CmdStraighten::CmdStraighten(const std::wstring& name, IDocView* view, const MetaItem& item)
    : ReducePointsCmd(name, view, item)
{
    if (!IsRouteOrTrack() || m_pointCount < 3)
        m_kind = kNothingToDo;
}

std::vector<unsigned> CmdStraighten::ComputeKept(const std::vector<const Waypoint*>& points)
{
    const uint32_t n = static_cast<uint32_t>(points.size());
    std::vector<StraightenNode> nodes(n);
    for (uint32_t i = 0; i < n; ++i)
        nodes[i] = {points[i], i + 1 < n ? i + 1 : kNone, i > 0 ? i - 1 : kNone};
    auto unlinkAfter = [&nodes](uint32_t node, uint32_t after) {
        nodes[node].next = after;
        if (after != kNone)
            nodes[after].previous = node;
    };

    // A run of points at one position keeps its first: each is compared with the first.
    for (uint32_t current = 0; current != kNone && nodes[current].next != kNone;) {
        const Waypoint& a = *nodes[current].point;
        const uint32_t next = nodes[current].next;
        const Waypoint& b = *nodes[next].point;
        if (std::fabs(a.m_lat - b.m_lat) < kSamePosition && std::fabs(a.m_lon - b.m_lon) < kSamePosition)
            unlinkAfter(current, nodes[next].next);
        else
            current = next;
    }

    // A spike: the point after the current one returns exactly to the point before it.
    // After taking out the pair the check steps back one node, which unwinds nested spikes
    // (A B C B A goes to A), but never before the first node.
    for (uint32_t current = nodes[0].next; current != kNone && nodes[current].next != kNone;) {
        const uint32_t previous = nodes[current].previous;
        const uint32_t next = nodes[current].next;
        const Waypoint& before = *nodes[previous].point;
        const Waypoint& after = *nodes[next].point;
        if (after.m_lat == before.m_lat && after.m_lon == before.m_lon) {
            const uint32_t beyond = nodes[next].next;
            unlinkAfter(previous, beyond);
            current = previous == 0 ? beyond : previous;
        } else {
            current = next;
        }
    }

    std::vector<unsigned> kept;
    for (uint32_t node = 0; node != kNone; node = nodes[node].next)
        kept.push_back(node);
    return kept;
}
