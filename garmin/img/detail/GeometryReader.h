// The coordinate deltas of a polyline or polygon bit stream, one point at a time.
#pragma once

#include <cstdint>

#include "model/binary/BitReader.h"

namespace garmin::img::detail {

class GeometryReader {
public:
    // `stream` is the base byte followed by length - 1 bytes of bits. False for length 0.
    bool Init(const uint8_t* stream, uint32_t length, bool extraBit, bool extended);
    // The deltas (in level units) of the next point after the first, and its extra bit;
    // false when the stream holds no further whole point.
    bool Next(int64_t& latitude, int64_t& longitude, bool& extra);

private:
    struct Axis {
        uint32_t width = 0;
        bool sameSign = false;
        int sign = 1;
    };
    bool ReadDelta(const Axis& axis, int64_t& delta);

    BitReaderLsb m_bits;
    Axis m_lon, m_lat;
    bool m_extraBit = false;
};

} // namespace garmin::img::detail
