// Builds the TRE, RGN, LBL and NET sub-files of small Garmin maps in memory, record by
// record, for the object and label decoders; the sub-image is made straight from them,
// without a container. Tests that need damaged data edit the bytes before making it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "garmin/img/GarminSubImage.h"

namespace lvtest {

// Little-endian bytes of the low `bytes` bytes of v.
std::string Le(uint32_t v, int bytes);

// The objects of one subdivision as record bytes per section.
struct MapSubdivision {
    int32_t lon = 0, lat = 0; // centre in map units
    uint16_t halfWidth = 0x100, halfHeight = 0x100;
    std::string points, indexedPoints, polylines, polygons;
    std::string extPoints, extPolylines, extPolygons;
};

struct MapLevel {
    uint8_t number = 0;
    uint8_t bits = 24;
    std::vector<MapSubdivision> subdivisions;
};

struct LblContents {
    uint16_t headerLength = 196;
    uint8_t encoding = 9;
    uint16_t codePage = 1252;
    uint8_t labelShift = 0;
    uint8_t poiShift = 0;
    std::string labels = std::string(1, '\0'); // LBL1; offset 0 is the empty label
    std::string countries, regions, cities, pois, zips;
    uint16_t countrySize = 3, regionSize = 5, citySize = 5, zipSize = 3;
};

// Appends a zero-terminated 8-bit label to contents.labels, aligned to the label shift, and
// returns its offset.
uint32_t AddLabel(LblContents& contents, const std::string& bytes);
// 6-bit codes packed most significant bit first, ended by 0x3F (unless endCode is false)
// and padded to a byte with set bits.
std::string SixBit(const std::vector<uint8_t>& codes, bool endCode = true);
// Text in 6-bit codes: A-Z, 0-9 and blanks.
std::string SixBitText(const std::string& text);

// Records. A label field is the whole u24 (label offset and flag bits).
std::string StdPoint(uint8_t type, uint32_t labelField, int16_t lon, int16_t lat, int subtype = -1);
std::string ExtPoint(uint8_t type, uint8_t subtype, int16_t lon, int16_t lat, int64_t labelField = -1,
                     const std::string& extraBytes = "");
// `stream` is the base byte followed by the bit stream; typeByte carries the direction
// bit of polylines; the 2-byte length is used when the stream needs it.
std::string StdPoly(uint8_t typeByte, uint32_t labelField, int16_t lon, int16_t lat,
                    const std::string& stream);
std::string ExtPoly(uint8_t type, uint8_t subtype, int16_t lon, int16_t lat, const std::string& stream,
                    int64_t labelField = -1, const std::string& extraBytes = "");

// A geometry stream (base byte and bits) of deltas in level units, encoded the way Garmin
// maps are: a common sign per axis when all deltas share it, else two's complement one bit
// wider. Widths are the smallest the base byte can name that leave no room for another
// point in the padding. extraBits, when not empty, has one bit per point including the
// first.
std::string EncodeGeometry(const std::vector<std::pair<int32_t, int32_t>>& lonLatDeltas,
                           const std::vector<bool>& extraBits = {}, bool extended = false);

// Bits written least significant first, for hand-made streams.
class LsbBits {
public:
    LsbBits& Put(uint32_t value, int bits);
    std::string Bytes() const { return m_bytes; }
    // Unused bits of the last byte.
    uint32_t Padding() const { return m_bytes.empty() ? 0 : 8u - m_used; }

private:
    std::string m_bytes;
    int m_used = 8;
};

struct BuiltMap {
    std::string tre, rgn, lbl, net, nod;
    std::unique_ptr<GarminSubImage> image;
};

std::string BuildTreBytes(const std::vector<MapLevel>& levels);
std::string BuildRgnBytes(const std::vector<MapLevel>& levels);
std::string BuildLblBytes(const LblContents& contents);
// NET with its road records (NET1) and the road offset shift, and when given the sorted
// road index (NET3) with its record size.
std::string BuildNetBytes(const std::string& roads, uint8_t shift, const std::string& index = "",
                          uint16_t indexRecordSize = 0);

// A sub-image over the given sub-files (empty ones are left out). The strings must stay
// where they are while the image is used: keep the BuiltMap.
void MakeImage(BuiltMap& map);
BuiltMap BuildMap(const std::vector<MapLevel>& levels, const LblContents* lbl = nullptr,
                  const std::string& net = "");

} // namespace lvtest
