/*
 * Finds the cheapest route between two positions over the road graphs of several maps with an A*
 * search whose memory is capped. Maps are added first; Search then snaps both ends to roads, seeds
 * the queue with the start's connectors and lets RunQueue alternate between expanding edges and,
 * when the records run out, pruning them into a new frame. Since pruning drops the records between
 * the survivors and their frozen ancestors, the path itself is put together afterwards. The
 * searches share one pool, queue and set of frames, so m_searchLock admits one search at a time
 * and keeps the map list still meanwhile.
 */
#include "garmin/img/routing/GarminRouter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "garmin/img/GarminSubImage.h"
#include "garmin/img/GarminTre.h"
#include "garmin/img/routing/IPathProfile.h"
#include "model/geo/GeoLine.h"
#include "model/settings/Profile.h"
#include "platform/MemoryStatus.h"

namespace {

// Serves both as the ceiling at which sums stop and as the cost of something that cannot be
// reached.
constexpr uint32_t kMaxCost = 0xFFFFFFFF;

// std::push_heap and std::pop_heap keep the entry of smallest f on top.
constexpr auto kHeapLater = [](const auto& a, const auto& b) { return a.f > b.f; };

// Compares before adding, because a wrapped sum would look cheap and rise to the top of the queue:
// 0xFFFFFFF0 + 0x20 would become 0x10, but here 0xFFFFFFF0 exceeds 0xFFFFFFDF and the result is
// kMaxCost.
uint32_t SaturatingAdd(uint32_t a, uint32_t b)
{
    return a > kMaxCost - b ? kMaxCost : a + b;
}

} // namespace

// The bounds are inclusive on all four sides, so a position on the line between two maps is
// covered by both; GetArcs relies on this to find the twins of a boundary node.
bool GarminRouter::MapEntry::Covers(double lat, double lon) const
{
    // An east bound of -180 is the date line seen from the west.
    const double eastBound = east == -180.0 ? 180.0 : east;
    return lat >= south && lat <= north && lon >= west && lon <= eastBound;
}

GarminRouter::GarminRouter()
{
    m_pointBuffer.reserve(64);
    SetDiagnostics(ProfileGetString(L"Diagnostic", L"RoutingDumpNextQueue", L""),
                   ProfileGetString(L"Diagnostic", L"RoutingMaxFrameBytes", L""));
}

// An empty prefix turns the queue dumps of RunQueue off, and a size that parses to 0 leaves the
// budget to the memory available. Takes no lock although Search reads both fields, so call it
// between searches.
void GarminRouter::SetDiagnostics(std::wstring dumpPrefix, std::wstring_view maxFrameBytes)
{
    m_dumpPrefix = std::move(dumpPrefix);
    m_maxFrameBytes = ParseFrameBytes(maxFrameBytes);
}

// Reads a decimal number with an optional G, M, K or k after it; 0 means no usable limit. "64M"
// gives 64 << 20 = 67108864. Another character in the suffix's place leaves the number in bytes,
// and text after the suffix is ignored.
uint32_t GarminRouter::ParseFrameBytes(std::wstring_view text)
{
    size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() &&
               (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r'))
            ++i;
    };
    blanks();
    if (i < text.size() && text[i] == L'+')
        ++i;
    if (i == text.size() || text[i] < L'0' || text[i] > L'9')
        return 0;
    uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - L'0');
        // Tested before the multiplication, since the wrapped value could look valid again. The
        // loop still runs on to the end of the digits; the flag alone then rejects the number.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            overflow = true;
        value = value * 10 + digit;
    }
    blanks();
    unsigned shift = 0;
    if (i < text.size()) {
        switch (text[i]) {
        case L'G':
            shift = 30;
            break;
        case L'M':
            shift = 20;
            break;
        case L'K':
        case L'k':
            shift = 10;
            break;
        default:
            break;
        }
    }
    // Checks that the shifted value fits 32 bits without shifting it first: for G the limit is 1
    // << 2 = 4, so "3G" passes and "4G" gives 0.
    if (overflow || value >= (uint64_t{1} << (32 - shift)))
        return 0;
    return static_cast<uint32_t>(value << shift);
}

