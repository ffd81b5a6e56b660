/*
 * Answers each question with one or two system calls on the path and keeps nothing between calls,
 * so an answer may be out of date by the time the caller acts on it.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

bool GetFileStatus(const std::filesystem::path& path, FileStatus& status)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    status.type = S_ISREG(st.st_mode)   ? FileStatus::Type::Regular
                  : S_ISDIR(st.st_mode) ? FileStatus::Type::Folder
                                        : FileStatus::Type::Other;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    status.size = static_cast<uint64_t>(st.st_size);
    status.modifiedNs =
        static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec);
    status.permissions = st.st_mode & 07777;
    return true;
}

bool RemoveFile(const std::filesystem::path& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool IsWritable(const std::filesystem::path& path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

bool IsWriteProtected(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // AT_EACCESS checks with the effective user and group, the ones that count when a file is
    // opened.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return true;
    // For root and its own file of mode 0444 the check above passes, but S_IWUSR is missing, so
    // the file counts as protected.
    const mode_t bits = ::geteuid() == st.st_uid ? S_IWUSR : (S_IWUSR | S_IWGRP | S_IWOTH);
    return (st.st_mode & bits) == 0;
}

uint64_t GetFreeSpace(const std::filesystem::path& folder)
{
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0)
        return UINT64_MAX; // unknown: the writes themselves will tell
    // f_bavail leaves out the blocks reserved for root and counts in units of f_frsize.
    return uint64_t{st.f_bavail} * st.f_frsize;
}
