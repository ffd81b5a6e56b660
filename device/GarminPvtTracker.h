// The live position of a Garmin receiver from its PVT stream, over a serial port or USB.
#pragma once

#include <memory>

#include "device/LiveTracker.h"

class GarminUsbTransport;

class GarminPvtTracker : public LiveTracker {
public:
    // On COM port `comPort`; connects at once (see IsConnected).
    explicit GarminPvtTracker(unsigned comPort);
    // Over USB with the strict flag, on `transport` (libusb's when null); connects at once.
    GarminPvtTracker(bool strict, std::unique_ptr<GarminUsbTransport> transport);
    ~GarminPvtTracker() override;

    // The fix and the log lines of one PVT packet (64 bytes) or satellite packet (84 bytes)
    // of the device, as the worker applies them; `now` is the computer's clock.
    static void ApplyPvt(device::detail::TrackerState& state, const uint8_t* pvt, int64_t now);
    static void ApplySatellites(device::detail::TrackerState& state, const uint8_t* satellites);

private:
    std::shared_ptr<device::detail::TrackerState> OpenSource() override;
    Worker GetWorker() const override;
    void CancelSource(device::detail::TrackerState& state) override;
    void CloseSource(device::detail::TrackerState& state) override;

    bool m_usb;
    bool m_strict = false;
    unsigned m_comPort = 0;
    std::unique_ptr<GarminUsbTransport> m_transport; // for the first connection only
};
