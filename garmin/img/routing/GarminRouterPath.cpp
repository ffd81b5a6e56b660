// Turning the chain of search records into the route's points, searching again the
// stretches that pruning cut out.
#include <algorithm>
#include <cmath>

#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/GarminTre.h"
#include "garmin/img/detail/NetLayout.h"
#include "garmin/img/routing/GarminRouter.h"

namespace {

bool SamePosition(const GarminLatLon& a, const GarminLatLon& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

int IndexOfUnits(const std::vector<GarminLatLon>& points, int32_t latUnits, int32_t lonUnits)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (std::llround(points[i].latitude / GarminTre::kMapUnit) == latUnits &&
            std::llround(points[i].longitude / GarminTre::kMapUnit) == lonUnits)
            return static_cast<int>(i);
    }
    return -1;
}

uint32_t SaturatingAddCost(uint32_t a, uint32_t b)
{
    return a > 0xFFFFFFFF - b ? 0xFFFFFFFF : a + b;
}

} // namespace

// The path is gathered goal first (m_reversedPath) and turned round at the end, so that
// prepending a piece costs no more than its own points.
RouteSearchResult GarminRouter::BuildPath(SearchRecord& goal, std::vector<GarminLatLon>& points)
{
    if (!goal.parent || Cancelled())
        return RouteSearchResult::NoPath;
    m_reversedPath.clear();
    SearchRecord gap; // a copy of the gap record, whose frame is dropped to make room
    const SearchRecord* record = goal.parent;
    for (;;) {
        while (record) {
            if (record->Has(SearchRecord::kGoalArc))
                AddGoalPiece(*record);
            else if (record->Has(SearchRecord::kStartArc))
                AddStartPiece(*record);
            else
                AddRecordPiece(*record);
            if (record->Has(SearchRecord::kFrozen))
                break;
            record = record->parent;
        }
        if (!record)
            return RouteSearchResult::NoPath;
        if (record->node == kRoutingStartPoint)
            break;
        if (!record->parent || m_frameCount == 0)
            return RouteSearchResult::NoPath;
        gap = *record;
        gap.parent = nullptr;
        SearchRecord* from = record->parent;
        // Nothing above the frame of the gap's parent is on the path any more: the frames
        // above it go (the gap's own among them), and the records of the last gap search.
        auto release = [&](SearchRecord* r) {
            m_pool.Release(r);
            return false;
        };
        do
            m_frames[--m_frameCount].Filter(release);
        while (m_frameCount > 0 && m_frameCount > from->frame + 1u);
        m_queue.clear();
        m_gapFrame.Filter(release);
        // The search for the gap aims at the gap's node, not at the goal: aimed at the goal
        // it would wander, and a small budget would run out before it closed the gap.
        const GarminNodDecoder* decoder = GetNodeDecoder(gap.node);
        if (!decoder || !decoder->GetNodePosition(gap.node, m_aim.latitude, m_aim.longitude))
            m_aim = m_goal.placed;
        const unsigned count = GetArcs(from->node, m_inEdges, kMaxEdges);
        if (from->edge < count)
            from->f = SaturatingAddCost(from->g, Heuristic(m_inEdges[from->edge].target));
        Push(from);
        const Outcome outcome = ExpandNode(m_gapFrame, gap);
        if (outcome == Outcome::Full)
            return RouteSearchResult::OutOfMemory;
        if (outcome != Outcome::Goal)
            return RouteSearchResult::NoPath;
        record = gap.parent;
    }
    points.assign(m_reversedPath.rbegin(), m_reversedPath.rend());
    return RouteSearchResult::Found;
}

bool GarminRouter::ReadRoad(const GarminNodDecoder& decoder, uint32_t roadRef)
{
    garmin::img::detail::NetLayout net;
    const GarminSubImage* image = decoder.GetSubImage();
    if (roadRef == RoutingEdge::kNoRoad || !net.Read(image))
        return false;
    const uint8_t* record = net.RoadAt(roadRef);
    if (!record)
        return false;
    if (record == m_roadRecord)
        return true;
    GarminNetRoad road;
    m_roadRecord = nullptr;
    if (!road.Parse(image, record) || road.GetGeometry(m_roadPoints, 0) == 0)
        return false;
    m_roadRecord = record;
    return true;
}

