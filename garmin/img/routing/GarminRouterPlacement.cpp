// Placing the endpoints of a route on roads and joining them to the road graph.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "garmin/img/GarminNet.h"
#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/GarminTre.h"
#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/IPathProfile.h"
#include "model/geo/GeoLine.h"

namespace {

constexpr unsigned kPlainDecode = 0;

// Rounding to the nearest unit, not truncating, lets a coordinate that fell a hair below its unit
// in the conversion to degrees still give the same integer.
int64_t ToUnits(double degrees)
{
    return std::llround(degrees / GarminTre::kMapUnit);
}

// Compares the doubles exactly. SnapToRoad uses it to pass over repeated vertices, whose zero
// length would make its projection divide by zero; SameRoadRoute uses it to drop repeated points.
bool SamePosition(const GarminLatLon& a, const GarminLatLon& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

// The first point of the geometry at the position (in map units), or -1.
int IndexOf(const std::vector<GarminLatLon>& geometry, int32_t latUnits, int32_t lonUnits)
{
    // Where a road passes one position twice, such as a closed loop, a node there gets the lower
    // index.
    for (size_t i = 0; i < geometry.size(); ++i) {
        if (ToUnits(geometry[i].latitude) == latUnits && ToUnits(geometry[i].longitude) == lonUnits)
            return static_cast<int>(i);
    }
    return -1;
}

// Needs i + 1 to be a valid index.
double SegmentMetres(const std::vector<GarminLatLon>& g, size_t i)
{
    return GreatCircleDistance(g[i].longitude, g[i].latitude, g[i + 1].longitude, g[i + 1].latitude);
}

// Azimuth from a to b as a heading byte (256 to the circle, clockwise from north).
uint8_t Heading(const GarminLatLon& a, const GarminLatLon& b)
{
    double metres = 0, azimuth = 0;
    GeoDistanceAzimuth(a.longitude, a.latitude, b.longitude, b.latitude, metres, azimuth, 0);
    azimuth = std::fmod(azimuth, 360.0);
    // fmod keeps the sign of its argument, so -90 becomes 270 here.
    if (azimuth < 0)
        azimuth += 360.0;
    // The fraction is cut off: 90 degrees give 64 and 359.9 give 255. The mask turns 256, possible
    // when a tiny negative azimuth plus 360 rounds to 360, back into 0.
    return static_cast<uint8_t>(static_cast<unsigned>(azimuth * 256.0 / 360.0) & 0xFF);
}

// Longitude is not scaled by latitude, so the result serves to rank distances within the snapping;
// lengths in metres come from SegmentMetres.
double Planar(double dLat, double dLon)
{
    return std::sqrt(dLat * dLat + dLon * dLon);
}

} // namespace

// Projects the position onto the roads of the level 0 subdivisions that contain it and keeps the
// nearest road that FindRoadNodes can join to the graph. A nearer road that fails there gives way
// to a farther one. Cancelling returns false even if a road had been found, so the point must not
// be used then.
bool GarminRouter::SnapToRoad(SnapPoint& point, double lat, double lon, bool isStart)
{
    point = SnapPoint();
    point.requested = GarminLatLon{lat, lon};
    double bestDistance = std::numeric_limits<double>::infinity();
    bool found = false;
    // Several lines can lead to the same road record, so the record's address marks a road as
    // done. It is entered before parsing, so a road that fails is not tried again either.
    std::unordered_set<const uint8_t*> seen;
    SnapPoint candidate;
    for (const MapEntry& map : m_maps) {
        const GarminTre* tre = map.image ? map.image->GetTre() : nullptr;
        if (!tre || !map.decoder.IsBound() || !map.Covers(lat, lon))
            continue;
        const uint32_t subdivisions = map.image->GetSubdivisionCount(0);
        for (uint32_t i = 0; i < subdivisions; ++i) {
            if (Cancelled())
                return false;
            double north, east, south, west;
            // The bounds are inclusive: a position on the border of two subdivisions is looked up
            // in both.
            if (!tre->GetSubdivisionBounds(0, i, north, east, south, west) || lat < south || lat > north ||
                lon < west || lon > east)
                continue;
            GarminPolylineIterator lines;
            for (lines.Begin(map.image, 0, i, true); !lines.AtEnd(); lines.Next()) {
                if (Cancelled())
                    return false;
                const uint8_t* record = GarminNet::GetRoadRecord(lines.Current());
                if (!record || !seen.insert(record).second)
                    continue;
                GarminNetRoad road;
                if (!road.Parse(map.image, record) || road.GetGeometry(m_pointBuffer, 0) < 2)
                    continue;
                // The nearest segment in the plane of degrees; the first wins ties.
                const std::vector<GarminLatLon>& g = m_pointBuffer;
                int segment = -1;
                double distance = std::numeric_limits<double>::infinity(), t = 0;
                for (size_t s = 0; s + 1 < g.size(); ++s) {
                    const GarminLatLon& a = g[s];
                    const GarminLatLon& b = g[s + 1];
                    if (SamePosition(a, b))
                        continue;
                    const double dLat = b.latitude - a.latitude, dLon = b.longitude - a.longitude;
                    // The projection onto the line through a and b: 0 at a, 1 at b, outside that
                    // range beyond the ends. With a at (0, 0), b at (0, 10) and the position at
                    // (3, 4), u is 40 / 100 = 0.4, the foot is (0, 4), the distance 3.
                    const double u = ((lat - a.latitude) * dLat + (lon - a.longitude) * dLon) /
                                     (dLat * dLat + dLon * dLon);
                    const double fLat = a.latitude + u * dLat, fLon = a.longitude + u * dLon;
                    const double ab = Planar(dLat, dLon);
                    const double af = Planar(fLat - a.latitude, fLon - a.longitude);
                    const double fb = Planar(b.latitude - fLat, b.longitude - fLon);
                    double d, along;
                    // The foot lies within the segment when its distances to both ends add up to
                    // the segment's length; the factor leaves room for rounding. With u = 1.2 the
                    // sum is 1.4 lengths and the nearer end is used instead. The tolerance can
                    // admit a foot just past b, hence the cap at 1.
                    if ((af + fb) / ab < 1.00001) {
                        d = Planar(lat - fLat, lon - fLon);
                        along = std::min(af / ab, 1.0);
                    } else {
                        const double da = Planar(lat - a.latitude, lon - a.longitude);
                        const double db = Planar(lat - b.latitude, lon - b.longitude);
                        d = std::min(da, db);
                        along = da <= db ? 0.0 : 1.0;
                    }
                    if (d < distance) {
                        distance = d;
                        segment = static_cast<int>(s);
                        t = along;
                    }
                }
                // No segment is left if all points coincide. Testing the distance first saves
                // decoding nodes for roads that cannot win, and on equal distances the earlier
                // road stays.
                if (segment < 0 || !(distance < bestDistance))
                    continue;
                // The geometry is copied because m_pointBuffer is filled anew for the next road.
                candidate.geometry.assign(g.begin(), g.end());
                candidate.image = map.image;
                candidate.road = record;
                candidate.object = lines.Current().GetRecord();
                candidate.segment = static_cast<uint32_t>(segment);
                candidate.t = t;
                candidate.requested = point.requested;
                // Must succeed before bestDistance is lowered, or a road without usable nodes
                // would shut out farther ones that have them. It also resets the neighbours, flags
                // and connector count left in the reused candidate.
                if (!FindRoadNodes(candidate, map.decoder, road.GetFirstNode(map.decoder), isStart))
                    continue;
                const GarminLatLon& a = candidate.geometry[candidate.segment];
                const GarminLatLon& b = candidate.geometry[candidate.segment + 1];
                // At the ends the vertex itself is taken, not an interpolated value that might
                // differ in the last bits; the exact comparison in SameRoadRoute depends on that.
                candidate.placed = t <= 0   ? a
                                   : t >= 1 ? b
                                            : GarminLatLon{a.latitude + t * (b.latitude - a.latitude),
                                                           a.longitude + t * (b.longitude - a.longitude)};
                bestDistance = distance;
                // Swapping hands over the geometry without another copy. The previous best lands
                // in candidate and is overwritten by the next road that gets this far.
                std::swap(point, candidate);
                found = true;
            }
        }
    }
    return found;
}

// The road nodes either side of the placed position: from the road's first node, the
// walk follows edges to nodes on this road that lie closer to the position.
bool GarminRouter::FindRoadNodes(SnapPoint& point, const GarminNodDecoder& decoder, RoutingNodeRef first,
                                 bool isStart)
{
    const std::vector<GarminLatLon>& g = point.geometry;
    // The position lies between vertices k and k + 1, so indices up to k count as before it and
    // those from k + 1 as after it.
    const int k = static_cast<int>(point.segment);
    // A node belongs to this road if its position, in whole map units, is one of the road's
    // vertices; -1 marks it as off the road or without a position.
    auto indexOf = [&](RoutingNodeRef node) {
        int32_t lat, lon;
        return decoder.GetNodePositionUnits(node, lat, lon) ? IndexOf(g, lat, lon) : -1;
    };
    point.before = SnapNeighbour();
    point.after = SnapNeighbour();
    point.flags = 0;
    point.connectorCount = 0;
    // Without a first node on the geometry the walk has nowhere to begin, and SnapToRoad goes on
    // to another road.
    const int firstIndex = decoder.Contains(first) ? indexOf(first) : -1;
    if (firstIndex < 0)
        return false;
    (firstIndex <= k ? point.before : point.after) = SnapNeighbour{0.0, firstIndex, first};

    // The visited list keeps the walk from going round in circles, and its size bounds the number
    // of nodes decoded. The walk also ends at a node that offers nothing closer, since next then
    // stays default-constructed.
    RoutingNodeRef visited[256];
    unsigned visitedCount = 0;
    for (RoutingNodeRef current = first; current.IsRoadNode() && visitedCount < std::size(visited);) {
        visited[visitedCount++] = current;
        // The count is capped so that the loop stays within kMaxEdges entries.
        const unsigned n =
            std::min(decoder.DecodeNode(current, m_scratchEdges, kMaxEdges, kPlainDecode), kMaxEdges);
        RoutingNodeRef next;
        for (unsigned j = 0; j < n; ++j) {
            const RoutingNodeRef target = m_scratchEdges[j].target;
            if (std::find(visited, visited + visitedCount, target) != visited + visitedCount)
                continue;
            const int index = indexOf(target);
            if (index < 0)
                continue;
            // A node is taken if it narrows the gap on its side. With k = 4 and the first node at
            // index 0, edges to 3 and then 9 set before to 3 and after to 9, and the walk goes on
            // from 9, the last improvement. An edge from there to 6 then moves after to 6.
            if (index <= k && (!point.before.Exists() || index > point.before.index)) {
                point.before = SnapNeighbour{0.0, index, target};
                next = target;
            } else if (index > k && (!point.after.Exists() || index < point.after.index)) {
                point.after = SnapNeighbour{0.0, index, target};
                next = target;
            }
        }
        current = next;
    }
    if (!point.before.Exists() && !point.after.Exists())
        return false;
    // Metres along the road are summed once the neighbours are final. With segments of 100 m, k =
    // 2, t = 0.25 and nodes at 0 and 4, before gets 25 + 200 = 225 and after gets 75 + 100 = 175.
    const double segment = SegmentMetres(g, static_cast<size_t>(k));
    if (point.before.Exists()) {
        point.before.metres = point.t * segment;
        for (int i = point.before.index; i < k; ++i)
            point.before.metres += SegmentMetres(g, static_cast<size_t>(i));
    }
    if (point.after.Exists()) {
        point.after.metres = (1 - point.t) * segment;
        for (int i = k + 1; i < point.after.index; ++i)
            point.after.metres += SegmentMetres(g, static_cast<size_t>(i));
    }

    const RoutingNodeRef none;
    // With a node on one side only, the point is tied to that node and no arc is tested.
    if (!point.after.Exists()) {
        point.flags = isStart ? SnapPoint::kStartOnBefore : SnapPoint::kGoalOnBefore;
    } else if (!point.before.Exists()) {
        point.flags = isStart ? SnapPoint::kStartOnAfter : SnapPoint::kGoalOnAfter;
    } else if (point.t <= 0 && point.before.index == k) {
        // The position is exactly on the before node. A start needs some usable arc out of it,
        // whatever its target; a goal needs the arc that arrives from the other neighbour. On
        // failure the road is refused and SnapToRoad keeps looking.
        const bool passable = isStart ? HasPassableArc(point.before.node, none)
                                      : HasPassableArc(point.after.node, point.before.node);
        if (!passable)
            return false;
        point.flags = isStart ? SnapPoint::kStartOnBefore : SnapPoint::kGoalOnBefore;
    } else if (point.t >= 1 && point.after.index == k + 1) {
        // The mirror case, exactly on the after node.
        const bool passable = isStart ? HasPassableArc(point.after.node, none)
                                      : HasPassableArc(point.before.node, point.after.node);
        if (!passable)
            return false;
        point.flags = isStart ? SnapPoint::kStartOnAfter : SnapPoint::kGoalOnAfter;
    } else {
        // Strictly between the two nodes one usable direction is enough. A stretch the profile may
        // use just from before to after gets kForward alone; one it may not use either way is
        // refused.
        if (HasPassableArc(point.before.node, point.after.node))
            point.flags |= SnapPoint::kForward;
        if (HasPassableArc(point.after.node, point.before.node))
            point.flags |= SnapPoint::kBackward;
        if (!point.flags)
            return false;
    }
    return true;
}

// Tells whether the profile may use some edge from one node to the other; a `to` that is not a
// road node stands for any target. It overwrites m_scratchEdges, so a caller must not rely on
// edges decoded earlier.
bool GarminRouter::HasPassableArc(RoutingNodeRef from, RoutingNodeRef to)
{
    if (!from.IsRoadNode())
        return false;
    // Both ends being one node counts as passable without looking at edges.
    if (from == to)
        return true;
    const GarminNodDecoder* decoder = GetNodeDecoder(from);
    if (!decoder)
        return false;
    const unsigned n =
        std::min(decoder->DecodeNode(from, m_scratchEdges, kMaxEdges, kPlainDecode), kMaxEdges);
    for (unsigned j = 0; j < n; ++j) {
        // Parallel edges can join the same two nodes, so the search goes on past an impassable
        // one.
        if ((!to.IsRoadNode() || m_scratchEdges[j].target == to) &&
            m_profile->GetEdgeCost(m_scratchEdges[j]) != IPathProfile::kImpassable)
            return true;
    }
    return false;
}

// A connector between the placed position and `node`; with `far` (the other node of the
// segment's stretch) it runs along the road and takes the road's data from the real edge
// between the two nodes.
void GarminRouter::MakeConnector(SnapPoint& point, const SnapNeighbour& node, const SnapNeighbour* far,
                                 bool isStart)
{
    // Beyond the array's capacity the connector is dropped silently.
    if (point.connectorCount >= SnapPoint::kMaxConnectors)
        return;
    RoutingEdge& c = point.connectors[point.connectorCount++];
    // The slots are reused when LinkSnapPoints sets the count back to 0, so old restrictions and
    // road data must be cleared.
    c = RoutingEdge();
    const std::vector<GarminLatLon>& g = point.geometry;
    const GarminLatLon& nodePoint = g[static_cast<size_t>(node.index)];
    // The cap comes before the cast, as the field holds 16 bits. In units of 4.8 m, 500 m become
    // 104, the fraction being dropped.
    c.length.units = static_cast<uint16_t>(std::min(node.metres / kRoutingUnitMetres, 65535.0));
    // This marking lasts only if no real edge is found below; a match replaces the flags with its
    // own.
    c.flags = node.metres == 0 ? RoutingEdge::kConnector : 0;
    c.roadRef = RoutingEdge::kNoRoad;
    c.source = isStart ? kRoutingStartPoint : node.node;
    c.target = isStart ? node.node : kRoutingGoalPoint;
    // Without a far node the connector is a straight line, with no road and no restrictions.
    if (!far) {
        c.initialHeading = c.finalHeading =
            isStart ? Heading(point.placed, nodePoint) : Heading(nodePoint, point.placed);
        return;
    }
    // The vertex next to the node on the side of the far node gives the road's direction there:
    // node 3 with far node 8 uses vertex 4, node 8 with far node 3 uses vertex 7. The start's
    // heading runs into the node, the goal's out of it.
    const int side = far->index >= node.index ? node.index + 1 : node.index - 1;
    const GarminLatLon& neighbour =
        g[static_cast<size_t>(std::clamp(side, 0, static_cast<int>(g.size()) - 1))];
    c.initialHeading = c.finalHeading =
        isStart ? Heading(neighbour, nodePoint) : Heading(nodePoint, neighbour);

    // The real edge between the two nodes: for the start the far node's edge to this node,
    // for the goal this node's edge to the far node; the nearest heading wins.
    const RoutingNodeRef from = isStart ? far->node : node.node;
    const RoutingNodeRef to = isStart ? node.node : far->node;
    const GarminNodDecoder* decoder = GetNodeDecoder(from);
    if (!decoder)
        return;
    const unsigned n =
        std::min(decoder->DecodeNode(from, m_scratchEdges, kMaxEdges, kPlainDecode), kMaxEdges);
    const RoutingEdge* match = nullptr;
    // One more than two heading bytes can differ by, so the first edge with the right target is
    // accepted whatever its heading.
    int bestDifference = 256;
    for (unsigned j = 0; j < n; ++j) {
        const int difference = std::abs(int{m_scratchEdges[j].initialHeading} - int{c.initialHeading});
        if (m_scratchEdges[j].target == to && difference < bestDifference) {
            bestDifference = difference;
            match = &m_scratchEdges[j];
        }
    }
    // The connector stays usable without a match, with its own length and headings but no road.
    if (!match)
        return;
    // match points into m_scratchEdges, which the next DecodeNode overwrites, so its data, roadRef
    // included, is copied out first. Length, headings and end points remain the connector's own.
    c.roadInfo = match->roadInfo;
    c.access = match->access;
    c.flags = match->flags;
    c.roadIndex = match->roadIndex;
    c.roadRef = match->roadRef;
    // The goal connector replaces an edge that leaves this node, so that edge's restrictions on
    // arriving there hold unchanged.
    if (!isStart) {
        c.restrictionCount = match->restrictionCount;
        std::copy(match->restrictions, match->restrictions + RoutingEdge::kMaxRestrictions, c.restrictions);
        return;
    }
    // Restrictions at this node from the far node along this road: they forbid turns from
    // the start point too, which GetArcs adds from these entries (target, road, exemptions).
    const uint32_t roadRef = match->roadRef;
    const GarminNodDecoder* own = GetNodeDecoder(node.node);
    if (!own)
        return;
    const unsigned m =
        std::min(own->DecodeNode(node.node, m_scratchEdges, kMaxEdges, kPlainDecode), kMaxEdges);
    for (unsigned j = 0; j < m; ++j) {
        const RoutingEdge& e = m_scratchEdges[j];
        // The entries change direction here. An edge to X stores that it may not be entered from
        // the far node over this road; the start connector stores X and the edge's road instead,
        // so fromNode then holds the node turned to.
        for (uint32_t r = 0; r < e.restrictionCount; ++r) {
            if (e.restrictions[r].fromNode == far->node && e.restrictions[r].fromRoad == roadRef &&
                c.restrictionCount < RoutingEdge::kMaxRestrictions)
                c.restrictions[c.restrictionCount++] =
                    TurnRestrictionEntry{e.target, e.roadRef, e.restrictions[r].exemptions};
        }
    }
}

// Builds the connectors of both points from the neighbours and flags that FindRoadNodes set, so
// both must have been snapped. The counts start from 0, which allows repeated calls.
void GarminRouter::LinkSnapPoints()
{
    for (SnapPoint* p : {&m_start, &m_goal}) {
        const bool isStart = p == &m_start;
        p->connectorCount = 0;
        // A point tied to one node gets a single connector, with no far node and so no road data.
        if (p->flags & SnapPoint::kOnNode) {
            const bool onBefore = (p->flags & (SnapPoint::kStartOnBefore | SnapPoint::kGoalOnBefore)) != 0;
            MakeConnector(*p, onBefore ? p->before : p->after, nullptr, isStart);
            continue;
        }
        // Towards `before` the start travels backward, the goal is reached forward.
        const bool toBefore = (p->flags & (isStart ? SnapPoint::kBackward : SnapPoint::kForward)) != 0;
        // On a stretch passable just from before to after, both points carry kForward: the start
        // is joined to its after node and the goal to its before node.
        const bool toAfter = (p->flags & (isStart ? SnapPoint::kForward : SnapPoint::kBackward)) != 0;
        if (toBefore)
            MakeConnector(*p, p->before, &p->after, isStart);
        if (toAfter)
            MakeConnector(*p, p->after, &p->before, isStart);
    }
    // A goal reached from the node at which a start connector ends, over the start's own
    // road: the start's restrictions from that road apply to the goal connector too.
    if (m_start.flags & (SnapPoint::kForward | SnapPoint::kBackward)) {
        for (unsigned gi = 0; gi < m_goal.connectorCount; ++gi) {
            RoutingEdge& goal = m_goal.connectors[gi];
            // A connector does not record the far end of its stretch, so it is derived from the
            // source: if that is the before node, the stretch leads to after.
            const RoutingNodeRef far =
                goal.source == m_goal.before.node ? m_goal.after.node : m_goal.before.node;
            for (unsigned si = 0; si < m_start.connectorCount; ++si) {
                const RoutingEdge& start = m_start.connectors[si];
                if (start.target != goal.source)
                    continue;
                for (uint32_t r = 0; r < start.restrictionCount; ++r) {
                    const TurnRestrictionEntry& e = start.restrictions[r];
                    // In a start connector fromNode and fromRoad name where the turn leads. If
                    // that is the goal's own stretch, the ban is turned round and stored as one on
                    // arriving from the start point over the start's road.
                    if (e.fromNode == far && e.fromRoad == goal.roadRef &&
                        goal.restrictionCount < RoutingEdge::kMaxRestrictions)
                        goal.restrictions[goal.restrictionCount++] =
                            TurnRestrictionEntry{kRoutingStartPoint, start.roadRef, e.exemptions};
                }
            }
        }
    }
    for (unsigned i = 0; i < m_start.connectorCount; ++i)
        m_start.connectors[i].source = kRoutingStartPoint;
    for (unsigned i = 0; i < m_goal.connectorCount; ++i)
        m_goal.connectors[i].target = kRoutingGoalPoint;
}

// Start and goal on one road with nothing but road between them need no search.
bool GarminRouter::SameRoadRoute(std::vector<GarminLatLon>& points)
{
    // True means points holds the final answer, which may be empty; false leaves points untouched
    // and the route to the graph search.
    const SnapPoint& s = m_start;
    const SnapPoint& g = m_goal;
    if (s.geometry.size() < 2 || g.geometry.size() < 2)
        return false;
    const double between = GreatCircleDistance(s.requested.longitude, s.requested.latitude,
                                               g.requested.longitude, g.requested.latitude);
    // If reaching the road from either end is farther than from start to goal directly, the road
    // is no help and the result is empty: 50 m apart with a start 80 m off the road gives no
    // points.
    if (GreatCircleDistance(s.requested.longitude, s.requested.latitude, s.placed.longitude,
                            s.placed.latitude) > between ||
        GreatCircleDistance(g.requested.longitude, g.requested.latitude, g.placed.longitude,
                            g.placed.latitude) > between) {
        points.clear();
        return true;
    }
    // Segment numbers can be compared only when both points lie on the same record, and so on the
    // same vertices.
    if (s.object != g.object || s.road != g.road)
        return false;
    const int ks = static_cast<int>(s.segment), kg = static_cast<int>(g.segment);
    auto route = [&](bool forward) {
        points.clear();
        points.push_back(s.placed);
        if (forward) {
            // From segment 2 to segment 4 the route passes vertices 3 and 4; on a single segment
            // it passes none.
            for (int i = ks + 1; i <= kg; ++i)
                points.push_back(s.geometry[static_cast<size_t>(i)]);
        } else {
            // Backward from segment 4 to segment 2 it passes vertices 4 and 3.
            for (int i = ks; i > kg; --i)
                points.push_back(s.geometry[static_cast<size_t>(i)]);
        }
        points.push_back(g.placed);
        // A point placed exactly on a vertex would appear twice in a row. If start and goal
        // coincide, one point remains.
        points.erase(std::unique(points.begin(), points.end(), SamePosition), points.end());
        return true;
    };
    // On the same segment the fraction along it decides.
    const bool goalAhead = kg > ks || (kg == ks && g.t >= s.t);
    const bool sOne = s.before.Exists() != s.after.Exists();
    const bool gOne = g.before.Exists() != g.after.Exists();
    // Both points have a node on one side only, and it is the same one, so the road itself joins
    // them.
    if (sOne && gOne) {
        const RoutingNodeRef sn = s.before.Exists() ? s.before.node : s.after.node;
        const RoutingNodeRef gn = g.before.Exists() ? g.before.node : g.after.node;
        if (sn == gn)
            return route(goalAhead);
    }
    // The goal must come no later than the start's next node. With after at index 6, segment 5
    // ends there and still counts, while segment 6 lies beyond it.
    if ((s.flags & SnapPoint::kForward) && s.after.Exists() && goalAhead && kg < s.after.index)
        return route(true);
    // Backward the limit is the before node: at index 2, segment 2 counts and segment 1 does not.
    if ((s.flags & SnapPoint::kBackward) && s.before.Exists() && !goalAhead && kg >= s.before.index)
        return route(false);
    return false;
}
