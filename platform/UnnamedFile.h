// A temporary file without a name (O_TMPFILE, or a random name removed at once): no other
// process can find it, plant one in its place or see what it holds, and it is gone when
// closed. Written in order, then mapped whole for reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/FileDescriptor.h"

// A file without a name in `folder`, open for reading and writing (close-on-exec, mode
// 0600); not open where the file system has no such files (errno tells why). Linked to a
// name later it becomes an ordinary file (see platform/AtomicFile.h).
FileDescriptor OpenUnnamedFile(const std::filesystem::path& folder);

class UnnamedFile {
public:
    UnnamedFile() = default;
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;

    // Creates the file in the folder.
    bool Create(const std::filesystem::path& folder);
    bool Append(const std::uint8_t* data, std::size_t size);
    // Maps everything written, read-only.
    bool Map();
    void Close();

    const std::uint8_t* View() const { return m_view; }
    std::uint64_t Size() const { return m_size; }

private:
    FileDescriptor m_file;
    std::uint64_t m_size = 0;
    const std::uint8_t* m_view = nullptr;
};
