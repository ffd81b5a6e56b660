// The web-mercator tile grid of an area: world pixels of a zoom level (the world is 256·2^z
// pixels square, y from the north), the tiles that cover the area and its georeference.
#pragma once

#include <cstdint>
#include <memory>

#include "raster/georef/GeoRefWebMercator.h"
#include "raster/download/IMapTileInfo.h"

class MapTileInfoWebMercator : public IMapTileInfo {
public:
    // An area of `width` x `height` pixels (their absolute values) centred on the position
    // at `zoom` (at most 21). `error`: 0 done; 1 an empty size or no projection; else the
    // error of the area's georeference.
    MapTileInfoWebMercator(double lat, double lon, int width, int height, int zoom, int& error);

    bool IsValid() const override;
    bool GetTile(int column, int row, int& tileX, int& tileY, int& offsetX, int& offsetY) const override;
    int GetFirstColumn() const override { return m_firstColumn; }
    int GetEndColumn() const override { return m_endColumn; }
    int GetFirstRow() const override { return m_firstRow; }
    int GetEndRow() const override { return m_endRow; }
    int GetZoom() const override { return m_zoom; }
    const IGeoRef* GetGeoRef() const override { return m_geoRef.get(); }
    void GetSize(int& width, int& height) const override;

    // The area in world pixels: left and top inclusive, right and bottom exclusive.
    std::int64_t GetLeft() const { return m_left; }
    std::int64_t GetTop() const { return m_top; }
    std::int64_t GetRight() const { return m_right; }
    std::int64_t GetBottom() const { return m_bottom; }
    // The centre's world pixel, rounded.
    std::int64_t GetCentreX() const { return m_centreX; }
    std::int64_t GetCentreY() const { return m_centreY; }

private:
    int m_zoom = 0;
    // The area in world pixels.
    std::int64_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    // Tile ranges, the ends exclusive.
    int m_firstColumn = 0, m_endColumn = 0, m_firstRow = 0, m_endRow = 0;
    std::int64_t m_centreX = 0, m_centreY = 0;
    int m_width = 0, m_height = 0;
    std::unique_ptr<GeoRefWebMercator> m_geoRef;
};
