/*
 * Opens files for reading or writing and reports failures through error codes instead of
 * exceptions.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileDescriptor.h"

int OpenRegularFile(const std::filesystem::path& path, uint64_t& size, int& error)
{
    // Non-blocking only for the open: it has no effect on reading a regular file.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        error = errno;
        return -1;
    }
    struct stat st {};
    // Asking the open descriptor, not the path, ties the type and size to the very file that was
    // opened, even if the path is renamed meanwhile.
    if (::fstat(fd.Get(), &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else
        error = 0;
    if (error != 0)
        return -1;
    size = static_cast<uint64_t>(st.st_size);
    // Until this release, each early return closes the descriptor through its owner.
    return fd.Release();
}

FileDescriptor OpenForWriting(const std::filesystem::path& path, WriteOpen how)
{
    constexpr int kFlags = O_WRONLY | O_CLOEXEC;
    if (how == WriteOpen::CreateNew)
        return FileDescriptor(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644));
    return FileDescriptor(::open(path.c_str(), kFlags | O_TRUNC));
}
