// The tile index at the start of a Top50 raster file (".mpr"): per tile, in rows from
// the top and columns from the left, a 32-bit offset from the start of the file and a
// 32-bit stored length; offset or length 0 means the tile is absent.
//
// Offsets are held in 64 bits. A file past 4 GiB stores only their low 32 bits, as a
// 32-bit writer's running sum does; since tiles follow the index in entry order, the
// reader restores the high part by counting the wraps between consecutive tiles, and
// refuses an index whose tiles then overlap or leave the file (they were not stored in
// index order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Top50TileEntry {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;

    bool Present() const { return offset != 0 && length != 0; }
    bool operator==(const Top50TileEntry&) const = default;
};

namespace Top50TileIndex {

constexpr std::size_t kEntrySize = 8;

// Reads `count` entries from the bytes at the start of a raster file of `fileSize`
// bytes; false when the bytes are too few, or, in a file past 4 GiB, when the tiles are
// not stored in index order.
bool Decode(const std::uint8_t* data, std::size_t size, std::size_t count, bool bigEndian,
            std::uint64_t fileSize, std::vector<Top50TileEntry>& entries);

// The index as stored, little-endian.
std::vector<std::uint8_t> Encode(const std::vector<Top50TileEntry>& entries);

// Where the next tile goes when the previous one ends at `end`: right there, unless the
// low 32 bits of that offset are 0, which would read as an absent tile.
std::uint64_t NextOffset(std::uint64_t end);

} // namespace Top50TileIndex
