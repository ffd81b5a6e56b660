// The router of a Garmin map set: finds the cheapest path between two positions over the
// road graphs (NOD) of the registered maps under a path profile.
//
// It places start and goal on their nearest usable roads, joins them to the graph with
// connector edges and runs an A* search over directed edges (a record stands for leaving
// a node over one of its edges, so turn costs and restrictions see the edge arrived on).
// The search keeps its records in frames drawn from a pool of limited size: when a frame
// is full only the most promising of the open records are kept, frozen as a skeleton,
// and the search goes on in a new frame; the stretches of the path that pruning cut out
// are searched again when the path is built.
//
// Searches on one router are serialised by a lock, which registering maps takes too.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "garmin/img/GarminRgnCursor.h"
#include "garmin/img/routing/GarminNodDecoder.h"
#include "garmin/img/routing/SearchFrame.h"
#include "garmin/img/routing/SearchRecordPool.h"
#include "garmin/img/routing/SnapPoint.h"

class GarminSubImage;
class IPathProfile;

enum class RouteSearchResult : uint8_t {
    Found = 0,
    OutOfMemory = 1,
    NoRoutingData = 2, // an endpoint could not be placed and no map has NOD data
    NoPath = 3,        // an endpoint is on no usable road, or no path exists
    Cancelled = 4,
};

// What a search did, for the callers that report it.
struct RouteSearchStats {
    uint64_t expansions = 0; // edges looked at from expanded records
    uint64_t records = 0;    // most records alive at once
    uint32_t rounds = 0;     // frames filled
    uint32_t cost = 0;       // of the path found, 4.8 m units
    bool shortcut = false;   // answered without a search (same road, or start = goal)
};

class GarminRouter {
public:
    static constexpr uint32_t kRecordBytes = 36;
    static constexpr uint32_t kForbidden = 0xFFFFFFFF;
    static constexpr unsigned kMaxEdges = GarminNodDecoder::kEdgeArraySize;
    static constexpr unsigned kMaxNeighbourMaps = 64;

    // Reads "RoutingDumpNextQueue" and "RoutingMaxFrameBytes" of the section "Diagnostic".
    GarminRouter();
    GarminRouter(const GarminRouter&) = delete;
    GarminRouter& operator=(const GarminRouter&) = delete;

    // Sets both diagnostic values as the settings would.
    void SetDiagnostics(std::wstring dumpPrefix, std::wstring_view maxFrameBytes);
    const std::wstring& GetDumpPrefix() const { return m_dumpPrefix; }
    uint32_t GetMaxFrameBytes() const { return m_maxFrameBytes; }
    // "%I64u %c": a number and an optional suffix G, M, K or k (2^30, 2^20, 2^10); other
    // suffixes leave the number; no number or a result of 2^32 or more gives 0.
    static uint32_t ParseFrameBytes(std::wstring_view text);

    // False when the map has no NOD data or is registered already. A map whose graph
    // cannot be bound is registered all the same; none of its nodes is ever found.
    bool AddSubImage(const GarminSubImage* image);
    void Clear();
    size_t GetSubImageCount() const { return m_maps.size(); }

    // Positions in degrees. `points` receives the route in travel order (cleared first);
    // `cancel`, when given, is polled throughout; `memoryStatus` receives the memory
    // report of an out-of-memory end.
    RouteSearchResult Search(const IPathProfile& profile, const double* startLat, const double* startLon,
                             const double* goalLat, const double* goalLon, std::vector<GarminLatLon>& points,
                             const std::atomic<bool>* cancel, RouteSearchStats* stats = nullptr,
                             std::wstring* memoryStatus = nullptr);

    // The explicit budget when set, else half of the memory available now.
    uint64_t GetFrameBudgetBytes() const;
    // The map's decoder whose node section holds the node, or null.
    const GarminNodDecoder* GetNodeDecoder(RoutingNodeRef node);

