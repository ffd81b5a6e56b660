// The house numbers of a road, with the city and postal code of each side of each
// interval. City and postal-code numbers are records of the map's label file (from 1);
// 0 means none.
#pragma once

#include <cstdint>
#include <vector>

struct RoadNumberSide {
    enum Style : uint8_t { kNone = 0, kEven = 1, kOdd = 2, kAll = 3 };

    uint8_t style = kNone;
    int32_t first = -1; // -1 on a side without numbers
    int32_t last = -1;
    uint32_t city = 0;
    uint32_t zip = 0;
};

// The numbers from one node of the road to the next.
struct RoadNumberInterval {
    RoadNumberSide left;
    RoadNumberSide right;
    uint32_t node = 0; // number node of the road, from 0
};

struct GarminRoadAddress {
    std::vector<RoadNumberInterval> intervals;
    uint32_t city = 0; // the road's own
    uint32_t zip = 0;

    void Clear()
    {
        intervals.clear();
        city = zip = 0;
    }
};
