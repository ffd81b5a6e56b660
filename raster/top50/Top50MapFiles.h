// File-name helpers for the two files of a Top50 map: the ".mph" header and the ".mpr"
// raster beside it. Extensions match without regard to case, as on the file systems
// the map products come from.
#pragma once

#include <string>

namespace Top50MapFiles {

// Both file names of the map a path names: a final ".mph" or ".mpr" is replaced,
// any other path gets both extensions appended. False for an empty path.
bool MakePair(const std::wstring& path, std::wstring& mph, std::wstring& mpr);

// Removes a final ".mph" or ".mpr" from a path longer than 4 characters; false and the
// path unchanged otherwise.
bool HasTop50Extension(std::wstring& path);

// Whether the header or the raster file of the map exists.
bool Exists(const std::wstring& path);

// Deletes the header and, only when that worked, the raster file; true when both are gone.
bool Delete(const std::wstring& path);

// Whether both paths exist and name the same file.
bool IsSameFile(const std::wstring& a, const std::wstring& b);

} // namespace Top50MapFiles
