// The file level of overlays: paths, the magic test of the binary versions, and writing a
// whole export at once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class ProjectData;

namespace formats::detail {

class CMemMapFile;

// The first steps of every overlay import: 2 for an empty path; otherwise the project is
// emptied and named after the file (whatever the rest of the import does), and 0 returned.
int BeginOvlImport(const std::wstring& path, ProjectData& project);
// Reads the whole file into `file`; false when it is not a regular file or cannot be read.
// `begin` and `end` then delimit its bytes (an empty file gives an empty range).
bool ReadOvlFile(const std::wstring& path, CMemMapFile& file, const char*& begin, const char*& end);

// The path as the file system takes it (UTF-8).
std::filesystem::path OvlNativePath(const std::wstring& path);

// Whether the file is a regular file that starts with `magic` (letters compared without
// regard to case) and a zero byte.
bool StartsWithOvlMagic(const std::wstring& path, std::string_view magic);

// Writes the bytes to a temporary file beside the target and renames it over the target,
// so that a failed export leaves the old file as it was. Returns 0, or the filter error:
// 2 when the file cannot be created there (no such folder, no right to write in it, the
// name taken by something other than a file), 5 when the write itself failed.
int WriteOvlFile(const std::wstring& path, std::string_view bytes);

} // namespace formats::detail
