// Where the road records, the sorted road index and the road data lie in the NET and NOD
// sub-files of one map, every section cut to its sub-file.
#pragma once

#include <cstdint>

class GarminSubImage;

namespace garmin::img::detail {

struct NetLayout {
    const uint8_t* roads = nullptr; // NET1
    const uint8_t* roadsEnd = nullptr;
    uint8_t roadShift = 0;
    const uint8_t* index = nullptr; // NET3
    const uint8_t* indexEnd = nullptr;
    uint16_t indexRecordSize = 0;
    const uint8_t* nod = nullptr;      // the NOD sub-file
    const uint8_t* roadData = nullptr; // NOD2
    const uint8_t* roadDataEnd = nullptr;

    // False when the map has no NET (the NOD fields stay null without NOD).
    bool Read(const GarminSubImage* image);
    // The road record at a road offset, when at least 3 bytes of it lie in NET1; else null.
    const uint8_t* RoadAt(uint32_t offset) const;
    // Whether `record` lies in NET1.
    bool HoldsRoad(const uint8_t* record) const { return record && record >= roads && record < roadsEnd; }
};

} // namespace garmin::img::detail