    // The cost of turning from `in` onto `out` at a node whose edges are `edges`;
    // kForbidden when the turn is not allowed.
    static uint32_t TurnCost(const RoutingEdge& in, const RoutingEdge& out, const RoutingEdge* edges,
                             unsigned count, const IPathProfile& profile);
    // "dwTotalPhys:…, dwAvailPhys:…, dwTotalVirtual:…, dwAvailVirtual:…" from the kernel's
    // memory figures.
    static std::wstring FormatMemoryStatus();

private:
    struct MapEntry {
        const GarminSubImage* image = nullptr;
        GarminNodDecoder decoder;
        double north = 0, east = 0, south = 0, west = 0;
        bool Covers(double lat, double lon) const;
    };
    struct NodeRange {
        uintptr_t start = 0, end = 0;
        uint32_t map = 0;
    };
    struct QueueEntry {
        uint32_t f;
        SearchRecord* record;
    };
    enum class Outcome : uint8_t { Goal, Exhausted, Cancelled, Full };
    // The number of the frame that gap searches use, above every frame of the search.
    static constexpr uint32_t kGapFrameIndex = 0xFFFFFFFF;
    static constexpr unsigned kRecentDecoders = 5;

    bool Cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }

    // Placement (GarminRouterPlacement.cpp).
    bool SnapToRoad(SnapPoint& point, double lat, double lon, bool isStart);
    bool FindRoadNodes(SnapPoint& point, const GarminNodDecoder& decoder, RoutingNodeRef first, bool isStart);
    bool HasPassableArc(RoutingNodeRef from, RoutingNodeRef to);
    void LinkSnapPoints();
    bool SameRoadRoute(std::vector<GarminLatLon>& points);
    void MakeConnector(SnapPoint& point, const SnapNeighbour& node, const SnapNeighbour* far, bool isStart);

    // The search (GarminRouter.cpp).
    unsigned GetArcs(RoutingNodeRef node, RoutingEdge* out, unsigned capacity);
    uint32_t Heuristic(RoutingNodeRef node);
    Outcome ExpandNode(SearchFrame& frame, SearchRecord& goal);
    Outcome RunQueue(SearchRecord& goal);
    // False when pruning leaves nothing to expand.
    bool Prune();
    void Push(SearchRecord* record);
    void ClearSearch();
    RouteSearchResult RunSearch(std::vector<GarminLatLon>& points);

    // Path building (GarminRouterPath.cpp).
    RouteSearchResult BuildPath(SearchRecord& goal, std::vector<GarminLatLon>& points);
    void AddRecordPiece(const SearchRecord& record);
    void AddStartPiece(const SearchRecord& record);
    void AddGoalPiece(const SearchRecord& record);
    bool ReadRoad(const GarminNodDecoder& decoder, uint32_t roadRef);

    // Queue dumps (GarminRouterDump.cpp).
    void DumpQueue(uint32_t round);
    // The track name of one open record leaving over `edge`: labels, road index and costs
    // in metres.
    std::wstring FormatQueueEntry(const SearchRecord& record, const RoutingEdge& edge);
    std::wstring FormatNodeLabel(RoutingNodeRef node);
    bool GetNodeLatLon(RoutingNodeRef node, GarminLatLon& position);

    std::vector<MapEntry> m_maps;
    std::vector<NodeRange> m_ranges; // bound decoders by node-section start
    uint32_t m_recent[kRecentDecoders] = {};
    unsigned m_recentCount = 0;
    std::wstring m_dumpPrefix;
    uint32_t m_maxFrameBytes = 0;

    // One search at a time; everything below belongs to it. Registering maps waits too.
    std::mutex m_searchLock;
    const IPathProfile* m_profile = nullptr;
    const std::atomic<bool>* m_cancel = nullptr;
    SnapPoint m_start, m_goal;
    GarminLatLon m_aim; // where the heuristic measures to: the goal, or the gap being searched
    SearchRecordPool m_pool;
    std::vector<SearchFrame> m_frames;
    size_t m_frameCount = 0;
    SearchFrame m_gapFrame;
    std::vector<QueueEntry> m_queue;
    std::vector<SearchRecord*> m_kept;
    RouteSearchStats m_stats;
    RoutingEdge m_inEdges[kMaxEdges];
    RoutingEdge m_outEdges[kMaxEdges];
    RoutingEdge m_scratchEdges[kMaxEdges];
    std::vector<GarminLatLon> m_pointBuffer;  // road geometry while placing and building
    std::vector<GarminLatLon> m_reversedPath; // the path being built, goal first
    const uint8_t* m_roadRecord = nullptr;    // whose geometry m_roadPoints holds
    std::vector<GarminLatLon> m_roadPoints;
};
