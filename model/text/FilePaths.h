// The parts of a path. Paths are separated by "/".
#pragma once

#include <string>
#include <string_view>

// The text before the last "/" (without it); "/" for a file in the root; empty without any.
std::wstring ExtractFolder(std::wstring_view path);
// The file name without folder and extension ("/a/b.tar.gz" gives "b.tar"); a leading
// point starts a name, not an extension.
std::wstring ExtractFileTitle(std::wstring_view path);
// The absolute form of the path (relative to the working folder, "." and ".." resolved by
// name, links not followed); the path unchanged when it cannot be made absolute.
std::wstring GetFullPath(std::wstring_view path);
// The full path of the running program; empty when it cannot be found.
std::wstring GetModulePath();
