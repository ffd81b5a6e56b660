/*
 * Turns each read(2) result into a count, mapping errors to 0 before -1 could become a huge
 * size_t.
 */
#include "platform/DescriptorByteSource.h"

#include <unistd.h>

#include <cerrno>

size_t DescriptorByteSource::Read(char* buffer, size_t size)
{
    if (!m_fd.IsOpen())
        return 0;
    ssize_t n;
    do
        n = ::read(m_fd.Get(), buffer, size);
    while (n < 0 && errno == EINTR);
    return n > 0 ? static_cast<size_t>(n) : 0;
}
