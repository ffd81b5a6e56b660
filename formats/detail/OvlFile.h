// The file level of overlay imports: the magic test of the binary versions, and
// the steps every import starts with.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class ProjectData;

namespace formats::detail {

// The first steps of every overlay import: 2 for an empty path; otherwise the project is
// emptied and named after the file (whatever the rest of the import does), and 0 returned.
int BeginOvlImport(const std::wstring& path, ProjectData& project);

// The import of a binary overlay: BeginOvlImport, the whole file read (2 when it is not a
// regular file or cannot be read), then `parse` on its bytes (4 when it fails). Returns 0
// or the error.
int ImportOvlFile(const std::wstring& path, ProjectData& project,
                  const std::function<bool(const char* begin, const char* end)>& parse);

// Whether the file is a regular file that starts with `magic` (letters compared without
// regard to case) and a zero byte.
bool StartsWithOvlMagic(const std::wstring& path, std::string_view magic);

// Whether the regular file holds the ini section header "[name]" (ASCII letters compared
// without regard to case, blanks around the name) on a line of its own, in 8-bit or
// UTF-16 text: a cheap test before a text file is parsed whole as an ini file.
bool HasSectionHeader(const std::filesystem::path& path, std::string_view name);

} // namespace formats::detail
