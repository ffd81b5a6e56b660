// Writes the raster file (".mpr") of a Top50 map: a zeroed tile index, the tiles in index
// order right after it, each compressed or raw when compressing does not make it shorter,
// and at the end the index again with every tile's offset and length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/FileDescriptor.h"
#include "raster/top50/Top50TileCodec.h"
#include "raster/top50/Top50TileIndex.h"

namespace raster::detail {

class TileFileWriter {
public:
    // Opens the (existing, empty) file for writing and writes an index of `tiles` zeroed
    // entries; tiles are `rawSize` bytes before compression.
    bool Open(const std::filesystem::path& path, std::size_t tiles, std::uint32_t rawSize);
    // Appends the next tile; its stored length in `length`.
    bool Append(const std::uint8_t* raw, std::uint32_t& length);
    // Writes the index again and closes the file.
    bool Finish();

private:
    FileDescriptor m_file;
    Top50TileCodec m_codec;
    std::vector<std::uint8_t> m_compressed;
    std::vector<Top50TileEntry> m_index;
    std::uint64_t m_end = 0;
    std::uint32_t m_rawSize = 0;
};

} // namespace raster::detail
