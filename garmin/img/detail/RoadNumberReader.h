// The house-number stream of a road record: a bit stream, least significant bit first,
// of commands that set the number styles of both sides, skip nodes, change the field
// widths for one node, or give the numbers of one node as differences from the numbers
// before. Decoding stops at the road's node count or where the bits run out; a node cut
// off by the end of the data is left out.
#pragma once

#include <cstdint>
#include <vector>

#include "garmin/img/GarminRoadAddress.h"
#include "model/binary/BitReader.h"

namespace garmin::img::detail {

class RoadNumberReader {
public:
    // evenLeft: the road record's initial-sides flag (left even, right odd; else the reverse).
    void Init(const uint8_t* data, uint32_t size, uint32_t nodeCount, bool evenLeft);
    // Appends the intervals of the stream to out.
    void ReadAll(std::vector<RoadNumberInterval>& out);

private:
    struct Width {
        bool negative = false;
        bool isSigned = false;
        uint32_t bits = 0;
    };
    enum Side { kLeft = 0, kRight = 1 };

    bool ReadWidth(Width& width, uint32_t base);
    bool ReadValue(const Width& width, int32_t& value);
    bool Bit(uint32_t& bit);
    bool NumberNode(std::vector<RoadNumberInterval>& out);
    void RestoreWidths();

    BitReaderLsb m_bits;
    Width m_start, m_difference;
    Width m_savedStart, m_savedDifference;
    bool m_saved = false;
    int32_t m_running[2] = {};
    uint8_t m_style[2] = {};
    int32_t m_lastDifference[2] = {};
    uint32_t m_node = 0;
    uint32_t m_nodeCount = 0;
};

// Moves a side's first and last number onto its style's parity, the last one inward by one.
void ApplyNumberParity(RoadNumberSide& side);

} // namespace garmin::img::detail
