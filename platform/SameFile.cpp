/*
 * Identifies files by the device and inode that stat reports; a path that cannot be examined
 * equals nothing, not even itself.
 */
#include "platform/SameFile.h"

#include <sys/stat.h>

bool GetFileIdentity(const std::filesystem::path& path, FileIdentity& identity)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return true;
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    FileIdentity first, second;
    return GetFileIdentity(a, first) && GetFileIdentity(b, second) && first == second;
}
