#include "raster/top50/Top50TileIndex.h"

#include "model/binary/ByteReader.h"
#include "model/binary/Endian.h"

namespace Top50TileIndex {

bool Decode(const std::uint8_t* data, std::size_t size, std::size_t count, bool bigEndian,
            std::uint64_t fileSize, std::vector<Top50TileEntry>& entries)
{
    entries.clear();
    if (count > size / kEntrySize)
        return false;
    entries.resize(count);
    model::binary::ByteReader c(data, data + count * kEntrySize,
                                bigEndian ? model::binary::ByteOrder::Big : model::binary::ByteOrder::Little);
    const bool wraps = fileSize > UINT32_MAX;
    std::uint64_t high = 0;
    std::uint64_t previous = 0;
    // Where the index or the previous tile ends: the next tile may not start before it.
    std::uint64_t previousEnd = std::uint64_t{count} * kEntrySize;
    for (Top50TileEntry& e : entries) {
        std::uint32_t offset = 0;
        c.U32(offset);
        c.U32(e.length);
        e.offset = offset;
        if (!wraps || !e.Present())
            continue;
        e.offset = high | offset;
        if (e.offset < previous) {
            high += std::uint64_t{1} << 32;
            e.offset += std::uint64_t{1} << 32;
        }
        previous = e.offset;
        // Tiles stored in another order than the index make the wraps count wrong: a tile
        // then overlaps the one before it or lies past the end. Better no map than tiles
        // read from the wrong place.
        if (e.offset < previousEnd || e.offset > fileSize || e.length > fileSize - e.offset) {
            entries.clear();
            return false;
        }
        previousEnd = e.offset + e.length;
    }
    return true;
}

std::vector<std::uint8_t> Encode(const std::vector<Top50TileEntry>& entries)
{
    std::vector<std::uint8_t> out(entries.size() * kEntrySize);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        model::binary::StoreLe(&out[i * kEntrySize], static_cast<std::uint32_t>(entries[i].offset), 4);
        model::binary::StoreLe(&out[i * kEntrySize + 4], entries[i].length, 4);
    }
    return out;
}

std::uint64_t NextOffset(std::uint64_t end)
{
    return (end & UINT32_MAX) == 0 ? end + 1 : end;
}

} // namespace Top50TileIndex
