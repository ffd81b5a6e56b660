/*
 * Derives the header and raster names of a map from either one and uses the pair to test for,
 * delete and compare files. Names pass through NativePath and ResolveCase before they reach the
 * file system.
 */
#include "raster/top50/Top50MapFiles.h"

#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "platform/SameFile.h"

namespace Top50MapFiles {
namespace {

bool FileExists(const std::wstring& path)
{
    FileStatus status;
    return GetFileStatus(ResolveCase(NativePath(path)), status);
}

} // namespace

bool MakePair(const std::wstring& path, std::wstring& mph, std::wstring& mpr)
{
    if (path.empty())
        return false;
    std::wstring stem = path;
    if (EndsWithNoCase(stem, L".mph") || EndsWithNoCase(stem, L".mpr"))
        stem.resize(stem.size() - 4);
    mph = stem + L".mph";
    mpr = stem + L".mpr";
    return true;
}

bool HasTop50Extension(std::wstring& path)
{
    // A bare ".mph" is refused here, while MakePair accepts it and works with an empty stem.
    if (path.size() <= 4 || !(EndsWithNoCase(path, L".mph") || EndsWithNoCase(path, L".mpr")))
        return false;
    path.resize(path.size() - 4);
    return true;
}

bool Exists(const std::wstring& path)
{
    std::wstring mph, mpr;
    return MakePair(path, mph, mpr) && (FileExists(mph) || FileExists(mpr));
}

bool Delete(const std::wstring& path)
{
    std::wstring mph, mpr;
    if (!MakePair(path, mph, mpr))
        return false;
    if (RemoveFile(ResolveCase(NativePath(mph))))
        RemoveFile(ResolveCase(NativePath(mpr)));
    // The answer comes from looking at the disk again and not from the two removals, so a pair
    // that was never there also gives true.
    return !FileExists(mph) && !FileExists(mpr);
}

bool IsSameFile(const std::wstring& a, const std::wstring& b)
{
    return ::IsSameFile(ResolveCase(NativePath(a)), ResolveCase(NativePath(b)));
}

} // namespace Top50MapFiles
