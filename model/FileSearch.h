// Walking a folder tree: every file below a folder handed to a callback, and the paths of
// all files below a folder collected.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>

// What the walk knows of a file.
// Names that are not UTF-8 keep their bytes (WidePath): NativePath of a path built from
// them opens the file.
struct FileFindData {
    std::wstring name;         // without folder
    uint64_t size = 0;         // bytes
    int64_t lastWriteTime = 0; // seconds since 1970-01-01 00:00 UTC
};

// Receives the folder of the file and the file; returns whether the walk goes on.
using FileCallback = std::function<bool(const std::wstring& folder, const FileFindData& file)>;

// ForEachFile flags: descend into sub-folders.
constexpr unsigned kForEachFileRecurse = 1;

// Hands every file of the folder (a regular file, or a link to one) to the callback, in the
// order the system lists them, sub-folders in place when recursing. Links to folders are
// not followed (a loop of links must end), nor are other special files handed on. A folder
// that cannot be read counts as empty. True when the walk finished; false as soon as the
// callback returns false (no further file reaches it, in any folder), and at once for a
// missing callback or an empty folder text.
bool ForEachFile(const FileCallback& callback, std::wstring_view folder, unsigned flags);

// Appends the path of every file below the folder, descending into sub-folders; the path is
// the folder, "/" unless the folder ends with one, and the file name.
bool FindFilesRecursive(std::wstring_view folder, std::list<std::wstring>& paths);
