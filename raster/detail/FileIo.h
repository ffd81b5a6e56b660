// Writing through a temporary sibling that is renamed over the target only when
// complete.
#pragma once

#include <filesystem>
#include <functional>

namespace raster::detail {

// Lets `write` produce the file under a temporary name in the same folder, then renames
// it over `path`; the temporary file is removed when `write` fails.
bool ReplaceFileWith(const std::filesystem::path& path,
                     const std::function<bool(const std::filesystem::path& temporary)>& write);

} // namespace raster::detail
