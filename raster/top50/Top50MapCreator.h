// Writes an image with its georeference as a Top50 map: the ".mph" header and the ".mpr"
// raster of tiles of up to 256 x 256 pixels, each compressed by the tile codec or stored
// raw when that is not shorter. Both files are written complete beside the targets before
// either replaces its old one, and they replace the old pair as a unit, so a map made over
// an existing one is never left half written or with a header of another image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "raster/IGeoRef.h"
#include "raster/MapCreator.h"
#include "raster/top50/Top50Header.h"

namespace raster::detail {
class TileFileWriter;
}

class Top50MapCreator : public MapCreator {
public:
    static constexpr int kMaxTileSize = 256;

    // Writes the map of `path` (either extension, or none) from the image; with
    // `headerOnly` the .mph alone is replaced and the .mpr left as it is. The progress
    // gets (tile number from 0, tiles in total) after each tile. False with GetError() set.
    bool Create(const std::wstring& path, Image& image, const IGeoRef& geoRef, bool headerOnly,
                Progress progress = nullptr, void* user = nullptr);

    // As Create, with the raster file written by `writeRaster` (through the name it gets)
    // in place of the image's tiles, as when a map's tiles are copied under a new header;
    // the two files replace the old pair as a unit.
    using RasterWriter = std::function<bool(const std::filesystem::path& raster)>;
    bool CreateWithRaster(const std::wstring& path, Image& image, const IGeoRef& geoRef,
                          const RasterWriter& writeRaster);

    // Fills one raw tile (rows top-down, the tile layout of the raster file) from the
    // source's lines `firstLine` down to `endLine` and its columns [fromX, toX): first
    // everything background (the index in 4- and 8-bit tiles, white in 24-bit ones), then
    // the pixels of each line the source has.
    static void CopyTilePixels(Image& source, int tileWidth, int fromX, int toX, int tileHeight,
                               int firstLine, int endLine, int bitsPerPixel, int background,
                               std::uint8_t* buffer, std::size_t bufferSize);

    // The palette entry with the largest 0.3 red + 0.59 green + 0.11 blue, the first of
    // equal ones.
    static int BrightestEntry(const Top50Header& header);

    // The header of the last creation.
    const Top50Header& Header() const { return m_header; }

private:
    // Create's work; an empty `writeRaster` writes the image's tiles.
    bool Make(const std::wstring& path, Image& image, const IGeoRef& geoRef, bool headerOnly,
              Progress progress, void* user, const RasterWriter& writeRaster);
    void Reset();
    bool WriteTiles(const std::filesystem::path& mpr);
    // Appends the tile to the file; its stored length in `length`.
    bool WriteTile(int column, int row, raster::detail::TileFileWriter& file, std::uint32_t& length);

    Image* m_image = nullptr;
    Top50Header m_header;
    std::vector<std::uint8_t> m_raw;
    int m_background = 0;
    int m_width = 0;
    int m_height = 0;
    std::wstring m_mph;
    std::wstring m_mpr;
    Progress m_progress = nullptr;
    void* m_user = nullptr;
};
