// Replacing a Top50 map's two files, the header (".mph") and the raster (".mpr"), as a
// unit: both new files are complete on disk before either old one goes, and a failure at
// any step leaves the old pair as it was (WriteFilesAtomically, platform/AtomicFile.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace raster::detail {

enum class MapPairFailure { None, Header, Raster };

// Writes `header` as the header and the raster through `writeRaster` (which gets a name of
// the new, empty file), then replaces the pair. Which file's step failed, if any.
MapPairFailure ReplaceMapPair(const std::wstring& mph, const std::vector<std::uint8_t>& header,
                              const std::wstring& mpr,
                              const std::function<bool(const std::filesystem::path& raster)>& writeRaster);

} // namespace raster::detail
