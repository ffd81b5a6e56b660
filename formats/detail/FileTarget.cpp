/*
 * Judges a path from the file system's present state, without trying to create anything.
 */
#include "formats/detail/FileTarget.h"

#include <unistd.h>

#include <system_error>

namespace formats::detail {

bool CannotCreate(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return true;
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent path, so the current folder is checked.
    if (folder.empty())
        folder = ".";
    return !std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0;
}

} // namespace formats::detail
