// A read-only memory-mapped view of a file: the whole file, or a window of it.
//
// The file descriptor is closed as soon as the view exists (the mapping keeps the pages),
// so a map set of thousands of sub-file views costs no descriptors. The view is checked
// against the file's size when it is made; a file truncated later by another program
// would still fault on access, which is why only large map containers are read this way
// and project files go through FileBytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;

    // Maps the whole regular file (OpenRegularFile). False with GetError() set (an errno
    // value) on failure; an empty file cannot be mapped (EINVAL).
    bool Open(const std::filesystem::path& path);
    // Maps [offset, offset + length) of the file, at any offset. ERANGE when the window
    // does not lie in the file, EINVAL when it is empty.
    bool Open(const std::filesystem::path& path, uint64_t offset, uint64_t length);
    void Close();

    bool IsOpen() const { return m_mapping != nullptr; }
    // The first byte of the window, or null when nothing is mapped.
    const uint8_t* GetView() const { return m_mapping ? m_mapping.get() + m_lead : nullptr; }
    uint64_t GetViewSize() const { return m_viewSize; }
    uint64_t GetFileSize() const { return m_fileSize; }
    int GetError() const { return m_error; }

private:
    // No member initializer: it would keep the unique_ptr below from default-constructing
    // its deleter while MappedFile is incomplete (value-initialized, length is 0).
    struct Unmap {
        uint64_t length;
        void operator()(const uint8_t* p) const;
    };

    bool OpenView(const std::filesystem::path& path, uint64_t offset, uint64_t length, bool wholeFile);

    // The mapping starts at the page that holds the window's first byte, m_lead bytes
    // before it.
    std::unique_ptr<const uint8_t, Unmap> m_mapping;
    uint64_t m_lead = 0;
    uint64_t m_viewSize = 0;
    uint64_t m_fileSize = 0;
    int m_error = 0;
};
