// A whole file, or its first bytes, read into memory. Project files are read this way
// rather than mapped: a mapped file that another program truncates kills the process
// that touches the lost pages, and project files are small enough to copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

class FileBytes {
public:
    static constexpr uint64_t kWholeFile = UINT64_MAX;

    FileBytes() = default;

    // Reads a regular file (OpenRegularFile), or its first `maxBytes`, as large as it was
    // when opened: bytes appended meanwhile are left for the next reader. False with
    // GetError() set (an errno value; EFBIG, ENOMEM when it does not fit in memory); an
    // empty file reads as no bytes.
    bool Read(const std::filesystem::path& path, uint64_t maxBytes = kWholeFile);
    void Clear();

    bool IsRead() const { return m_data != nullptr; }
    // The bytes held, which are fewer than the file's when only its start was read. After
    // a successful Read the data is never null, even for an empty file.
    std::string_view GetBytes() const { return {m_data.get(), m_size}; }
    const uint8_t* GetData() const { return reinterpret_cast<const uint8_t*>(m_data.get()); }
    size_t GetSize() const { return m_size; }
    // Whether the bytes held are the whole file as it was when read.
    bool IsWhole() const { return m_whole; }
    int GetError() const { return m_error; }

private:
    struct Free {
        Free() noexcept : mapped(0) {}
        explicit Free(size_t mappedBytes) noexcept : mapped(mappedBytes) {}
        void operator()(char* p) const;
        size_t mapped; // the bytes of a PageMemory mapping; 0 for the heap
    };
    std::unique_ptr<char, Free> m_data;
    size_t m_size = 0;
    bool m_whole = false;
    int m_error = 0;
};
