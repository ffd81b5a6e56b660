// The tiles of one download placed in a virtual picture of a fixed size, in the order they
// came. The download dialog's tile view shows them; the map and image exports read them
// back through ComposeImage.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/download/ITiledImage.h"

class TileStore : public ITiledImage {
public:
    // Starts a new picture and drops the tiles; false when either side is not above 0.
    bool SetSize(int width, int height);
    // A copy of the tile with its top-left pixel at (x, y); parts outside the picture are
    // never composed.
    void AddTile(const TileBitmap& tile, int x, int y);
    // Drops the picture and its tiles.
    void Clear();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool HasSize() const { return m_width > 0 && m_height > 0; }
    int GetTileCount() const { return static_cast<int>(m_tiles.size()); }
    // The tile added `index`-th, with its top-left pixel in (x, y).
    const TileBitmap& GetTile(int index, int& x, int& y) const
    {
        const Placed& tile = m_tiles[static_cast<std::size_t>(index)];
        x = tile.x;
        y = tile.y;
        return tile.image;
    }

    int ComposeImage(TileBitmap& out, const Area* area, Progress progress, void* user) override;

    // The bytes of a 24-bit image of that size, or 0 when it would pass the bound.
    static std::uint64_t ImageBytes(int width, int height, std::uint64_t bound = kMaxImageBytes);

private:
    struct Placed {
        int x;
        int y;
        TileBitmap image;
    };
    int m_width = 0;
    int m_height = 0;
    std::vector<Placed> m_tiles;
};
