// Opening a file that is to be read as a file: a folder, a device or a FIFO is refused, and
// the open never waits (a FIFO opened for reading would block until a writer appears).
#pragma once

#include <cstdint>
#include <filesystem>

// The descriptor (close-on-exec; the caller closes it) and the file's size, or -1 with
// `error` set: the errno of the failed open or fstat, EISDIR for a folder, EINVAL for
// anything else that is not a regular file.
int OpenRegularFile(const std::filesystem::path& path, uint64_t& size, int& error);
