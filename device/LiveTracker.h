// What the Garmin and NMEA trackers share: the fix under a lock, the log, and a worker
// that is stopped by a flag and the source's cancel, waited for 1500 ms and otherwise let
// go to finish alone (never killed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "device/IGpsTracker.h"
#include "model/WorkerThread.h"

namespace device::detail {
class TrackerLog;
struct TrackerState;
} // namespace device::detail

class LiveTracker : public IGpsTracker {
public:
    static constexpr uint32_t kStopWaitMs = 1500;

    ~LiveTracker() override;
    LiveTracker(const LiveTracker&) = delete;
    LiveTracker& operator=(const LiveTracker&) = delete;

    bool IsConnected() const override { return m_state != nullptr; }
    bool GetPosition(GpsFix& fix) const override;
    bool SetLogFile(const std::wstring& base) override;
    // Disconnects, opens the source again and starts the worker; false (not connected)
    // when the source does not open or no thread can be made. Subclasses call it from
    // their constructors, where their overrides exist.
    bool Connect();
    // Stops the worker (see above) and closes the source. Subclasses call it from their
    // destructors, while their overrides still exist.
    void Disconnect();

protected:
    using Worker = void (*)(device::detail::TrackerState& state);

    LiveTracker();
    // A new state with its source open, for one connection; null when it does not open.
    virtual std::shared_ptr<device::detail::TrackerState> OpenSource() = 0;
    // What the worker runs over the state until its stop flag is set.
    virtual Worker GetWorker() const = 0;
    // Ends every wait of the source at once; called while the worker may run.
    virtual void CancelSource(device::detail::TrackerState& state) = 0;
    // Closes the source once no worker uses it.
    virtual void CloseSource(device::detail::TrackerState& state) = 0;

private:
    std::shared_ptr<device::detail::TrackerLog> m_log;
    std::shared_ptr<device::detail::TrackerState> m_state; // null when not connected
    WorkerThread m_worker;
};
