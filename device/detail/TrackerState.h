// What a live tracker shares with its worker: the latest fix under a lock, the stop flag
// and the log. The worker owns it jointly, so that a worker let go by Terminate still
// writes into live memory.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "device/IGpsTracker.h"
#include "platform/FileDescriptor.h"

namespace device::detail {

// The NMEA log of a tracker; it outlives connections (it may be opened before one).
class TrackerLog {
public:
    // Closes the log; with a base name opens "<base>.nmea.txt", which must be new. False
    // when no log is open afterwards.
    bool Open(const std::wstring& base);
    bool IsOpen() const;
    // Appends `text` when a log is open.
    void Write(std::string_view text);

private:
    mutable std::mutex m_lock;
    FileDescriptor m_file;
};

struct TrackerState {
    TrackerState() = default;
    virtual ~TrackerState() = default;

    mutable std::mutex lock; // the fix; never held while waiting for the source
    GpsFix fix;
    std::atomic<bool> stop{false};
    std::shared_ptr<TrackerLog> log;
};

} // namespace device::detail