// False for a null image, one without NOD or one already added (compared by pointer). An image
// whose decoder cannot be bound is still added and returns true: it gets no address range, and
// GetArcs passes over it. The pointer is kept, so the image must outlive its entry here.
bool GarminRouter::AddSubImage(const GarminSubImage* image)
{
    std::lock_guard<std::mutex> lock(m_searchLock);
    if (!image || !image->HasSubFile(ImgSubFileType::Nod))
        return false;
    for (const MapEntry& entry : m_maps) {
        if (entry.image == image)
            return false;
    }
    MapEntry entry;
    entry.image = image;
    if (const GarminTre* tre = image->GetTre()) {
        entry.north = tre->GetNorth();
        entry.east = tre->GetEast();
        entry.south = tre->GetSouth();
        entry.west = tre->GetWest();
    }
    // The range names its map by index, not by pointer, because m_maps may move its entries as it
    // grows. The index is the size before the push_back below, so the two steps belong together.
    if (entry.decoder.Init(image) &&
        entry.decoder.GetNodeSectionEnd() > entry.decoder.GetNodeSectionStart()) {
        NodeRange range{reinterpret_cast<uintptr_t>(entry.decoder.GetNodeSectionStart()),
                        reinterpret_cast<uintptr_t>(entry.decoder.GetNodeSectionEnd()),
                        static_cast<uint32_t>(m_maps.size())};
        // Kept sorted by start address: GetNodeDecoder does a binary search and looks at a single
        // candidate, which also requires that the ranges do not overlap.
        m_ranges.insert(
            std::upper_bound(m_ranges.begin(), m_ranges.end(), range,
                             [](const NodeRange& a, const NodeRange& b) { return a.start < b.start; }),
            range);
    }
    m_maps.push_back(entry);
    return true;
}

// The list of recent decoders holds indexes into m_maps, so it must be emptied together with the
// maps.
void GarminRouter::Clear()
{
    std::lock_guard<std::mutex> lock(m_searchLock);
    m_maps.clear();
    m_ranges.clear();
    m_recentCount = 0;
}

// Maps a node to the decoder whose node section holds its address, or null. The few decoders used
// last are tried first, as successive nodes mostly lie in the same map. The result points into
// m_maps and is valid until a map is added or the list is cleared.
const GarminNodDecoder* GarminRouter::GetNodeDecoder(RoutingNodeRef node)
{
    const uintptr_t v = node.Value();
    for (unsigned i = 0; i < m_recentCount; ++i) {
        const uint32_t map = m_recent[i];
        if (m_maps[map].decoder.Contains(node)) {
            // Moves the hit to the front by shifting the entries before it up one place: with {4,
            // 7, 2} and a hit at i = 2 the list becomes {2, 4, 7}.
            std::copy_backward(m_recent, m_recent + i, m_recent + i + 1);
            m_recent[0] = map;
            return &m_maps[map].decoder;
        }
    }
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), v,
                               [](uintptr_t value, const NodeRange& r) { return value < r.start; });
    // upper_bound gives the first range that starts after the address, so the one before it is the
    // only possible holder; the address may still lie in the gap behind its end.
    if (it == m_ranges.begin() || v >= std::prev(it)->end)
        return nullptr;
    const uint32_t map = std::prev(it)->map;
    // The count grows first, up to kRecentDecoders, so the shift either opens a new last slot or,
    // in a full list, overwrites the oldest entry.
    m_recentCount = std::min(m_recentCount + 1, kRecentDecoders);
    std::copy_backward(m_recent, m_recent + m_recentCount - 1, m_recent + m_recentCount);
    m_recent[0] = map;
    return &m_maps[map].decoder;
}

