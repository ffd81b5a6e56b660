// Builds the NOD sub-file of a small road graph in memory for the graph decoder: node
// records and tables blocks placed at chosen offsets of the node section (so that tests
// can write arc offsets as constants), the boundary table and the road data (NOD2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lvtest {

struct NodRoad {
    uint32_t ref = 0; // road reference (22 bits) and any flag bits above
    uint8_t info = 0;
    uint8_t access = 0;
};

// A tables block. Counts of -1 are left out; the size of the restriction-table length
// follows from the table unless lengthBytes says otherwise (0, 1 or 2).
struct NodTables {
    int32_t centreLon = 0, centreLat = 0; // map units
    std::vector<NodRoad> roads;
    std::vector<uint32_t> nodeRefs; // node offsets in the node section
    std::string restrictions;
    int lengthBytes = -1;
    int firstCount = -1, trackCount = -1, ferryCount = -1;
};

class NodBuilder {
public:
    static constexpr uint32_t kHeaderSize = 127;

    // A node record at `offset` whose group's tables lie at `tables` (a multiple of 64
    // above the node): tables pointer, flags, position delta (long form when the flags
    // have 0x20), then `rest` (arcs and restriction references).
    NodBuilder& Node(uint32_t offset, uint32_t tables, uint8_t flags, int lonDelta, int latDelta,
                     const std::string& rest);
    NodBuilder& Tables(uint32_t offset, const NodTables& tables);
    // Raw bytes at an offset of the node section.
    NodBuilder& Put(uint32_t offset, const std::string& bytes);
    // A boundary record; with biased, its latitude is stored plus 0x800000.
    NodBuilder& Boundary(int32_t lon, int32_t lat, uint32_t nodeOffset, bool biased = false);
    NodBuilder& RoadData(const std::string& bytes);

    // The sub-file: header, node section, boundary table, road data.
    std::string Build() const;
    // Offset of the node section in the sub-file.
    static uint32_t SectionOffset() { return kHeaderSize; }

private:
    std::string m_section, m_boundary, m_roadData;
};

// Bytes of a tables block.
std::string NodTablesBytes(const NodTables& tables);

} // namespace lvtest
