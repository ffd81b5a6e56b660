// Whether two paths name the same file on disk, and the identity a folder walk keeps to
// visit each folder once: the device and the inode, which links and other spellings of a
// path share.
#pragma once

#include <sys/types.h>

#include <compare>
#include <filesystem>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of what the path names, symbolic links followed. False when it cannot be
// examined (missing, no right to look).
bool GetFileIdentity(const std::filesystem::path& path, FileIdentity& identity);

// True when both paths exist and name the same file.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);
