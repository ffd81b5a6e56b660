// Wide paths to the file system's UTF-8 names, and the case-insensitive match of file
// names that map sets and extensions made on Windows rely on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The file-system path of a wide path. std::filesystem's own conversion of wide text
// goes through the C locale and fails on anything beyond ASCII. The bytes of a name that
// is not UTF-8, escaped by WidePath, come back unchanged.
std::filesystem::path NativePath(std::wstring_view path);
// The wide path of a file-system path (a name from a folder listing, a dropped or opened
// file): NativePath(WidePath(p)) is p, byte for byte, even where p is not UTF-8.
std::wstring WidePath(const std::filesystem::path& path);

// The path itself when it exists; else the one entry of its folder whose name matches
// without regard to ASCII case (the first in folder order when several do); else the
// path unchanged.
std::filesystem::path ResolveCase(const std::filesystem::path& path);

// ASCII case-insensitive comparison of the end of a wide text (an extension).
bool EndsWithNoCase(std::wstring_view text, std::wstring_view suffix);
