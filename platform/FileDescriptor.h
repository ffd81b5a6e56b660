// The one owner of a POSIX file descriptor: closed when the owner goes, moved, never
// copied.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <utility>

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Gives up ownership without closing.
    int Release() { return std::exchange(m_fd, -1); }
    // Closes what is held and takes `fd`.
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and reports whether close succeeded (a write's last error can show there).
    bool Close()
    {
        if (m_fd < 0)
            return true;
        return ::close(std::exchange(m_fd, -1)) == 0;
    }

    // Reads exactly `size` bytes at `offset` without moving the file position, so readers
    // sharing the descriptor do not disturb each other. False when the read fails (errno
    // tells why) or the file ends first (errno 0).
    bool ReadAt(uint64_t offset, void* data, size_t size) const;
    // Reads from the file position until `size` bytes came or the file ended; `done` is the
    // count read. False when a read fails (errno tells why).
    bool ReadFull(void* data, size_t size, size_t& done) const;
    // Writes all `size` bytes; false when a write fails (errno tells why).
    bool WriteAll(const void* data, size_t size) const;
    // Writes all `size` bytes at `offset` without moving the file position, going on after
    // short writes and interruptions. False when a write fails (errno tells why; ENOSPC
    // when the system writes nothing and gives no reason).
    bool WriteAt(uint64_t offset, const void* data, size_t size) const;
    // Moves the file position to `offset`; false when the descriptor cannot seek.
    bool Seek(uint64_t offset) const;

private:
    int m_fd = -1;
};
