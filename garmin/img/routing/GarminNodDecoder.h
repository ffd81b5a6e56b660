// The road graph of one Garmin map (its NOD sub-file): node records with their arcs,
// the per-group tables the arcs refer to, turn restrictions and the boundary nodes that
// the map shares with its neighbours. A plain record, copied by value, that never
// allocates and never copies the NOD data; everything it hands out points into the
// sub-file, which must stay loaded while the decoder and its results are used.
//
// Every read is checked against the end of the node section (or of the boundary table),
// so damaged data yields fewer arcs, never a read outside the sub-file.
#pragma once

#include <cstdint>

#include "garmin/img/routing/RoutingEdge.h"

class GarminSubImage;

// The tables block of a group of nodes, parsed.
struct GarminNodGroupTables {
    const uint8_t* block = nullptr;
    uint8_t flags = 0;
    int32_t centreLatitude = 0; // map units
    int32_t centreLongitude = 0;
    const uint8_t* roads = nullptr; // 5 bytes each: u24 road reference, road info, access
    uint32_t roadCount = 0;
    const uint8_t* nodeRefs = nullptr; // 3 bytes each: u24 node offset in the node section
    uint32_t nodeRefCount = 0;
    const uint8_t* restrictions = nullptr;
    uint32_t restrictionLength = 0;
    // Road-table groups: [0, first) first group, then tracks, then ferries, then the rest.
    uint32_t firstCount = 0;
    uint32_t trackCount = 0;
    uint32_t ferryCount = 0;
};

class GarminNodDecoder {
public:
    // DecodeNode options.
    static constexpr unsigned kNoHeadingLookup = 2; // a curved arc's final heading is its curve value
    static constexpr unsigned kNoRestrictions = 4;
    // Node flags.
    static constexpr uint8_t kBoundaryNode = 0x08;
    static constexpr uint8_t kHasRestrictions = 0x10;
    static constexpr uint8_t kLongPosition = 0x20;
    static constexpr uint8_t kHasArcs = 0x40;

    static constexpr uint32_t kMinNodSize = 127;
    static constexpr uint32_t kBoundaryRecordSize = 9;
    // The router keeps arrays of this many edges; the heading look-up sees as many.
    static constexpr unsigned kEdgeArraySize = 64;

    // Clears, then binds to the sub-image's NOD data; false without a sub-image, without
    // NOD or with NOD shorter than kMinNodSize (the decoder stays all zero).
    bool Init(const GarminSubImage* image);

    const GarminSubImage* GetSubImage() const { return m_image; }
    bool IsBound() const { return m_image != nullptr; }
    const uint8_t* GetNodeSectionStart() const { return m_nodeSectionStart; }
    const uint8_t* GetNodeSectionEnd() const { return m_nodeSectionEnd; }
    bool HasBiasedBoundaryLatitude() const { return m_biasedBoundaryLatitude; }

    // Whether the node's record lies in this decoder's node section.
    bool Contains(RoutingNodeRef node) const;
    // The node at an offset from the start of the node section; none outside it.
    RoutingNodeRef NodeAt(uint32_t offset) const;
    // Offset of a node of this decoder from the start of its node section.
    uint32_t OffsetOf(RoutingNodeRef node) const;

    // Decodes the node's arcs into out, storing at most `capacity`, and returns the number
    // of arcs the node has (which may exceed the capacity). 0 for a node outside the node
    // section or without arcs; arcs after damaged bytes are left out.
    unsigned DecodeNode(RoutingNodeRef node, RoutingEdge* out, unsigned capacity, unsigned options = 0) const;
    // The node's flags byte; 0 when it cannot be read.
    uint8_t GetNodeFlags(RoutingNodeRef node) const;
    bool IsBoundaryNode(RoutingNodeRef node) const { return (GetNodeFlags(node) & kBoundaryNode) != 0; }

    // Group centre plus the node's delta, in map units (360/2^24 degree); false when the
    // node or its tables cannot be read.
    bool GetNodePositionUnits(RoutingNodeRef node, int32_t& latUnits, int32_t& lonUnits) const;
    bool GetNodePosition(RoutingNodeRef node, double& latitude, double& longitude) const;

    uint32_t GetBoundaryCount() const;
    // Boundary record i in degrees; false beyond the table. `node` may be null.
    bool GetBoundaryNode(uint32_t i, RoutingNodeRef* node, double& latitude, double& longitude) const;
    // The boundary node at exactly this position, or none.
    RoutingNodeRef FindBoundaryNode(int32_t latUnits, int32_t lonUnits) const;

    // The tables block of the node's group, or null when it does not fit the node section.
    const uint8_t* GetGroupTables(RoutingNodeRef node) const;
    bool ParseGroupTables(RoutingNodeRef node, GarminNodGroupTables& out) const;
    // Attaches restriction record `offset` of the tables to the edges it concerns.
    void ApplyRestriction(uint32_t offset, const GarminNodGroupTables& tables, RoutingEdge* edges,
                          unsigned count) const;

private:
    bool ReadBoundaryRecord(uint32_t i, bool biased, int32_t& latUnits, int32_t& lonUnits,
                            uint32_t& offset) const;
    // Calls visit(arc) for every stored arc of the node (continuations left out); visit
    // returns false to stop. Returns the number of stored arcs seen and where the arcs end.
    template <typename Visit>
    unsigned WalkArcs(const uint8_t* node, const GarminNodGroupTables& tables, Visit&& visit,
                      const uint8_t** arcsEnd) const;
    uint8_t LookUpFinalHeading(RoutingNodeRef target, uint32_t roadRef, bool direction, uint8_t curve) const;

    const GarminSubImage* m_image = nullptr;
    const uint8_t* m_nodeSectionStart = nullptr;
    const uint8_t* m_nodeSectionEnd = nullptr;
    const uint8_t* m_boundaryStart = nullptr;
    const uint8_t* m_boundaryEnd = nullptr;
    bool m_biasedBoundaryLatitude = false;
};
