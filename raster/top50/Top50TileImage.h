// A decoded Top50 tile as an image file: palette indexes through the map's palette,
// elevation samples as 16-bit grey, colour planes as RGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "raster/top50/Top50Header.h"

namespace Top50TileImage {

// Writes the tile as PNG. False for a tile shorter than the header's tile layout needs,
// bits per pixel other than 4, 8, 16 and 24, or a failed write.
bool SavePng(const Top50Header& header, const std::uint8_t* tile, std::size_t length,
             const std::wstring& path);

} // namespace Top50TileImage
