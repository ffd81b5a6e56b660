/*
 * Keeps a live fix up to date from a receiver's position stream and writes NMEA lines to the log
 * when one is open. OpenSource makes a PvtState that owns the device, and the worker runs ReadPvt
 * on it, which hands packets to OnPacket. From there ApplySatellites and ApplyPvt change the
 * shared fix under the state's lock. Setting the stop flag ends the loop at the next check, and
 * CancelSource cancels the device's read.
 */
#include "device/GarminPvtTracker.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "device/GarminDevice.h"
#include "device/GarminUsbTransport.h"
#include "device/detail/TrackerState.h"
#include "formats/NmeaWriter.h"
#include "model/binary/Endian.h"

using device::detail::TrackerState;

namespace {

struct PvtState : TrackerState {
    // A worker let go stops the stream when it ends.
    ~PvtState() { device.StopPvt(); }
    GarminDevice device;
};

constexpr double kDegreesPerRadian = 180.0 / M_PI;
// How long a worker whose stream failed at once waits before it asks again.
constexpr int kRetryPauseMs = 200;

float F32(const uint8_t* p)
{
    return std::bit_cast<float>(model::binary::LoadU32Le(p));
}

// Satellites are applied first, so that when both packets come together the GGA line carries the
// new count. Returning false once stop is set asks the stream to end.
bool OnPacket(const uint8_t* pvt, const uint8_t* satellites, void* context)
{
    auto& state = *static_cast<PvtState*>(context);
    if (satellites)
        GarminPvtTracker::ApplySatellites(state, satellites);
    if (pvt)
        GarminPvtTracker::ApplyPvt(state, pvt, static_cast<int64_t>(std::time(nullptr)));
    return !state.stop.load();
}

// Sleeps in steps of 20 ms, so a stop is noticed within about one step and not after the whole
// pause.
void Pause(const TrackerState& state, int ms)
{
    for (int waited = 0; waited < ms && !state.stop.load(); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

GarminPvtTracker::GarminPvtTracker(unsigned comPort) : m_usb(false), m_comPort(comPort)
{
    Connect();
}

GarminPvtTracker::GarminPvtTracker(bool strict, std::unique_ptr<GarminUsbTransport> transport)
    : m_usb(true), m_strict(strict), m_transport(std::move(transport))
{
    // Connects here and not in the base constructor, where virtual calls would not yet reach this
    // class's overrides.
    Connect();
}

GarminPvtTracker::~GarminPvtTracker()
{
    Disconnect();
}

std::shared_ptr<TrackerState> GarminPvtTracker::OpenSource()
{
    // A device of its own for each connection: a cancelled one stays cancelled.
    auto state = std::make_shared<PvtState>();
    const bool open =
        m_usb ? state->device.OpenUsb(m_strict, std::move(m_transport)) : state->device.OpenCom(m_comPort);
    return open ? state : nullptr;
}

LiveTracker::Worker GarminPvtTracker::GetWorker() const
{
    // The lambda captures nothing: it works on the state it is given and does not depend on the
    // tracker's lifetime.
    return [](TrackerState& base) {
        auto& state = static_cast<PvtState&>(base);
        while (!state.stop.load()) {
            const int result = state.device.ReadPvt(OnPacket, &state);
            // A stream that failed or is not supported would come back at once.
            if (result != GarminDevice::kCancelled)
                Pause(state, kRetryPauseMs);
        }
    };
}

void GarminPvtTracker::CancelSource(TrackerState& state)
{
    static_cast<PvtState&>(state).device.Cancel();
}

void GarminPvtTracker::CloseSource(TrackerState& state)
{
    // Left streaming, the device would answer the next open with positions.
    auto& device = static_cast<PvtState&>(state).device;
    device.StopPvt();
    device.Close();
}

void GarminPvtTracker::ApplySatellites(TrackerState& state, const uint8_t* satellites)
{
    int count = 0;
    // Twelve records of 7 bytes each, with the status in the last byte; its lowest bit is what is
    // counted.
    for (int i = 0; i < 12; ++i)
        count += satellites[i * 7 + 6] & 1;
    std::lock_guard lock(state.lock);
    state.fix.satellites = count;
}

void GarminPvtTracker::ApplyPvt(TrackerState& state, const uint8_t* pvt, int64_t now)
{
    const int fixType = model::binary::LoadU16Le(pvt + 16);
    const bool logging = state.log && state.log->IsOpen();
    char rmc[128], gga[128];
    size_t rmcSize = 0, ggaSize = 0;
    // With a fix type of 0 or 1 the shared fix is left alone and keeps its last position.
    if (fixType > 1) {
        const double ellipsoidAltitude = F32(pvt + 0);
        const double horizontalError = F32(pvt + 8);
        const float east = F32(pvt + 42), north = F32(pvt + 46), up = F32(pvt + 50);
        const double mslHeight = F32(pvt + 54);
        std::lock_guard lock(state.lock);
        GpsFix& fix = state.fix;
        fix.time = now;
        fix.lat = model::binary::LoadF64Le(pvt + 26) * kDegreesPerRadian;
        fix.lon = model::binary::LoadF64Le(pvt + 34) * kDegreesPerRadian;
        fix.speed = std::sqrt(east * east + north * north + up * up);
        // The height term is added to the ellipsoid altitude and has the opposite sign to the
        // geoid height in the GGA line: 250 m with a term of -48 gives an altitude of 202 m and a
        // geoid height of 48 m.
        fix.altitude = ellipsoidAltitude + mslHeight;
        // Negating both parts and adding 180 moves the range of atan2 to 0 to 360. Due east gives
        // -90 + 180 = 90, due west 90 + 180 = 270.
        fix.course =
            180 + std::atan2(-static_cast<double>(east), -static_cast<double>(north)) * kDegreesPerRadian;
        if (logging) {
            const int dilution = static_cast<int>(std::lround(horizontalError * 100));
            const double geoid = -mslHeight;
            // The lines are formatted under the lock because they read the shared fix.
            rmcSize = WriteRmc(rmc, sizeof rmc, &fix.lat, &fix.lon, &fix.time, &fix.course, &fix.speed);
            ggaSize = WriteGga(gga, sizeof gga, &fix.lat, &fix.lon, &fix.time, &fix.satellites, &dilution,
                               &fix.altitude, &geoid);
        }
    } else if (logging) {
        // No fix: the log still shows the time passing.
        rmcSize = WriteRmc(rmc, sizeof rmc, nullptr, nullptr, &now, nullptr, nullptr);
        ggaSize = WriteGga(gga, sizeof gga, nullptr, nullptr, &now, nullptr, nullptr, nullptr, nullptr);
    }
    if (logging) { // after the lock is released
        state.log->Write(std::string_view(rmc, rmcSize));
        state.log->Write(std::string_view(gga, ggaSize));
    }
}
