/*
 * Builds Top50 test data in memory and on disk. Numbers go through Payload into Record, and
 * BinaryFile joins such records into one header image. For whole maps, WriteMap passes each tile
 * through EncodeTile and writes header and tile file under one stem, which OpenMap can then open
 * by the returned path.
 */
#include "tests/raster/top50/Top50TestUtil.h"

#include <gtest/gtest.h>

#include "raster/top50/Top50TileCodec.h"
#include "support/TestSupport.h"

namespace top50test {

// Type and count are written as given and not checked against the payload, so the caller keeps
// them in step.
Bytes Record(bool bigEndian, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
             const Payload& payload)
{
    Payload head(bigEndian);
    head.U16(tag).U16(type).U32(count);
    Bytes out = head.bytes();
    out.insert(out.end(), payload.bytes().begin(), payload.bytes().end());
    return out;
}

Bytes BinaryFile(bool bigEndian, const std::vector<Bytes>& records)
{
    Bytes out = bigEndian ? Bytes{'M', 'M', 0, 0} : Bytes{'I', 'I', 0, 0};
    for (const Bytes& r : records)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

Bytes EncodeTile(const Bytes& tile)
{
    Top50TileCodec codec;
    const auto length = static_cast<std::uint32_t>(tile.size());
    // With no buffer and capacity 0 this call only measures; the second fills a buffer of exactly
    // that size.
    const std::uint32_t size = codec.Encode(nullptr, 0, tile.data(), length);
    Bytes out(size);
    EXPECT_EQ(codec.Encode(out.data(), size, tile.data(), length), size);
    return out;
}

std::filesystem::path WriteMap(const std::filesystem::path& stem, const Top50Header& header,
                               const std::vector<Bytes>& tiles)
{
    std::filesystem::path mph = stem, mpr = stem;
    mph += ".mph";
    mpr += ".mpr";
    EXPECT_TRUE(header.Save(mph.wstring()));
    std::vector<Top50TileEntry> index(tiles.size());
    Bytes data;
    // Offsets count from the start of the tile file, so the first data follows an index with one
    // entry per tile, absent ones included.
    std::uint64_t offset = tiles.size() * Top50TileIndex::kEntrySize;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // An absent tile keeps its default index entry and takes up no data.
        if (tiles[i].empty())
            continue;
        const Bytes code = EncodeTile(tiles[i]);
        // A code exactly as long as its tile is not shorter, so the raw bytes are stored.
        const Bytes& stored = code.size() < tiles[i].size() ? code : tiles[i];
        index[i] = {offset, static_cast<std::uint32_t>(stored.size())};
        data.insert(data.end(), stored.begin(), stored.end());
        offset += stored.size();
    }
    Bytes file = Top50TileIndex::Encode(index);
    file.insert(file.end(), data.begin(), data.end());
    lvtest::WriteFileBytes(mpr, std::string(file.begin(), file.end()));
    return mph;
}

std::unique_ptr<Top50Map> OpenMap(const std::filesystem::path& path)
{
    auto map = std::make_unique<Top50Map>();
    EXPECT_TRUE(map->Open(path.wstring())) << path;
    return map;
}

void Georeference(Top50Header& h)
{
    h.datum = Top50Header::WGS84;
    h.projection = Top50Header::CYL_UTM;
    h.meridian = 32;
    h.metresPerPixelRight = h.metresPerPixelUp = 1;
    h.refPointCount = 1;
    h.refPoints[0] = {0, 0, Top50RefPoint::UTM_RH, Top50Header::WGS84, 500000, 5300000};
}

Top50Header SmallHeader(std::uint32_t tilesX, std::uint32_t tilesY, std::uint32_t bitsPerPixel)
{
    Top50Header h;
    h.SetTitle("small");
    h.compression = Top50Header::LZW2;
    h.SetGeometry(16, 8, tilesX, tilesY, bitsPerPixel);
    h.colours = 16;
    for (int i = 0; i < 16; ++i) {
        // Steps of 17 spread 16 greys over the full range: 0, 17, 34 up to 15 * 17 = 255.
        const auto g = static_cast<std::uint8_t>(i * 17);
        h.palette[i] = {g, g, g, 0};
    }
    Georeference(h);
    return h;
}

} // namespace top50test
