// The bytes of a regular file, for readers that take a byte source.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/DescriptorByteSource.h"

class FileByteSource : public DescriptorByteSource {
public:
    // Closes what was open. Anything but a regular file (a folder, a device, a FIFO) is
    // refused at once, without waiting for a writer.
    bool Open(const std::filesystem::path& path);

    // Back to the first byte, for reading the file again; false when closed.
    bool Rewind();

    // The file's last-write time in seconds since 1970 UTC; false when closed.
    bool GetLastWriteTime(int64_t& time) const;
};
