// Builders for hand-made Top50 files in either byte order, and small map files.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "raster/top50/Top50Header.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50TileIndex.h"

namespace top50test {

using Bytes = std::vector<std::uint8_t>;

// Numbers in the chosen byte order, appended one after the other.
class Payload {
public:
    explicit Payload(bool bigEndian) : m_big(bigEndian) {}
    Payload& U16(std::uint16_t v) { return Put(v, 2); }
    Payload& I16(std::int16_t v) { return Put(static_cast<std::uint16_t>(v), 2); }
    Payload& U32(std::uint32_t v) { return Put(v, 4); }
    Payload& I32(std::int32_t v) { return Put(static_cast<std::uint32_t>(v), 4); }
    Payload& F64(double v) { return Put(std::bit_cast<std::uint64_t>(v), 8); }
    // Zeros up to a total size.
    Payload& Pad(std::size_t size)
    {
        if (m_bytes.size() < size)
            m_bytes.resize(size, 0);
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Payload& Put(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * (m_big ? n - 1 - i : i))));
        return *this;
    }
    bool m_big;
    Bytes m_bytes;
};

Bytes Record(bool bigEndian, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
             const Payload& payload);
// "II\0\0" or "MM\0\0" followed by the records.
Bytes BinaryFile(bool bigEndian, const std::vector<Bytes>& records);

// The tile as the codec stores it compressed.
Bytes EncodeTile(const Bytes& tile);

// A map of the header's geometry whose tiles are given in index order (empty: absent);
// each is stored compressed when that is shorter, raw otherwise. Writes both files and
// returns the .mph path.
std::filesystem::path WriteMap(const std::filesystem::path& stem, const Top50Header& header,
                               const std::vector<Bytes>& tiles);

// The map of that path, opened (a failed test when it does not open).
std::unique_ptr<Top50Map> OpenMap(const std::filesystem::path& path);

// A georeference that loads: UTM zone 32 on WGS84, 1 m a pixel, pixel (0, 0) at
// easting 500000, northing 5300000.
void Georeference(Top50Header& header);

// A header of w x h tiles of 16 x 8 pixels at the given depth, palette of 16 greys,
// georeferenced as above.
Top50Header SmallHeader(std::uint32_t tilesX, std::uint32_t tilesY, std::uint32_t bitsPerPixel);

} // namespace top50test
