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
    // Stops the worker (see above) and closes the source. Subclasses call it from their
    // destructors, while their overrides still exist.
    void Disconnect();

protected:
    LiveTracker();
    // Starts `body` over `state`, made for this connection with its source open; false,
    // and not connected, when no thread could be made.
    bool Start(std::shared_ptr<device::detail::TrackerState> state, WorkerThread::Body body);
    // Ends every wait of the source at once; called while the worker may run.
    virtual void CancelSource(device::detail::TrackerState& state) = 0;
    // Closes the source once no worker uses it.
    virtual void CloseSource(device::detail::TrackerState& state) = 0;

private:
    std::shared_ptr<device::detail::TrackerLog> m_log;
    std::shared_ptr<device::detail::TrackerState> m_state; // null when not connected
    WorkerThread m_worker;
};
