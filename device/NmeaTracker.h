// The live position of an NMEA 0183 receiver on a serial port, from its RMC and GGA
// sentences.
#pragma once

#include "device/LiveTracker.h"

class NmeaTracker : public LiveTracker {
public:
    static constexpr unsigned kReadTimeoutMs = 1500;

    // Connects at once (see IsConnected).
    NmeaTracker(unsigned comPort, unsigned baud);
    ~NmeaTracker() override;

private:
    // The port open, with one sentence read within the time-out.
    std::shared_ptr<device::detail::TrackerState> OpenSource() override;
    Worker GetWorker() const override;
    void CancelSource(device::detail::TrackerState& state) override;
    void CloseSource(device::detail::TrackerState& state) override;

    unsigned m_comPort;
    unsigned m_baud;
};
