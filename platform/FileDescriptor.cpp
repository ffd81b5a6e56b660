/*
 * Turns single POSIX transfers, which may be cut short or interrupted, into loops that go on until
 * the whole count is moved, a call fails or a read meets the end of the file. ReadAt and WriteAt
 * carry their own offset along, while ReadFull and WriteAll use and advance the position that Seek
 * sets.
 */
#include "platform/FileDescriptor.h"

#include <cerrno>

bool FileDescriptor::ReadAt(uint64_t offset, void* data, size_t size) const
{
    auto* out = static_cast<unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::pread(m_fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // pread does not touch errno at the end of the file, so an old value would pass for a read
        // error.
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

bool FileDescriptor::ReadFull(void* data, size_t size, size_t& done) const
{
    auto* out = static_cast<unsigned char*>(data);
    done = 0;
    while (done < size) {
        const ssize_t n = ::read(m_fd, out + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // The end of the file is a success here: with 10 bytes asked for and 6 left, done ends as
        // 6 and the result is true.
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FileDescriptor::WriteAll(const void* data, size_t size) const
{
    const auto* in = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, in, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        in += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool FileDescriptor::WriteAt(uint64_t offset, const void* data, size_t size) const
{
    const auto* in = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, in, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        in += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool FileDescriptor::Seek(uint64_t offset) const
{
    return ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}
