// Paths of the files the filters read and write.
#pragma once

#include <filesystem>
#include <string>

namespace formats::detail {

// The path of a wide file name: UTF-8 bytes (std::filesystem would convert through the C
// locale, which fails beyond ASCII).
std::filesystem::path NativePath(const std::wstring& path);

// Whether a failed export is one that could not create the file at all (the folder is
// missing or not writable, or the name is taken by something other than a file) rather
// than one whose write failed: error 2 rather than 5.
bool CannotCreate(const std::filesystem::path& path);

} // namespace formats::detail
