// A read-only view of a whole file for the readers of project formats. The file is read
// into memory rather than mapped: a mapped file that another program truncates kills
// the process that touches the lost pages, and project files are small enough to copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace formats::detail {

class CMemMapFile {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;
    // Reads at most this many bytes unless told otherwise.
    static constexpr uint64_t kWholeFile = UINT64_MAX;

    CMemMapFile() = default;
    virtual ~CMemMapFile() = default;
    CMemMapFile(const CMemMapFile&) = delete;
    CMemMapFile& operator=(const CMemMapFile&) = delete;

    // Reads the file, or its first `maxBytes`. False with GetError() set (an errno value)
    // when it is not a regular file or cannot be read; an empty file opens with no bytes.
    bool Open(const std::filesystem::path& path, uint64_t maxBytes = kWholeFile);
    void Close();

    // The bytes, or null when nothing is open. Nothing else writes to them, so there is
    // nothing to wait for; the time-out is accepted for the callers' sake.
    const char* Lock(uint32_t timeoutMs = kInfinite) const;

    bool IsOpen() const { return m_open; }
    // The bytes held, which is less than the file when only its start was read.
    uint64_t GetSize() const { return m_size; }
    // Whether the bytes held are the whole file as it was when read.
    bool IsWhole() const { return m_whole; }
    int GetError() const { return m_error; }

private:
    struct Free {
        void operator()(char* p) const;
    };
    std::unique_ptr<char, Free> m_data;
    uint64_t m_size = 0;
    bool m_open = false;
    bool m_whole = false;
    int m_error = 0;
};

} // namespace formats::detail
