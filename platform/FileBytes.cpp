#include "platform/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/FileDescriptor.h"
#include "platform/PageMemory.h"
#include "platform/RegularFile.h"

namespace {

constexpr size_t kMappedFrom = 2 * PageMemory::kHugePageBytes;

// Room for `size` bytes. A large file is read into memory offered as huge pages (a hint
// the kernel may ignore), aligned to them: faulting in a large buffer page by page costs
// more than reading it from the page cache.
char* Allocate(size_t size)
{
    if (size < kMappedFrom)
        return static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    return static_cast<char*>(PageMemory::Map(size, PageMemory::kHugePageBytes));
}

} // namespace

// A file's bytes go back to the system at once: a reader that is done with them seldom
// reads a file of that size again soon.
void FileBytes::Free::operator()(char* p) const
{
    if (mapped)
        PageMemory::UnmapNow(p, mapped);
    else
        std::free(p);
}

bool FileBytes::Read(const std::filesystem::path& path, uint64_t maxBytes)
{
    Clear();
    uint64_t fileSize = 0;
    FileDescriptor fd(OpenRegularFile(path, fileSize, m_error));
    if (!fd.IsOpen())
        return false;
    const uint64_t wanted = std::min(fileSize, maxBytes);
    if (wanted > PTRDIFF_MAX) {
        m_error = EFBIG;
        return false;
    }
    const size_t capacity = static_cast<size_t>(wanted);
    std::unique_ptr<char, Free> data(Allocate(capacity), Free(capacity < kMappedFrom ? 0 : capacity));
    if (!data) {
        m_error = ENOMEM;
        return false;
    }
    size_t done = 0;
    // A short count means the file was truncated meanwhile: what is left is the whole file.
    if (!fd.ReadFull(data.get(), capacity, done)) {
        m_error = errno;
        return false;
    }
    m_data = std::move(data);
    m_size = done;
    m_whole = maxBytes >= fileSize || done < capacity;
    m_error = 0;
    return true;
}

void FileBytes::Clear()
{
    m_data.reset();
    m_size = 0;
    m_whole = false;
    m_error = 0;
}
