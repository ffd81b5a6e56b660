// A read-only memory-mapped view of a file: the whole file, or a window of it.
//
// The file descriptor is closed as soon as the view exists (the mapping keeps the pages),
// so a map set of thousands of sub-file views costs no descriptors. The view is checked
// against the file's size when it is made; a file truncated later by another program
// would still fault on access, which is why only map containers are read this way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace garmin::img::detail {

// Unmaps a view of `length` bytes.
struct Unmap {
    uint64_t length = 0;
    void operator()(const uint8_t* p) const;
};

} // namespace garmin::img::detail

class CMemMapFile {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    CMemMapFile() = default;
    virtual ~CMemMapFile();
    CMemMapFile(const CMemMapFile&) = delete;
    CMemMapFile& operator=(const CMemMapFile&) = delete;

    // Maps the whole file. False with GetError() set (an errno value) on failure; an empty
    // file cannot be mapped (EINVAL).
    bool Open(const std::filesystem::path& path);
    // Maps [offset, offset + length) of the file; offset must be a multiple of
    // AllocationGranularity(). Fails with ERANGE when the window does not lie in the file.
    bool Open(const std::filesystem::path& path, uint64_t offset, uint64_t length);
    void Close();

    // The view, or null when nothing is mapped. Nothing writes to the view, so there is
    // nothing to wait for; the time-out is accepted for the callers' sake.
    const uint8_t* Lock(uint32_t timeoutMs = kInfinite);

    bool IsOpen() const { return m_view != nullptr; }
    const uint8_t* GetView() const { return m_view.get(); }
    uint64_t GetViewSize() const { return m_viewSize; }
    uint64_t GetSize() const { return m_fileSize; }   // of the whole file
    int GetError() const { return m_error; }

    // Offsets of windows must be multiples of this.
    static uint64_t AllocationGranularity();

private:
    bool OpenView(const std::filesystem::path& path, uint64_t offset, uint64_t length, bool wholeFile);

    std::unique_ptr<const uint8_t, garmin::img::detail::Unmap> m_view;
    uint64_t m_viewSize = 0;
    uint64_t m_fileSize = 0;
    int m_error = 0;
};
