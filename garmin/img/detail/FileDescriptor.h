// Owns a POSIX file descriptor.
#pragma once

#include <unistd.h>

namespace garmin::img::detail {

// Closes the descriptor on destruction unless it is negative, as after a failed open; copying is
// deleted because two owners would close it twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace garmin::img::detail