uint64_t GarminRouter::GetFrameBudgetBytes() const
{
    return m_maxFrameBytes ? m_maxFrameBytes : GetMemoryStatus().available / 2;
}

std::wstring GarminRouter::FormatMemoryStatus()
{
    const MemoryStatus memory = GetMemoryStatus();
    char text[160];
    // The available commit is clamped to 0, since the unsigned difference would otherwise wrap to
    // a huge number. The labels take 60 characters and four 64-bit numbers at most 80, so the text
    // fits the buffer.
    std::snprintf(
        text, sizeof text, "dwTotalPhys:%llu, dwAvailPhys:%llu, dwTotalVirtual:%llu, dwAvailVirtual:%llu",
        static_cast<unsigned long long>(memory.total), static_cast<unsigned long long>(memory.available),
        static_cast<unsigned long long>(memory.commitLimit),
        static_cast<unsigned long long>(
            memory.commitLimit > memory.committed ? memory.commitLimit - memory.committed : 0));
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

// Holds the lock for the whole search, so adding or clearing maps waits until it ends. The four
// coordinates must not be null; stats and memoryStatus may be, and memoryStatus is written only
// when memory runs out.
RouteSearchResult GarminRouter::Search(const IPathProfile& profile, const double* startLat,
                                       const double* startLon, const double* goalLat, const double* goalLon,
                                       std::vector<GarminLatLon>& points, const std::atomic<bool>* cancel,
                                       RouteSearchStats* stats, std::wstring* memoryStatus)
{
    std::lock_guard<std::mutex> lock(m_searchLock);
    points.clear();
    m_stats = RouteSearchStats();
    // Identical positions count as found with no points at all, so a caller must be ready for an
    // empty route.
    if (*startLat == *goalLat && *startLon == *goalLon) {
        m_stats.shortcut = true;
        if (stats)
            *stats = m_stats;
        return RouteSearchResult::Found;
    }
    m_profile = &profile;
    m_cancel = cancel;
    m_pool.Reset();
    m_pool.SetLimit(GetFrameBudgetBytes() / kRecordBytes);
    RouteSearchResult result;
    try {
        m_start.requested = GarminLatLon{*startLat, *startLon};
        m_goal.requested = GarminLatLon{*goalLat, *goalLon};
        if (!SnapToRoad(m_start, *startLat, *startLon, true) ||
            !SnapToRoad(m_goal, *goalLat, *goalLon, false)) {
            // Cancellation is asked about first, so that a stop during snapping is not reported as
            // a missing path. NoRoutingData is returned only when no map has been added.
            result = Cancelled()       ? RouteSearchResult::Cancelled
                     : !m_maps.empty() ? RouteSearchResult::NoPath
                                       : RouteSearchResult::NoRoutingData;
        } else {
            result = RunSearch(points);
        }
    } catch (const SearchRecordLimit&) {
        // ExpandNode turns these exceptions into a prune. Those that arrive here come from outside
        // its loop, for instance from allocating the start records or from Prune, and end the
        // search.
        result = RouteSearchResult::OutOfMemory;
    } catch (const std::bad_alloc&) {
        result = RouteSearchResult::OutOfMemory;
    }
    // Points may have been written before the memory ran out, so they are discarded. The memory
    // status is taken before ClearSearch gives the records back, so that it describes the moment
    // of failure.
    if (result == RouteSearchResult::OutOfMemory) {
        points.clear();
        if (memoryStatus)
            *memoryStatus = FormatMemoryStatus();
    }
    m_stats.records = m_pool.GetPeakCount();
    ClearSearch();
    if (stats)
        *stats = m_stats;
    m_profile = nullptr;
    m_cancel = nullptr;
    return result;
}

// Drops the frames', queue's and lists' pointers to records together with the pool that owns them.
// The frame objects stay for the next search; m_frameCount tells how many are in use.
void GarminRouter::ClearSearch()
{
    for (size_t i = 0; i < m_frames.size(); ++i)
        m_frames[i].Clear();
    m_frameCount = 0;
    m_gapFrame.Clear();
    m_queue.clear();
    m_kept.clear();
    m_pool.Reset();
    m_roadRecord = nullptr;
}

RouteSearchResult GarminRouter::RunSearch(std::vector<GarminLatLon>& points)
{
    LinkSnapPoints();
    if (SameRoadRoute(points)) {
        m_stats.shortcut = true;
        return RouteSearchResult::Found;
    }
    m_recentCount = 0;
    // Heuristic measures to m_aim, so it must be set before the start records get their f.
    m_aim = m_goal.placed;
    if (m_frames.empty())
        m_frames.emplace_back();
    m_frameCount = 1;
    m_gapFrame.SetIndex(kGapFrameIndex);
    // One record per start connector, its edge being the index that GetArcs gives for the start
    // point. They have no parent and are frozen from the outset: Prune looks for a frozen
    // ancestor, and without these roots its first pass would find none and drop everything.
    for (unsigned i = 0; i < m_start.connectorCount; ++i) {
        SearchRecord* record = m_pool.Allocate();
        record->node = kRoutingStartPoint;
        record->edge = static_cast<uint8_t>(i);
        record->flags = SearchRecord::kFrozen | SearchRecord::kStartArc;
        record->g = m_start.connectors[i].length.units;
        record->f = SaturatingAdd(record->g, Heuristic(m_start.connectors[i].target));
        m_frames[0].Insert(record);
        Push(record);
    }
    // A local record outside the pool and the frames: its node tells ExpandNode where to stop, and
    // its parent receives the last record of the route.
    SearchRecord goal;
    goal.node = kRoutingGoalPoint;
    const Outcome outcome = RunQueue(goal);
    if (outcome == Outcome::Cancelled || Cancelled())
        return RouteSearchResult::Cancelled;
    if (outcome != Outcome::Goal)
        return RouteSearchResult::NoPath;
    // A record's g already includes the cost of its own edge, so the parent's g is the cost of the
    // whole route, the goal connector included.
    m_stats.cost = goal.parent ? goal.parent->g : 0;
    const RouteSearchResult result = BuildPath(goal, points);
    return Cancelled() ? RouteSearchResult::Cancelled : result;
}

// Entries are not updated in place. When a record gets cheaper it is pushed again and the old
// entry goes stale: after an improvement from f 900 to 850, the 900 entry surfaces later and is
// skipped because it no longer matches the record.
void GarminRouter::Push(SearchRecord* record)
{
    m_queue.push_back(QueueEntry{record->f, record});
    std::push_heap(m_queue.begin(), m_queue.end(), kHeapLater);
}

// The edges of the start point are its connectors. A road node has its decoded edges,
// then the goal connectors that leave it, then, at a boundary node, the edges of its
// twins in the neighbouring maps (each group followed by the goal connectors that leave
// that twin). Restrictions that a start connector carries from its road become
// restrictions from the start point on this node's edges.
unsigned GarminRouter::GetArcs(RoutingNodeRef node, RoutingEdge* out, unsigned capacity)
{
    // A SearchRecord stores just a node and an index into this list, so the same node must yield
    // the same edges in the same order throughout a search. Changing the maps, the connectors or
    // the order of the groups in between would make existing records stand for other edges.
    if (node == kRoutingStartPoint) {
        const unsigned n = std::min(m_start.connectorCount, capacity);
        for (unsigned i = 0; i < n; ++i) {
            out[i] = m_start.connectors[i];
            out[i].restrictionCount = 0;
        }
        return n;
    }
    if (!node.IsRoadNode())
        return 0;
    const GarminNodDecoder* decoder = GetNodeDecoder(node);
    if (!decoder)
        return 0;
    // DecodeNode returns how many arcs the node has, not how many it stored: 70 arcs with a
    // capacity of 64 must count as 64, or the code below would read past the stored edges.
    unsigned count = std::min(decoder->DecodeNode(node, out, capacity), capacity);
    const unsigned decoded = count;
    auto addGoalConnectors = [&](RoutingNodeRef source) {
        for (unsigned i = 0; i < m_goal.connectorCount && count < capacity; ++i) {
            if (m_goal.connectors[i].source == source)
                out[count++] = m_goal.connectors[i];
        }
    };
    addGoalConnectors(node);
    for (unsigned c = 0; c < m_start.connectorCount; ++c) {
        const RoutingEdge& connector = m_start.connectors[c];
        if (connector.target != node)
            continue;
        // In a connector's entries fromNode and fromRoad name the edge that the turn leads to,
        // hence the comparison with the target and road of each decoded edge. The entry written to
        // that edge is turned round and names the start point as the origin. Edges whose
        // restriction list is full take no more.
        for (uint32_t r = 0; r < connector.restrictionCount; ++r) {
            const TurnRestrictionEntry& entry = connector.restrictions[r];
            for (unsigned k = 0; k < decoded; ++k) {
                RoutingEdge& e = out[k];
                if (e.target == entry.fromNode && e.roadRef == entry.fromRoad &&
                    e.restrictionCount < RoutingEdge::kMaxRestrictions)
                    e.restrictions[e.restrictionCount++] =
                        TurnRestrictionEntry{kRoutingStartPoint, connector.roadRef, entry.exemptions};
            }
        }
    }
    if (count >= capacity || !(decoder->GetNodeFlags(node) & GarminNodDecoder::kBoundaryNode))
        return count;
    int32_t latUnits, lonUnits;
    if (!decoder->GetNodePositionUnits(node, latUnits, lonUnits))
        return count;
    const double lat = latUnits * GarminTre::kMapUnit, lon = lonUnits * GarminTre::kMapUnit;
    unsigned neighbours = 0;
    for (const MapEntry& map : m_maps) {
        if (count >= capacity || neighbours >= kMaxNeighbourMaps)
            break;
        // Compares addresses, which works because GetNodeDecoder returns pointers into m_maps and
        // the loop goes by reference.
        if (&map.decoder == decoder || !map.decoder.IsBound() || !map.Covers(lat, lon))
            continue;
        // Counts maps that cover the position, whether or not they hold a twin, so
        // kMaxNeighbourMaps limits the number of look-ups.
        ++neighbours;
        const RoutingNodeRef twin = map.decoder.FindBoundaryNode(latUnits, lonUnits);
        if (!twin.IsRoadNode())
            continue;
        const unsigned n = map.decoder.DecodeNode(twin, out + count, capacity - count);
        // A twin with more arcs than there is room for adds none of them: with 60 of 64 places
        // used and 6 arcs, count stays 60 and whatever was stored beyond it is ignored.
        if (n <= capacity - count)
            count += n;
        addGoalConnectors(twin);
    }
    return count;
}

// Straight-line distance to m_aim in routing units. A* finds the cheapest route only while this
// does not exceed the real remaining cost, which matters when edge costs are changed. A node that
// cannot be located gets kMaxCost and so sinks to the end of the queue.
uint32_t GarminRouter::Heuristic(RoutingNodeRef node)
{
    if (node == kRoutingGoalPoint)
        return 0;
    double lat, lon;
    if (node == kRoutingStartPoint) {
        lat = m_start.placed.latitude;
        lon = m_start.placed.longitude;
    } else {
        const GarminNodDecoder* decoder = GetNodeDecoder(node);
        if (!decoder || !decoder->GetNodePosition(node, lat, lon))
            return kMaxCost;
    }
    const double metres = GreatCircleDistance(lon, lat, m_aim.longitude, m_aim.latitude);
    // Adding 0.5 rounds to the nearest unit. The clamp must come before the cast, because
    // converting a double beyond the 32-bit range is undefined.
    return static_cast<uint32_t>(std::min(metres / kRoutingUnitMetres + 0.5, 4294967295.0));
}

// Cost of passing from one edge to the next, or kForbidden. The order of the tests matters:
// restrictions are checked before IgnoresTurnCosts, so they also bind a profile that ignores turn
// costs. `out` must be an element of `edges`, as it is told apart from the others by address.
uint32_t GarminRouter::TurnCost(const RoutingEdge& in, const RoutingEdge& out, const RoutingEdge* edges,
                                unsigned count, const IPathProfile& profile)
{
    if ((in.flags & RoutingEdge::kConnector) || (out.flags & RoutingEdge::kConnector))
        return 0;
    for (uint32_t i = 0; i < out.restrictionCount && i < RoutingEdge::kMaxRestrictions; ++i) {
        const TurnRestrictionEntry& entry = out.restrictions[i];
        if (entry.fromNode == in.source && (entry.fromRoad & 0xFFFFFF) == (in.roadRef & 0xFFFFFF) &&
            !profile.IsExemptFromRestriction(entry))
            return kForbidden;
    }
    if (profile.IgnoresTurnCosts() || (in.flags & RoutingEdge::kFirstGroup))
        return 0;
    // Headings divide the circle into 256 steps, and the cast to 8 bits wraps the difference: from
    // 250 to 10 is -240, which becomes 16 and so sector 1. Sector 0 starts at straight on, and
    // sector 8 starts at the half turn.
    const unsigned sector = static_cast<uint8_t>(out.initialHeading - in.finalHeading) / 16u;
    constexpr uint8_t kBarsWalkOrCycle = RoutingEdge::kNoPedestrians | RoutingEdge::kNoBicycles;
    // Forbids turning back (differences of 112 to 159) between two roads of class 3 or higher that
    // each bar pedestrians or bicycles, even where the map holds no restriction for it.
    if (sector >= 7 && sector <= 9 && in.RoadClass() >= 3 && out.RoadClass() >= 3 &&
        (in.access & kBarsWalkOrCycle) && (out.access & kBarsWalkOrCycle))
        return kForbidden;
    // The same road with the opposite direction bit is a reversal on the spot, which the profile
    // either forbids or allows at a fixed cost of 20.
    if (in.roadRef == out.roadRef && in.HasDirectionBit() != out.HasDirectionBit())
        return profile.AllowsReversal() ? 20 : kForbidden;
    if (in.SpeedClass() < out.SpeedClass())
        return sector <= 2 ? 5 : sector <= 7 ? 10 : 14;
    // Counts the other edges at least as fast as the incoming one; up to one of them costs
    // nothing. With three, a nearly straight turn costs 2 * 3 + 3 = 9 and any other 2 * 3 + 8 =
    // 14.
    unsigned others = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (&edges[i] != &out && edges[i].SpeedClass() >= in.SpeedClass())
            ++others;
    }
    if (others <= 1)
        return 0;
    return (sector <= 2 || sector >= 14) ? 2 * others + 3 : 2 * others + 8;
}

