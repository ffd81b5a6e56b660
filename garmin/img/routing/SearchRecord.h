// One record of the router's search: leaving a node over one of its edges (the edge's
// position in the list GarminRouter::GetArcs gives for that node), with the cost so far
// and the priority. Records are made by SearchRecordPool and filed in SearchFrames.
#pragma once

#include <cstdint>

#include "garmin/img/routing/RoutingEdge.h"

struct SearchRecord {
    // State flags.
    static constexpr uint8_t kFrozen = 0x01;   // part of the kept skeleton; never pruned
    static constexpr uint8_t kStartArc = 0x02; // the edge is a start connector
    static constexpr uint8_t kGoalArc = 0x04;  // the edge leads to the goal point
    static constexpr uint8_t kKept = 0x08;     // marks of the pruning
    static constexpr uint8_t kDropped = 0x10;

    RoutingNodeRef node;
    SearchRecord* parent = nullptr;
    uint32_t g = 0; // cost from the start to the end of this edge, 4.8 m units
    uint32_t f = 0; // priority
    // The frame that files it. 32 bits cost no room (the record is padded to 32 bytes
    // either way), and a search never numbers more frames than it holds records.
    uint32_t frame = 0;
    uint8_t edge = 0;
    uint8_t flags = 0;

    bool Has(uint8_t flag) const { return (flags & flag) != 0; }
};

static_assert(sizeof(void*) != 8 || sizeof(SearchRecord) == 32, "a search record fills 32 bytes");
