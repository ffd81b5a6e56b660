// Paths of the files the filters read and write.
#pragma once

#include <filesystem>

namespace formats::detail {

// Whether a failed export is one that could not create the file at all (the folder is
// missing or not writable, or the name is taken by something other than a file) rather
// than one whose write failed: error 2 rather than 5.
bool CannotCreate(const std::filesystem::path& path);

} // namespace formats::detail