// The A* loop over one frame. Records are found only in this frame; older frames hold
// the frozen skeleton, reached through parents alone.
GarminRouter::Outcome GarminRouter::ExpandNode(SearchFrame& frame, SearchRecord& goal)
{
    // Running out of records or memory is an ordinary outcome here: it is reported as Full, with
    // the queue and frames left in place for Prune to thin out.
    try {
        for (;;) {
            if (m_queue.empty())
                return Outcome::Exhausted;
            if (Cancelled())
                return Outcome::Cancelled;
            std::pop_heap(m_queue.begin(), m_queue.end(), kHeapLater);
            const QueueEntry top = m_queue.back();
            m_queue.pop_back();
            SearchRecord* record = top.record;
            if (top.f > record->f)
                continue;
            // A record stands for an edge travelled, not for a node reached, because the cost of
            // the next turn depends on the edge one arrives by. The edge is decoded afresh from
            // node and index, and into its own buffer, since `in` is still needed while m_outEdges
            // is filled.
            const unsigned inCount = GetArcs(record->node, m_inEdges, kMaxEdges);
            if (record->edge >= inCount)
                continue; // damaged data: the record leads nowhere
            const RoutingEdge& in = m_inEdges[record->edge];
            // The goal is accepted when its record leaves the queue, not when it is first seen, so
            // that entries with a smaller f have their turn first.
            if (in.target == goal.node) {
                goal.parent = record;
                return Outcome::Goal;
            }
            const RoutingNodeRef at = in.target;
            const unsigned outCount = GetArcs(at, m_outEdges, kMaxEdges);
            for (unsigned j = 0; j < outCount; ++j) {
                const RoutingEdge& out = m_outEdges[j];
                ++m_stats.expansions;
                // A negative cost means that the profile does not use this edge.
                const int32_t cost = m_profile->GetEdgeCost(out);
                if (cost < 0)
                    continue;
                const uint32_t turn = TurnCost(in, out, m_outEdges, outCount, *m_profile);
                // Both limits are tested by subtraction, so the sum for g below cannot wrap.
                if (turn == kForbidden || record->g > kMaxCost - turn ||
                    record->g + turn > kMaxCost - static_cast<uint32_t>(cost))
                    continue;
                const uint32_t g = record->g + turn + static_cast<uint32_t>(cost);
                SearchRecord* next = frame.Find(at, static_cast<uint8_t>(j));
                if (g >= (next ? next->g : kMaxCost))
                    continue;
                const uint32_t h = Heuristic(out.target);
                if (!next) {
                    next = m_pool.Allocate();
                    next->node = at;
                    next->edge = static_cast<uint8_t>(j);
                    frame.Insert(next);
                } else {
                    // The record now hangs from another parent and is no longer part of the
                    // skeleton. If it stayed frozen, Prune would pass over its new queue entry and
                    // end other records' ancestry at it.
                    next->flags &= static_cast<uint8_t>(~SearchRecord::kFrozen);
                }
                if (out.target == kRoutingGoalPoint)
                    next->flags |= SearchRecord::kGoalArc;
                next->parent = record;
                next->g = g;
                // Keeps f from falling along a route: with a parent at f 1000 and g + h = 620 +
                // 375 = 995, the record gets 1000. For such a record f - g, which Prune takes as
                // h, is 380 rather than 375.
                next->f = std::max(SaturatingAdd(g, h), record->f);
                Push(next);
            }
        }
    } catch (const SearchRecordLimit&) {
        return Outcome::Full;
    } catch (const std::bad_alloc&) {
        return Outcome::Full;
    }
}

