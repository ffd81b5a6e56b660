/*
 * Polls a serial port on a worker thread and publishes each sentence that parses as a fix under
 * the state's lock, where GetPosition picks it up. OpenSource makes the state that the base class
 * later passes to the worker, CancelSource and CloseSource, so their downcasts hold. The worker
 * touches that state, never the tracker.
 */
#include "device/NmeaTracker.h"

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "device/detail/TrackerState.h"
#include "formats/NmeaPort.h"

using device::detail::TrackerState;

namespace {

struct NmeaState : TrackerState {
    NmeaPort port;
};

// The fix from the port's values after a sentence parsed.
void Apply(NmeaState& state, int64_t now)
{
    const NmeaValues& v = state.port.GetValues();
    std::lock_guard lock(state.lock);
    GpsFix& fix = state.fix;
    fix = GpsFix();
    if (v.m_hasLat)
        fix.lat = v.m_lat;
    // Without a longitude, time, speed and the rest keep their defaults, even when a latitude was
    // set.
    if (!v.m_hasLon)
        return;
    fix.lon = v.m_lon;
    fix.time = now;
    // From km/h to m/s: 36 becomes 10.
    if (v.m_hasSpeed)
        fix.speed = v.m_speed / 3.6;
    if (v.m_hasAltitude)
        fix.altitude = v.m_altitude;
    if (v.m_hasSatellites)
        fix.satellites = static_cast<int>(v.m_satellites);
    if (v.m_hasCourse)
        fix.course = v.m_course;
}

void Run(NmeaState& state)
{
    while (!state.stop.load()) {
        std::string text;
        const auto start = std::chrono::steady_clock::now();
        if (!state.port.ReadSentence(&text)) {
            // A port that fails at once (unplugged) must not spin.
            if (state.port.AtEnd() &&
                std::chrono::steady_clock::now() - start < std::chrono::milliseconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        // Logged before parsing, so a sentence that does not parse is kept too.
        if (state.log)
            state.log->Write(text);
        if (state.port.ParseSentence())
            Apply(state, static_cast<int64_t>(std::time(nullptr)));
    }
}

} // namespace

NmeaTracker::NmeaTracker(unsigned comPort, unsigned baud) : m_comPort(comPort), m_baud(baud)
{
    Connect();
}

NmeaTracker::~NmeaTracker()
{
    Disconnect();
}

std::shared_ptr<TrackerState> NmeaTracker::OpenSource()
{
    auto state = std::make_shared<NmeaState>();
    // This first sentence only proves that a receiver is sending; it is neither logged nor applied
    // to the fix.
    if (!state->port.Open(m_comPort, m_baud, kReadTimeoutMs) || !state->port.ReadSentence())
        return nullptr;
    return state;
}

LiveTracker::Worker NmeaTracker::GetWorker() const
{
    // Capturing nothing lets the lambda convert to the plain function pointer Worker.
    return [](TrackerState& state) { Run(static_cast<NmeaState&>(state)); };
}

void NmeaTracker::CancelSource(TrackerState& state)
{
    static_cast<NmeaState&>(state).port.Cancel();
}

void NmeaTracker::CloseSource(TrackerState& state)
{
    static_cast<NmeaState&>(state).port.Close();
}
