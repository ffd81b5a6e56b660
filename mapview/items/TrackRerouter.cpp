/*
 * Computes routes for the legs around a moving track point in the background. Start builds the
 * legs, each MoveEnds stops the worker, shifts the leg ends and starts a new run, and the final
 * state tells the reader whether results may be used. The worker never takes m_lock, which is why
 * the other methods can wait for it while holding the lock. Legs, context and server may change
 * only while no worker runs.
 */
#include "mapview/items/TrackRerouter.h"

#include "core/services/IMapServer.h"
#include "model/items/Waypoint.h"
#include "model/text/VersionInfo.h"
#include "platform/gui/MessageBox.h"
#include "resources/StringTable.h"

// The worker runs on this object, so it must have ended before the members are destroyed.
TrackRerouter::~TrackRerouter()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ResetLocked();
}

void TrackRerouter::Start(std::unique_ptr<RoutingContext> context, const Waypoint* const* points, int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ResetLocked();
    if (!context || !context->profile || count <= 0)
        return;
    m_context = std::move(context);
    for (int i = 1; i < count; ++i) {
        const Waypoint* start = points[i - 1];
        const Waypoint* end = points[i];
        if (!start || !end || start == end)
            continue;
        // The end point is the key. Points A, B, C give leg B from A to B and leg C from B to C; a
        // point that ends two legs keeps the later one.
        TrackLeg& leg = m_legs[end];
        leg.start = start;
        leg.end = end;
        leg.from[0] = start->m_lat;
        leg.from[1] = start->m_lon;
        leg.to[0] = end->m_lat;
        leg.to[1] = end->m_lon;
    }
}

void TrackRerouter::MoveEnds(IMapServer* server, const Waypoint* moved, double lon, double lat)
{
    std::lock_guard<std::mutex> guard(m_lock);
    StopAndClear();
    if (m_legs.empty() || !server)
        return;
    // Moving B in A, B, C changes the end of leg B and the start of leg C. Coordinates arrive as
    // lon, lat but are stored latitude first.
    for (auto& [key, leg] : m_legs) {
        if (leg.start == moved) {
            leg.from[0] = lat;
            leg.from[1] = lon;
        }
        if (leg.end == moved) {
            leg.to[0] = lat;
            leg.to[1] = lon;
        }
    }
    m_server = server;
    StartThread();
}

void TrackRerouter::StartThread()
{
    if (m_worker.IsHeld())
        return;
    m_cancel = false;
    // Set before the thread starts, since a quick worker could otherwise have its final state
    // overwritten with running.
    m_state = kRunning;
    if (!m_worker.Start([this](std::stop_token) { Run(); }))
        m_state = kIdle;
}

void TrackRerouter::Run()
{
    const IPathProfile* profile = m_context->profile.get();
    bool failed = false;
    bool computed = false;
    for (auto& [key, leg] : m_legs) {
        if (m_cancel) {
            m_state = kIdle;
            return;
        }
        RouteAnswer answer =
            m_server->ComputeRoute(leg.from, leg.to, profile, &TrackRerouter::ContinueRouting, this);
        // The first failure ends the run. Legs computed before it keep their results, but
        // GetLegRoute withholds them because the state is not done.
        if (!answer.offer) {
            leg.status = static_cast<int>(answer.status);
            failed = true;
            break;
        }
        leg.result = std::move(answer.offer);
        computed = true;
    }
    // Cancellation is tested before failure, so a route broken off by ContinueRouting is not
    // reported as an error. The state is written last, after all results are in place.
    if (m_cancel)
        m_state = kIdle;
    else
        m_state = failed ? kFailed : computed ? kDone : kIdle;
}

bool TrackRerouter::ContinueRouting(int, int, void* rerouter)
{
    return !static_cast<TrackRerouter*>(rerouter)->m_cancel.load();
}

void TrackRerouter::StopAndClear()
{
    // The flag only asks the worker to end; the wait makes it certain before the results below are
    // freed.
    if (m_worker.IsHeld()) {
        m_cancel = true;
        m_worker.Wait(WorkerThread::kInfinite);
    }
    for (auto& [key, leg] : m_legs) {
        leg.result.reset();
        leg.status = -1;
    }
    m_state = kIdle;
}

void TrackRerouter::Stop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    StopAndClear();
}

void TrackRerouter::ResetLocked()
{
    StopAndClear();
    // The old cursor is kept in the context, so it must be shown before the context goes.
    if (m_cursorShown && m_context)
        ShowCursor(m_context->previous);
    m_cursorShown = false;
    m_context.reset();
    m_legs.clear();
    m_server = nullptr;
}

void TrackRerouter::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ResetLocked();
}

void TrackRerouter::Wait()
{
    if (m_worker.IsHeld())
        m_worker.Wait(WorkerThread::kInfinite);
}

const IRouteOffer* TrackRerouter::GetLegRoute(const Waypoint* end) const
{
    if (GetState() != kDone)
        return nullptr;
    const auto it = m_legs.find(end);
    return it == m_legs.end() ? nullptr : it->second.result.get();
}

void TrackRerouter::ReportError()
{
    int status = -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (GetState() != kFailed)
            return;
        // The worker has ended: it set the state last.
        m_worker.Wait(WorkerThread::kInfinite);
        // Run stops at its first failure and StopAndClear sets the statuses back to -1, so at most
        // one leg holds a status here.
        for (const auto& [key, leg] : m_legs) {
            if (leg.status >= 0)
                status = leg.status;
        }
        // Going idle makes the next call return early, so one failure gives at most one box.
        m_state = kIdle;
    }
    // The box runs an event loop that repaints, and painting takes the lock: it shows
    // only after the lock is released. No routing data is told as such: changing the
    // profile would not help.
    int text = 0;
    if (status == static_cast<int>(RouteStatus::NoRoutingData))
        text = kNoRoutingDataText;
    else if (status == static_cast<int>(RouteStatus::OutOfMemory))
        text = kOutOfMemoryText;
    // Any other status leaves text at 0 and shows nothing.
    if (text)
        MessageBox(nullptr, LoadStringResource(text), GetAppName(), MB_OK | MB_ICONWARNING);
}

void TrackRerouter::ShowCursor(CursorId id)
{
    if (m_context && m_context->setCursor)
        m_context->setCursor(id);
}

void TrackRerouter::UpdateCursor()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_context)
        return;
    const int state = GetState();
    if (state == kRunning || state == kDone) {
        ShowCursor(state == kRunning ? m_context->busy : m_context->ready);
        // Remembers that the previous cursor was replaced, so that it is put back once and not on
        // every idle call.
        m_cursorShown = true;
    } else if (m_cursorShown) {
        ShowCursor(m_context->previous);
        m_cursorShown = false;
    }
}