// Each round works on the newest frame. Full leads to a prune and another round, while the other
// outcomes end the search; a prune that leaves nothing to expand counts as an exhausted queue.
GarminRouter::Outcome GarminRouter::RunQueue(SearchRecord& goal)
{
    for (uint32_t round = 0;; ++round) {
        if (Cancelled())
            return Outcome::Cancelled;
        if (!m_dumpPrefix.empty())
            DumpQueue(round);
        const Outcome outcome = ExpandNode(m_frames[m_frameCount - 1], goal);
        if (outcome != Outcome::Full)
            return outcome;
        ++m_stats.rounds;
        if (!Prune())
            return Outcome::Exhausted;
    }
}

// Keeps fewer than half of the newest frame's records: the open records of lowest f
// whose ancestry reaches the frozen skeleton without passing another kept record. Each
// kept record hangs directly from its frozen ancestor (the stretch between is searched
// again when the path is built) and, when its h lies in the better half of the kept
// range, moves to a new frame as frozen. The newest frame keeps only the ancestors the
// new frame hangs from.
bool GarminRouter::Prune()
{
    SearchFrame& newest = m_frames[m_frameCount - 1];
    // With 1000 records half is 500 and the loop below stops at 499 kept. A frame of fewer than
    // four records keeps none.
    const uint32_t half = newest.GetCount() / 2;
    uint32_t kept = 0, smallestH = kMaxCost, largestH = 0;
    constexpr uint8_t kSkip = SearchRecord::kKept | SearchRecord::kDropped | SearchRecord::kFrozen;
    while (!m_queue.empty()) {
        std::pop_heap(m_queue.begin(), m_queue.end(), kHeapLater);
        const QueueEntry top = m_queue.back();
        m_queue.pop_back();
        SearchRecord* record = top.record;
        if (top.f != record->f || (record->flags & kSkip))
            continue;
        SearchRecord* frozen = nullptr;
        // Ancestors passed on the way are marked dropped, so they are not kept later themselves.
        // If open records c and e both hang from b, b from a and a from the frozen S, then c drops
        // b and a and becomes a child of S, and e takes the same walk and is kept too.
        for (SearchRecord* a = record->parent; a; a = a->parent) {
            if (a->Has(SearchRecord::kFrozen)) {
                frozen = a;
                break;
            }
            if (a->Has(SearchRecord::kKept) && !a->Has(SearchRecord::kDropped))
                break;
            a->flags = static_cast<uint8_t>((a->flags | SearchRecord::kDropped) & ~SearchRecord::kKept);
        }
        if (!frozen) {
            record->flags |= SearchRecord::kDropped;
            continue;
        }
        if (kept + 1 >= half)
            break;
        ++kept;
        record->flags |= SearchRecord::kKept;
        record->parent = frozen;
        const uint32_t h = record->f - record->g;
        smallestH = std::min(smallestH, h);
        largestH = std::max(largestH, h);
    }
    // The entries left over hold plain pointers to records, some of which are released below.
    m_queue.clear();

    // Added in 64 bits, as two large values could wrap. With h from 200 to 1000 the threshold is
    // 600, and kept records above it are released along with the rest.
    const uint32_t threshold = static_cast<uint32_t>((uint64_t{smallestH} + largestH) / 2);
    // Every frame keeps a record of the skeleton, so the records run out long before the
    // frame numbers; should they not, the search has run out of room all the same, which
    // is no answer that no path exists.
    if (m_frameCount >= kGapFrameIndex)
        throw SearchRecordLimit{};
    if (m_frames.size() == m_frameCount) {
        m_frames.emplace_back();
        m_frames.back().SetIndex(static_cast<uint32_t>(m_frameCount));
    }
    SearchFrame& newest2 = m_frames[m_frameCount - 1]; // emplace_back may move the frames
    SearchFrame& next = m_frames[m_frameCount];
    next.Clear();
    // Returning false takes a record out of this frame, and it is then either moved to the next
    // one or released. No moved record is left with a released parent, because its parent was set
    // to a frozen record above.
    newest2.Filter([&](SearchRecord* record) {
        if (record->Has(SearchRecord::kFrozen))
            return true;
        if (record->Has(SearchRecord::kKept) && record->f - record->g <= threshold) {
            record->flags = static_cast<uint8_t>(
                (record->flags & ~(SearchRecord::kKept | SearchRecord::kDropped)) | SearchRecord::kFrozen);
            next.Insert(record);
        } else {
            m_pool.Release(record);
        }
        return false;
    });
    // Mark and sweep over the old skeleton: the marks are lifted, set again on the parents of the
    // moved records, and whatever remains unmarked is released. Without this, frozen records that
    // no open route needs would pile up with each round.
    newest2.ForEach(
        [](SearchRecord* record) { record->flags &= static_cast<uint8_t>(~SearchRecord::kFrozen); });
    next.ForEach([&](SearchRecord* record) {
        if (record->parent)
            record->parent->flags |= SearchRecord::kFrozen;
        Push(record);
    });
    newest2.Filter([&](SearchRecord* record) {
        if (record->Has(SearchRecord::kFrozen))
            return true;
        m_pool.Release(record);
        return false;
    });
    // The new frame is counted only when it has something to expand; from then on ExpandNode
    // searches in it and finds no records of the older ones.
    if (m_queue.empty())
        return false;
    ++m_frameCount;
    return true;
}
