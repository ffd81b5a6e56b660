#include "device/detail/TrackerState.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/NativePath.h"

namespace device::detail {

bool TrackerLog::Open(const std::wstring& base)
{
    std::lock_guard lock(m_lock);
    m_file.Reset();
    if (base.empty())
        return false;
    const std::string path = NativePath(base + L".nmea.txt").string();
    // Created new: an earlier log is never overwritten.
    m_file.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    return m_file.IsOpen();
}

bool TrackerLog::IsOpen() const
{
    std::lock_guard lock(m_lock);
    return m_file.IsOpen();
}

void TrackerLog::Write(std::string_view text)
{
    std::lock_guard lock(m_lock);
    while (m_file.IsOpen() && !text.empty()) {
        const ssize_t n = ::write(m_file.Get(), text.data(), text.size());
        if (n <= 0)
            return; // a full disk loses log lines, never the fix
        text.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace device::detail
