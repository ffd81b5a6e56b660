// A stream of bytes read in order, whatever delivers them: a serial port, a log file.
#pragma once

#include <cstddef>

class IByteSource {
public:
    virtual ~IByteSource() = default;

    // Up to `size` bytes into `buffer`; the count, 0 when nothing more came (the end of a
    // file, a port silent for its time-out, a read error, or nothing open).
    virtual size_t Read(char* buffer, size_t size) = 0;
};
