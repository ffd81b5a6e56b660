#include "raster/top50/detail/TileFileWriter.h"

#include <new>

#include "platform/RegularFile.h"

namespace raster::detail {

bool TileFileWriter::Open(const std::filesystem::path& path, std::size_t tiles, std::uint32_t rawSize)
{
    m_file = OpenForWriting(path, WriteOpen::Truncate);
    if (!m_file.IsOpen() || rawSize == 0)
        return false;
    m_rawSize = rawSize;
    try {
        m_compressed.resize(rawSize);
        m_index.assign(tiles, {});
        const std::vector<std::uint8_t> zeros(tiles * Top50TileIndex::kEntrySize, 0);
        if (!m_file.WriteAll(zeros.data(), zeros.size()))
            return false;
        m_end = zeros.size();
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_index.clear();
    return true;
}

bool TileFileWriter::Append(const std::uint8_t* raw, std::uint32_t& length)
{
    // A stored length equal to the raw size reads as raw: anything not shorter goes raw, so
    // the encoding gives up once it reaches the raw size.
    const std::uint32_t packed = m_codec.Encode(m_compressed.data(), m_rawSize - 1, raw, m_rawSize, true);
    const bool stored = packed > 0 && packed < m_rawSize;
    const std::uint8_t* data = stored ? m_compressed.data() : raw;
    length = stored ? packed : m_rawSize;
    const std::uint64_t offset = Top50TileIndex::NextOffset(m_end);
    if (offset != m_end) {
        // Keep the gap NextOffset asks for, so that no low 32 bits of an offset read 0.
        const std::uint8_t pad[8] = {};
        if (!m_file.WriteAll(pad, static_cast<std::size_t>(offset - m_end)))
            return false;
    }
    if (!m_file.WriteAll(data, length))
        return false;
    m_index.push_back({offset, length});
    m_end = offset + length;
    return true;
}

bool TileFileWriter::Finish()
{
    const std::vector<std::uint8_t> bytes = Top50TileIndex::Encode(m_index);
    const bool ok = m_file.WriteAt(0, bytes.data(), bytes.size());
    return m_file.Close() && ok;
}

} // namespace raster::detail
