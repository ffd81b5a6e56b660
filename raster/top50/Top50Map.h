// One open Top50 map: its header (".mph"), the tile index of its raster file (".mpr"),
// and the reading and decoding of single tiles. The raster file stays open while the
// map is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"
#include "raster/top50/Top50Header.h"
#include "raster/top50/Top50TileCodec.h"
#include "raster/top50/Top50TileIndex.h"

class Top50Map {
public:
    Top50Map() = default;
    virtual ~Top50Map();
    Top50Map(const Top50Map&) = delete;
    Top50Map& operator=(const Top50Map&) = delete;

    // Opens the map by the path of either of its files (extension in any case).
    bool Open(const std::wstring& path);
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

    // Reads one tile into the buffer, decoded (rows top-down, layout by bits per pixel).
    // Returns the bytes written, at most the buffer size; 0 for a tile outside the grid,
    // an absent or unreadable one. With buffer size 0 it returns the raw tile size of a
    // present tile without reading. Virtual so that a test can count what the tile
    // cache reads.
    virtual std::uint32_t ReadTile(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t column,
                                   std::uint32_t row);

    // Whether the tile is stored with more than 30 bytes; shorter ones (a tile of one
    // colour, say) count as absent for outlines and coverage, though ReadTile reads them.
    bool HasTile(std::uint32_t column, std::uint32_t row) const;
    bool HasTileAt(std::uint32_t pixelX, std::uint32_t pixelY) const;

    const Top50Header& Header() const { return m_header; }
    const std::wstring& Path() const { return m_path; }
    std::uint32_t Identity() const { return m_identity; }
    std::uint64_t FileSize() const { return m_fileSize; }
    const std::vector<Top50TileEntry>& Index() const { return m_index; }

private:
    FileDescriptor m_file;
    Top50TileCodec m_codec;
    Top50Header m_header;
    std::wstring m_path;
    std::vector<Top50TileEntry> m_index;
    std::vector<std::uint8_t> m_readBuffer;
    std::uint32_t m_identity = 0;
    std::uint64_t m_fileSize = 0;
};
