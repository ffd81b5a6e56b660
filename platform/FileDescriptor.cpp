#include "platform/FileDescriptor.h"

#include <cerrno>

bool FileDescriptor::ReadAt(uint64_t offset, void* data, size_t size) const
{
    auto* out = static_cast<unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::pread(m_fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = 0;
        if (n <= 0)
            return false;
        out += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}
