// The web-map tiles (256 pixels square) that cover an area around a centre at one zoom
// level, and the georeference of the area's image.
#pragma once

class IGeoRef;

class IMapTileInfo {
public:
    static constexpr int kTileSize = 256;
    static constexpr int kMaxZoom = 21;

    virtual ~IMapTileInfo() = default;

    virtual bool IsValid() const = 0;
    // The tile of a column and row of the grid: its x and y on the tile server (the world
    // wraps east-west) and where its top-left pixel lies in the area's image. False
    // outside the grid and beyond the poles.
    virtual bool GetTile(int column, int row, int& tileX, int& tileY, int& offsetX, int& offsetY) const = 0;
    // Column and row ranges, the ends exclusive; columns may run past either end of the
    // world.
    virtual int GetFirstColumn() const = 0;
    virtual int GetEndColumn() const = 0;
    virtual int GetFirstRow() const = 0;
    virtual int GetEndRow() const = 0;
    virtual int GetZoom() const = 0;
    virtual const IGeoRef* GetGeoRef() const = 0;
    virtual void GetSize(int& width, int& height) const = 0;
};
