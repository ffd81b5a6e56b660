#include "device/detail/TrackerState.h"

#include "platform/NativePath.h"
#include "platform/RegularFile.h"

namespace device::detail {

bool TrackerLog::Open(const std::wstring& base)
{
    std::lock_guard lock(m_lock);
    m_file.Reset();
    if (base.empty())
        return false;
    // Created new: an earlier log is never overwritten.
    m_file = OpenForWriting(NativePath(base + L".nmea.txt"), WriteOpen::CreateNew);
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
    // A full disk loses log lines, never the fix.
    if (m_file.IsOpen())
        m_file.WriteAll(text.data(), text.size());
}

} // namespace device::detail