// Leaving node N over edge E to node T: the road's points from N up to T, T left out (it
// begins the piece after). Without the road, or without N or T on it, N's position alone.
void GarminRouter::AddRecordPiece(const SearchRecord& record)
{
    const unsigned count = GetArcs(record.node, m_inEdges, kMaxEdges);
    if (record.edge >= count)
        return;
    const RoutingEdge& e = m_inEdges[record.edge];
    const GarminNodDecoder* decoder = GetNodeDecoder(e.source);
    int32_t sLat, sLon, tLat, tLon;
    if (!decoder || !decoder->GetNodePositionUnits(e.source, sLat, sLon))
        return;
    const GarminNodDecoder* targetDecoder = GetNodeDecoder(e.target);
    if (targetDecoder && targetDecoder->GetNodePositionUnits(e.target, tLat, tLon) &&
        ReadRoad(*decoder, e.roadRef)) {
        const int from = IndexOfUnits(m_roadPoints, sLat, sLon);
        const int to = IndexOfUnits(m_roadPoints, tLat, tLon);
        if (from >= 0 && to >= 0) {
            // Gathered backwards: T's neighbour first, N last.
            if (from < to) {
                for (int i = to - 1; i >= from; --i)
                    m_reversedPath.push_back(m_roadPoints[static_cast<size_t>(i)]);
            } else if (from > to) {
                for (int i = to + 1; i <= from; ++i)
                    m_reversedPath.push_back(m_roadPoints[static_cast<size_t>(i)]);
            }
            return;
        }
    }
    m_reversedPath.push_back(GarminLatLon{sLat * GarminTre::kMapUnit, sLon * GarminTre::kMapUnit});
}

// The road from the placed start to the first node (left out), after the placed start.
void GarminRouter::AddStartPiece(const SearchRecord& record)
{
    if (record.edge >= m_start.connectorCount)
        return;
    const SnapNeighbour& node = m_start.NeighbourOf(m_start.connectors[record.edge].target);
    const std::vector<GarminLatLon>& g = m_start.geometry;
    const int k = static_cast<int>(m_start.segment);
    if (node.index > k) {
        for (int i = node.index - 1; i >= k + 1; --i)
            m_reversedPath.push_back(g[static_cast<size_t>(i)]);
    } else {
        for (int i = node.index + 1; i <= k; ++i)
            m_reversedPath.push_back(g[static_cast<size_t>(i)]);
    }
    if (m_reversedPath.empty() || !SamePosition(m_reversedPath.back(), m_start.placed))
        m_reversedPath.push_back(m_start.placed);
}

// The goal connector's node, the road from it to the goal's segment, the placed goal.
void GarminRouter::AddGoalPiece(const SearchRecord& record)
{
    const unsigned count = GetArcs(record.node, m_inEdges, kMaxEdges);
    if (record.edge >= count)
        return;
    const std::vector<GarminLatLon>& g = m_goal.geometry;
    // The connector leaves the goal road's node, or its twin in a neighbouring map.
    const RoutingNodeRef source = m_inEdges[record.edge].source;
    const SnapNeighbour* found = m_goal.HasNeighbour(source) ? &m_goal.NeighbourOf(source) : nullptr;
    const GarminNodDecoder* decoder = GetNodeDecoder(source);
    int32_t lat, lon;
    if (!found && decoder && decoder->GetNodePositionUnits(source, lat, lon)) {
        for (const SnapNeighbour* n : {&m_goal.before, &m_goal.after}) {
            if (n->Exists() && IndexOfUnits(g, lat, lon) == n->index)
                found = n;
        }
    }
    if (!found)
        return;
    const SnapNeighbour& node = *found;
    const int k = static_cast<int>(m_goal.segment);
    std::vector<GarminLatLon>& piece = m_pointBuffer;
    piece.clear();
    if (node.index >= 0 && static_cast<size_t>(node.index) < g.size())
        piece.push_back(g[static_cast<size_t>(node.index)]);
    if (node.index <= k) {
        for (int i = node.index + 1; i <= k; ++i)
            piece.push_back(g[static_cast<size_t>(i)]);
    } else {
        for (int i = node.index - 1; i >= k + 1; --i)
            piece.push_back(g[static_cast<size_t>(i)]);
    }
    if (piece.empty() || !SamePosition(piece.back(), m_goal.placed))
        piece.push_back(m_goal.placed);
    m_reversedPath.insert(m_reversedPath.end(), piece.rbegin(), piece.rend());
}
