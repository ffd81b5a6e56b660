/*
 * Maps a window of a file into memory for reading. Both Open overloads go through OpenView, which
 * checks the window against the file's size, widens it down to a page boundary and stores the
 * result only once the mapping exists.
 */
#include "platform/MappedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/FileDescriptor.h"
#include "platform/RegularFile.h"

namespace {

uint64_t PageSize()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<uint64_t>(page) : 4096;
}

} // namespace

void MappedFile::Unmap::operator()(const uint8_t* p) const
{
    if (p)
        ::munmap(const_cast<uint8_t*>(p), length);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
{
    *this = std::move(other);
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        // This unmaps the view held so far; the length to unmap travels with the deleter.
        m_mapping = std::move(other.m_mapping);
        m_lead = std::exchange(other.m_lead, 0);
        m_viewSize = std::exchange(other.m_viewSize, 0);
        m_fileSize = std::exchange(other.m_fileSize, 0);
        m_error = std::exchange(other.m_error, 0);
    }
    return *this;
}

bool MappedFile::Open(const std::filesystem::path& path)
{
    return OpenView(path, 0, 0, true);
}

bool MappedFile::Open(const std::filesystem::path& path, uint64_t offset, uint64_t length)
{
    return OpenView(path, offset, length, false);
}

bool MappedFile::OpenView(const std::filesystem::path& path, uint64_t offset, uint64_t length, bool wholeFile)
{
    // The old view goes first, so a failed open leaves nothing mapped.
    Close();
    uint64_t fileSize = 0;
    const FileDescriptor fd(OpenRegularFile(path, fileSize, m_error));
    if (!fd.IsOpen())
        return false;
    if (wholeFile)
        length = fileSize;
    // Subtracting avoids an overflow of offset + length: with a size of 100, offset 90 and length
    // 20, 20 > 10 gives ERANGE.
    if (offset > fileSize || length > fileSize - offset) {
        m_error = ERANGE;
        return false;
    }
    // mmap needs a page-aligned offset. With pages of 4096 bytes, offset 5000 gives a lead of 904
    // and a mapping from 4096.
    const uint64_t lead = offset % PageSize();
    if (length == 0 || length > SIZE_MAX - lead) {
        m_error = length == 0 ? EINVAL : EFBIG;
        return false;
    }
    const uint64_t mapped = lead + length;
    void* view = ::mmap(nullptr, static_cast<size_t>(mapped), PROT_READ, MAP_PRIVATE, fd.Get(),
                        static_cast<off_t>(offset - lead));
    if (view == MAP_FAILED) {
        m_error = errno;
        return false;
    }
    // The deleter gets the mapped length, lead included, since munmap has to cover the whole
    // mapping.
    m_mapping = std::unique_ptr<const uint8_t, Unmap>(static_cast<const uint8_t*>(view), Unmap{mapped});
    m_lead = lead;
    m_viewSize = length;
    m_fileSize = fileSize;
    m_error = 0;
    return true;
}

// m_error stays, so the cause of a failure can still be read afterwards.
void MappedFile::Close()
{
    m_mapping.reset();
    m_lead = 0;
    m_viewSize = 0;
    m_fileSize = 0;
}
