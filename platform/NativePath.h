// Wide paths to the file system's UTF-8 names, and the case-insensitive match of file
// names that map sets and extensions made on Windows rely on.
#pragma once

#include <filesystem>
#include <string_view>

// The file-system path of a wide path. std::filesystem's own conversion of wide text
// goes through the C locale and fails on anything beyond ASCII.
std::filesystem::path NativePath(std::wstring_view path);

// The path itself when it exists; else the one entry of its folder whose name matches
// without regard to ASCII case (the first in folder order when several do); else the
// path unchanged.
std::filesystem::path ResolveCase(const std::filesystem::path& path);

// ASCII case-insensitive comparison of the end of a wide text (an extension).
bool EndsWithNoCase(std::wstring_view text, std::wstring_view suffix);
