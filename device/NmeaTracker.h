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

    // Disconnects, opens the port, waits for one sentence and starts the worker; false
    // when the port does not open or no sentence came within the time-out.
    bool Connect();

private:
    void CancelSource(device::detail::TrackerState& state) override;
    void CloseSource(device::detail::TrackerState& state) override;

    unsigned m_comPort;
    unsigned m_baud;
};
