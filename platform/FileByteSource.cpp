/*
 * Opens a regular file into the descriptor that the inherited Read uses, so rewinding sets where
 * the next Read starts.
 */
#include "platform/FileByteSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/RegularFile.h"

bool FileByteSource::Open(const std::filesystem::path& path)
{
    uint64_t size = 0;
    int error = 0;
    // The size and error code are dropped; callers learn only whether it opened.
    m_fd.Reset(OpenRegularFile(path, size, error));
    return m_fd.IsOpen();
}

bool FileByteSource::Rewind()
{
    return m_fd.IsOpen() && ::lseek(m_fd.Get(), 0, SEEK_SET) == 0;
}

bool FileByteSource::GetLastWriteTime(int64_t& time) const
{
    struct stat st {};
    if (!m_fd.IsOpen() || ::fstat(m_fd.Get(), &st) != 0)
        return false;
    time = static_cast<int64_t>(st.st_mtim.tv_sec);
    return true;
}
