// Opening a file to be read or written as a file. For reading, a folder, a device or a FIFO
// is refused, and the open never waits (a FIFO opened for reading would block until a
// writer appears).
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/FileDescriptor.h"

// The descriptor (close-on-exec; the caller closes it) and the file's size, or -1 with
// `error` set: the errno of the failed open or fstat, EISDIR for a folder, EINVAL for
// anything else that is not a regular file.
int OpenRegularFile(const std::filesystem::path& path, uint64_t& size, int& error);

enum class WriteOpen {
    Truncate,  // an existing file, emptied
    CreateNew, // a new file (mode 0644 less the umask); EEXIST when the name is taken
};

// The descriptor, write-only and close-on-exec, at the file's start; not open when the open
// failed (errno tells why).
FileDescriptor OpenForWriting(const std::filesystem::path& path, WriteOpen how);
