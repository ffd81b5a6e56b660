#include "core/commands/CmdSimplify.h"

#include <cmath>
#include <limits>
#include <utility>

#include "model/geo/CrossTrack.h"
#include "model/geo/GeoLine.h"
#include "model/items/Waypoint.h"

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// One point in the chain of points still kept.
struct SimplifyNode {
    uint32_t index;    // in the sequence
    uint32_t position; // in the heap
    double cost;       // radians; +infinity at the ends
    const Waypoint* point;
    uint32_t next;
    uint32_t previous;
};

// The removal order, as a binary heap with positions: the top is the node with the lowest
// cost, among equal costs the one latest in the sequence. Each removal re-costs the two
// neighbours and moves them to their places in O(log n), where exchanging neighbours one
// step at a time would make the whole run quadratic.
class RemovalOrder {
public:
    explicit RemovalOrder(std::vector<SimplifyNode>& nodes) : m_nodes(nodes)
    {
        m_heap.reserve(nodes.size());
        for (uint32_t i = 0; i < nodes.size(); ++i) {
            nodes[i].position = i;
            m_heap.push_back(i);
        }
        for (size_t i = m_heap.size() / 2; i-- > 0;)
            SiftDown(i);
    }

    uint32_t Top() const { return m_heap.front(); }

    void Pop()
    {
        const uint32_t last = m_heap.back();
        m_heap.pop_back();
        if (m_heap.empty())
            return;
        Place(0, last);
        SiftDown(0);
    }

    // After the node's cost changed.
    void Update(uint32_t node)
    {
        SiftUp(m_nodes[node].position);
        SiftDown(m_nodes[node].position);
    }

private:
    // Whether a goes before b. Costs are never NaN here, so this is a strict weak order.
    bool Before(uint32_t a, uint32_t b) const
    {
        const SimplifyNode& na = m_nodes[a];
        const SimplifyNode& nb = m_nodes[b];
        return na.cost < nb.cost || (na.cost == nb.cost && na.index > nb.index);
    }

    void Place(size_t at, uint32_t node)
    {
        m_heap[at] = node;
        m_nodes[node].position = static_cast<uint32_t>(at);
    }

    void SiftUp(size_t at)
    {
        const uint32_t node = m_heap[at];
        while (at > 0) {
            const size_t parent = (at - 1) / 2;
            if (!Before(node, m_heap[parent]))
                break;
            Place(at, m_heap[parent]);
            at = parent;
        }
        Place(at, node);
    }

    void SiftDown(size_t at)
    {
        const uint32_t node = m_heap[at];
        const size_t count = m_heap.size();
        for (;;) {
            size_t child = 2 * at + 1;
            if (child >= count)
                break;
            if (child + 1 < count && Before(m_heap[child + 1], m_heap[child]))
                ++child;
            if (!Before(m_heap[child], node))
                break;
            Place(at, m_heap[child]);
            at = child;
        }
        Place(at, node);
    }

    std::vector<SimplifyNode>& m_nodes;
    std::vector<uint32_t> m_heap;
};

// The cross-track angle of the node's point from the line between its neighbours; the
// ends cost +infinity. A cost that is not a number counts as 0, so that the order stays
// a strict weak order.
double Cost(const std::vector<SimplifyNode>& nodes, const SimplifyNode& node)
{
    if (node.previous == kNone || node.next == kNone)
        return std::numeric_limits<double>::infinity();
    const Waypoint& a = *nodes[node.previous].point;
    const Waypoint& b = *nodes[node.next].point;
    const Waypoint& p = *node.point;
    const double cost = CrossTrackAngle(a.m_lat, a.m_lon, b.m_lat, b.m_lon, p.m_lat, p.m_lon);
    return std::isnan(cost) ? 0.0 : cost;
}

// Points the previous node's next link at `afterPrevious` and the next node's previous link
// at `beforeNext`, for the ends that exist.
void Link(std::vector<SimplifyNode>& nodes, uint32_t previous, uint32_t next, uint32_t afterPrevious,
          uint32_t beforeNext)
{
    if (previous != kNone)
        nodes[previous].next = afterPrevious;
    if (next != kNone)
        nodes[next].previous = beforeNext;
}

} // namespace

CmdSimplify::CmdSimplify(const std::wstring& name, IDocView* view, const MetaItem& item, uint32_t maximum)
    : ReducePointsCmd(name, view, item), m_mode(Mode::kCount), m_maximum(maximum)
{
    if (maximum < 2 || m_pointCount < maximum)
        m_kind = kNothingToDo;
}

CmdSimplify::CmdSimplify(const std::wstring& name, IDocView* view, const MetaItem& item, double tolerance)
    : ReducePointsCmd(name, view, item), m_mode(Mode::kTolerance), m_tolerance(tolerance)
{
    if (!(tolerance >= 0))
        m_kind = kNothingToDo;
}

std::vector<unsigned> CmdSimplify::ComputeKept(const std::vector<const Waypoint*>& points)
{
    const uint32_t n = static_cast<uint32_t>(points.size());
    std::vector<SimplifyNode> nodes(n);
    for (uint32_t i = 0; i < n; ++i)
        nodes[i] = {i, 0, 0, points[i], i + 1 < n ? i + 1 : kNone, i > 0 ? i - 1 : kNone};
    for (SimplifyNode& node : nodes)
        node.cost = Cost(nodes, node);
    RemovalOrder order(nodes);

    // Takes the candidate out of the chain and re-costs its neighbours; returns it.
    auto removeCandidate = [&]() {
        const uint32_t gone = order.Top();
        order.Pop();
        const uint32_t previous = nodes[gone].previous;
        const uint32_t next = nodes[gone].next;
        Link(nodes, previous, next, next, previous);
        for (uint32_t neighbour : {previous, next}) {
            if (neighbour != kNone) {
                nodes[neighbour].cost = Cost(nodes, nodes[neighbour]);
                order.Update(neighbour);
            }
        }
        return gone;
    };

    uint32_t count = n;
    if (m_mode == Mode::kCount) {
        while (count > m_maximum && count > 2) {
            removeCandidate();
            --count;
        }
    } else {
        const double threshold = m_tolerance / geo::kEarthRadius;
        if (count > 2 && nodes[order.Top()].cost <= threshold) {
            for (;;) {
                const uint32_t gone = removeCandidate();
                --count;
                if (count <= 2)
                    break;
                if (nodes[order.Top()].cost > threshold) {
                    // The last removal goes back: the line keeps the point whose removal
                    // left every other point outside the tolerance.
                    Link(nodes, nodes[gone].previous, nodes[gone].next, gone, gone);
                    ++count;
                    break;
                }
            }
        }
    }

    std::vector<unsigned> kept;
    kept.reserve(count);
    for (uint32_t node = n > 0 ? 0 : kNone; node != kNone; node = nodes[node].next)
        kept.push_back(nodes[node].index);
    return kept;
}
