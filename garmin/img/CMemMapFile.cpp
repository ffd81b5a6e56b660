/*
 * Maps a file, or a window of it, read-only. Both Open overloads go through OpenView, which fills
 * the view and its sizes only once mmap has succeeded; until then a failure leaves just an errno
 * value in m_error.
 */
#include "garmin/img/CMemMapFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileDescriptor.h"
#include "platform/RegularFile.h"

void garmin::img::detail::Unmap::operator()(const uint8_t* p) const
{
    if (p)
        ::munmap(const_cast<uint8_t*>(p), length);
}

CMemMapFile::~CMemMapFile()
{
    Close();
}

bool CMemMapFile::Open(const std::filesystem::path& path)
{
    return OpenView(path, 0, 0, true);
}

bool CMemMapFile::Open(const std::filesystem::path& path, uint64_t offset, uint64_t length)
{
    return OpenView(path, offset, length, false);
}

bool CMemMapFile::OpenView(const std::filesystem::path& path, uint64_t offset, uint64_t length,
                           bool wholeFile)
{
    // The old view goes first, so a failed open leaves nothing mapped.
    Close();
    uint64_t fileSize = 0;
    FileDescriptor fd(OpenRegularFile(path, fileSize, m_error));
    if (fd.Get() < 0)
        return false;
    if (wholeFile)
        length = fileSize;
    // Subtracting after the offset test cannot wrap, while offset + length could. With 10000 bytes
    // and offset 4096, length may be at most 5904.
    if (offset > fileSize || length > fileSize - offset || offset % AllocationGranularity() != 0) {
        m_error = ERANGE;
        return false;
    }
    // mmap refuses a zero length, and a size_t narrower than 64 bits would cut a large one.
    if (length == 0 || length > SIZE_MAX) {
        m_error = length == 0 ? EINVAL : EFBIG;
        return false;
    }
    void* view = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, fd.Get(),
                        static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        m_error = errno;
        return false;
    }
    // munmap needs the length again, so the deleter carries it.
    m_view = std::unique_ptr<const uint8_t, garmin::img::detail::Unmap>(
        static_cast<const uint8_t*>(view), garmin::img::detail::Unmap{length});
    m_viewSize = length;
    m_fileSize = fileSize;
    m_error = 0;
    return true;
}

void CMemMapFile::Close()
{
    m_view.reset();
    m_viewSize = 0;
    m_fileSize = 0;
}

const uint8_t* CMemMapFile::Lock(uint32_t /*timeoutMs*/)
{
    if (!m_view) {
        m_error = EBADF;
        return nullptr;
    }
    return m_view.get();
}

uint64_t CMemMapFile::AllocationGranularity()
{
    long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<uint64_t>(page) : 4096;
}
