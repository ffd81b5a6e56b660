/*
 * Holds copies of placed tiles and composes any rectangle of their picture into a 24-bit image.
 * ComposeImage checks the size through ImageBytes, fills the image with grey and copies the
 * overlapping part of the tiles row by row. Tiles are copied in the order they were added, so a
 * later one covers an earlier one.
 */
#include "raster/download/TileStore.h"

#include <algorithm>
#include <cstring>
#include <new>

bool TileStore::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    m_tiles.clear();
    m_width = width;
    m_height = height;
    return true;
}

void TileStore::AddTile(const TileBitmap& tile, int x, int y)
{
    m_tiles.push_back({x, y, tile});
}

void TileStore::Clear()
{
    m_tiles.clear();
    m_width = m_height = 0;
}

std::uint64_t TileStore::ImageBytes(int width, int height, std::uint64_t bound)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Widened before multiplying: 40000 x 40000 x 3 is 4,800,000,000, past 32 bits, while two int
    // sides times 3 still fit in 64.
    const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 3;
    return bytes > bound ? 0 : bytes;
}

int TileStore::ComposeImage(TileBitmap& out, const Area* given, Progress progress, void* user)
{
    // Without an area, the size already in `out` is the request, so it is read before `out`
    // changes.
    const Area area = given ? *given : Area{0, 0, out.width, out.height};
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const std::uint64_t bytes = ImageBytes(width, height);
    if (bytes == 0)
        return kNoMemory;
    try {
        out.bgr.assign(bytes, 235);
    } catch (const std::bad_alloc&) {
        out = {};
        return kNoMemory;
    }
    out.width = width;
    out.height = height;
    const int total = static_cast<int>(m_tiles.size());
    for (int n = 0; n < total; ++n) {
        const Placed& tile = m_tiles[static_cast<std::size_t>(n)];
        // With an area from x 100 to 300 and a 256-pixel tile at 256, columns 256 to 299 are
        // copied: 132 bytes a row, starting 468 bytes into the output row.
        const int left = std::max(area.left, tile.x);
        const int top = std::max(area.top, tile.y);
        const int right = std::min(area.right, tile.x + tile.image.width);
        const int bottom = std::min(area.bottom, tile.y + tile.image.height);
        if (left < right && top < bottom) {
            const std::size_t rowBytes = static_cast<std::size_t>(right - left) * 3;
            for (int y = top; y < bottom; ++y)
                std::memcpy(out.Row(y - area.top) + static_cast<std::size_t>(left - area.left) * 3,
                            tile.image.Row(y - tile.y) + static_cast<std::size_t>(left - tile.x) * 3,
                            rowBytes);
        }
        // Tiles outside the area are reported too, and a stop leaves the partly filled image in
        // `out`.
        if (progress && !progress(n, total, user))
            return kStopped;
    }
    return kComposed;
}
