/*
 * Collects bytes in a nameless file and then exposes them as one read-only mapping. The calls run
 * Create, Append as often as needed, then Map; a mapped file takes no more bytes, and Close or a
 * new Create starts over.
 */
#include "platform/UnnamedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

FileDescriptor OpenUnnamedFile(const std::filesystem::path& folder)
{
    return FileDescriptor(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
}

UnnamedFile::~UnnamedFile()
{
    Close();
}

bool UnnamedFile::Create(const std::filesystem::path& folder)
{
    Close();
    m_file = OpenUnnamedFile(folder);
    if (!m_file.IsOpen()) {
        // File systems without O_TMPFILE: a random name, removed before anything is written.
        std::string name = (folder / "lvXXXXXX").string();
        m_file.Reset(::mkostemp(name.data(), O_CLOEXEC));
        if (!m_file.IsOpen())
            return false;
        ::unlink(name.c_str());
    }
    return true;
}

bool UnnamedFile::Append(const std::uint8_t* data, std::size_t size)
{
    // Appending after mapping would push m_size past the mapped length, which Close hands to
    // munmap.
    if (!m_file.IsOpen() || m_view || !m_file.WriteAll(data, size))
        return false;
    m_size += size;
    return true;
}

bool UnnamedFile::Map()
{
    // mmap rejects a length of zero, so an empty file cannot be mapped.
    if (!m_file.IsOpen() || m_size == 0 || m_size > SIZE_MAX)
        return false;
    void* view = ::mmap(nullptr, static_cast<std::size_t>(m_size), PROT_READ, MAP_SHARED, m_file.Get(), 0);
    if (view == MAP_FAILED)
        return false;
    m_view = static_cast<const std::uint8_t*>(view);
    return true;
}

void UnnamedFile::Close()
{
    // Unmapping needs the old m_size, so it comes before the resets.
    if (m_view)
        ::munmap(const_cast<std::uint8_t*>(m_view), static_cast<std::size_t>(m_size));
    m_view = nullptr;
    m_file.Reset();
    m_size = 0;
}
