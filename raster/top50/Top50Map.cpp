/*
 * Opens the header and raster file of a map, keeps the raster file open with its decoded tile
 * index, and delivers single tiles. Open fills the header, the index and the path; the tile
 * methods then find an entry at row * tilesX + column. An Open that fails leaves the map closed,
 * even if another map was open before. ReadTile shares one read buffer and one codec between
 * calls, so calls on the same object must not overlap.
 */
#include "raster/top50/Top50Map.h"

#include <algorithm>
#include <new>

#include "platform/NativePath.h"
#include "platform/RegularFile.h"

namespace {

constexpr std::size_t kInitialReadBuffer = 65536;
constexpr std::uint32_t kShortTile = 30;

} // namespace

Top50Map::~Top50Map()
{
    Close();
}

bool Top50Map::Open(const std::wstring& path)
{
    Close();
    // More than four characters means that a name precedes the extension. The two extensions
    // differ only in the last letter, so replacing it below gives either file's path.
    if (path.size() <= 4 || !(EndsWithNoCase(path, L".mph") || EndsWithNoCase(path, L".mpr")))
        return false;
    std::wstring headerPath = path;
    headerPath.back() = L'h';
    if (!m_header.LoadFile(WidePath(ResolveCase(NativePath(headerPath)))))
        return false;
    m_identity = m_header.Identity();

    std::wstring rasterPath = path;
    rasterPath.back() = L'r';
    int error = 0;
    m_file.Reset(OpenRegularFile(ResolveCase(NativePath(rasterPath)), m_fileSize, error));
    if (!m_file.IsOpen()) {
        Close();
        return false;
    }

    // Multiplied in 64 bits: 65536 x 65536 tiles would wrap to 0 in 32 bits and pass as an empty
    // grid.
    const std::uint64_t count = std::uint64_t{m_header.tilesX} * m_header.tilesY;
    if (count != 0) {
        // The index must lie within the file before anything is allocated for it.
        if (count > m_fileSize / Top50TileIndex::kEntrySize) {
            Close();
            return false;
        }
        try {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count * Top50TileIndex::kEntrySize));
            if (!m_file.ReadAt(0, bytes.data(), bytes.size()) ||
                !Top50TileIndex::Decode(bytes.data(), bytes.size(), static_cast<std::size_t>(count),
                                        m_header.bigEndian != 0, m_fileSize, m_index)) {
                Close();
                return false;
            }
        } catch (const std::bad_alloc&) {
            Close();
            return false;
        }
    }
    m_path = path;
    return true;
}

void Top50Map::Close()
{
    m_file.Reset();
    m_header.Clear();
    m_index.clear();
    // Gives the index memory back; m_readBuffer is kept for the next map.
    m_index.shrink_to_fit();
    m_path.clear();
    m_identity = 0;
    m_fileSize = 0;
}

std::uint32_t Top50Map::ReadTile(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t column,
                                 std::uint32_t row)
{
    if (!IsOpen() || column >= m_header.tilesX || row >= m_header.tilesY)
        return 0;
    const Top50TileEntry& entry = m_index[std::size_t{row} * m_header.tilesX + column];
    if (!entry.Present())
        return 0;
    const std::uint32_t rawSize = m_header.RawTileSize();
    if (bufferSize == 0 || !buffer)
        return bufferSize == 0 ? rawSize : 0;
    // Subtracting after the first test avoids the overflow that offset + length could have.
    if (entry.offset > m_fileSize || entry.length > m_fileSize - entry.offset)
        return 0;
    // The length alone marks a raw tile; there is no flag.
    if (entry.length == rawSize) {
        // Stored raw: straight into the caller's buffer.
        const std::uint32_t n = std::min(bufferSize, entry.length);
        return m_file.ReadAt(entry.offset, buffer, n) ? n : 0;
    }
    // Grows and doesn't shrink, starting at 64 KiB, so most reads of small tiles need no
    // allocation.
    if (m_readBuffer.size() < std::max<std::size_t>(entry.length, kInitialReadBuffer)) {
        try {
            m_readBuffer.resize(std::max<std::size_t>(entry.length, kInitialReadBuffer));
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    if (!m_file.ReadAt(entry.offset, m_readBuffer.data(), entry.length))
        return 0;
    if (m_header.compression != Top50Header::LZW2 && m_header.compression != Top50Header::LZW3)
        return 0;
    return std::min(bufferSize, m_codec.Decode(buffer, bufferSize, m_readBuffer.data(), entry.length));
}

bool Top50Map::HasTile(std::uint32_t column, std::uint32_t row) const
{
    if (!IsOpen() || column >= m_header.tilesX || row >= m_header.tilesY)
        return false;
    const Top50TileEntry& entry = m_index[std::size_t{row} * m_header.tilesX + column];
    return entry.Present() && entry.length > kShortTile;
}

bool Top50Map::HasTileAt(std::uint32_t pixelX, std::uint32_t pixelY) const
{
    if (!IsOpen())
        return false;
    // Integer division finds the tile: with 256-pixel tiles, pixel 300 lies in tile 1.
    return HasTile(pixelX / m_header.tileWidth, pixelY / m_header.tileHeight);
}
