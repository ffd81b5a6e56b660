// Questions put to the file system by name, and the removal of a file: what a path is,
// whether the process may write there, how much room a folder has left.
#pragma once

#include <cstdint>
#include <filesystem>

struct FileStatus {
    enum class Type { Regular, Folder, Other };

    Type type = Type::Other;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    uint64_t modifiedNs = 0;  // nanoseconds since 1970
    unsigned permissions = 0; // the mode's permission bits (07777)
};

// What the path names, symbolic links followed. False when it cannot be examined (errno
// tells why: ENOENT, ENOTDIR, EACCES …).
bool GetFileStatus(const std::filesystem::path& path, FileStatus& status);

// Removes the name of a file; a folder is never removed. False when the name stays or was
// not there (errno tells why; ENOENT for the latter).
bool RemoveFile(const std::filesystem::path& path);

// Whether the process may write to the path; for a folder, whether it may make and remove
// names in it.
bool IsWritable(const std::filesystem::path& path);

// Whether an existing file is one its user does not let be written: the process may not
// write it, or the mode gives the process no write bit (the owner's when the process owns
// the file, else any). The mode counts for root too, whose writes the system would allow.
// False for a name that is not there.
bool IsWriteProtected(const std::filesystem::path& path);

// Bytes the user may still write in the folder's file system; UINT64_MAX when unknown.
uint64_t GetFreeSpace(const std::filesystem::path& folder);
