#include "device/LiveTracker.h"

#include "device/detail/TrackerState.h"

using device::detail::TrackerLog;
using device::detail::TrackerState;

LiveTracker::LiveTracker() : m_log(std::make_shared<TrackerLog>()) {}

LiveTracker::~LiveTracker()
{
    // A subclass has disconnected already; only the log is left.
    m_log->Open({});
}

bool LiveTracker::GetPosition(GpsFix& fix) const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->lock);
    if (m_state->fix.lat == GpsFix::kNoPosition || m_state->fix.lon == GpsFix::kNoPosition)
        return false;
    fix = m_state->fix;
    return true;
}

bool LiveTracker::SetLogFile(const std::wstring& base)
{
    return m_log->Open(base) || base.empty();
}

bool LiveTracker::Connect()
{
    Disconnect();
    std::shared_ptr<TrackerState> state = OpenSource();
    if (!state)
        return false;
    state->log = m_log;
    // The worker holds the state, never the tracker: it may outlive the tracker.
    const Worker run = GetWorker();
    if (!m_worker.Start([state, run](std::stop_token) { run(*state); })) {
        CloseSource(*state);
        return false;
    }
    m_state = std::move(state);
    return true;
}

void LiveTracker::Disconnect()
{
    if (!m_state)
        return;
    std::shared_ptr<TrackerState> state = std::move(m_state);
    state->stop.store(true);
    m_worker.RequestStop();
    CancelSource(*state);
    if (m_worker.Wait(kStopWaitMs))
        CloseSource(*state);
    else
        m_worker.Terminate(); // the worker closes nothing; the last owner of the state does
}
