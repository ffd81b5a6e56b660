// The cities or postal codes of a road's house-number intervals: runs of number nodes,
// each with a code that sets, keeps or clears the number of the left and the right side.
// Numbers are records of the label file's city or postal-code table, one byte wide when
// the table has fewer than 256 records, else two.
#pragma once

#include <cstdint>

#include "garmin/img/GarminRoadAddress.h"

namespace garmin::img::detail {

class RoadPlaceListReader {
public:
    enum Kind { kCities, kZips };

    void Init(const uint8_t* data, uint32_t size, uint32_t tableSize, Kind kind);
    // Gives the intervals their numbers and the road its own; stops at the end of the data.
    void Read(GarminRoadAddress& address);

private:
    bool Number(uint32_t& out);
    static uint32_t& Of(RoadNumberSide& side, Kind kind) { return kind == kCities ? side.city : side.zip; }

    const uint8_t* m_p = nullptr;
    const uint8_t* m_end = nullptr;
    bool m_wide = false;
    Kind m_kind = kCities;
};

} // namespace garmin::img::detail
