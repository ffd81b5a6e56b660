// The Garmin USB driver's I/O over libusb: the driver's I/O control codes answered from
// the device's descriptors and its interrupt pipe, reads and writes on its bulk pipes.
// Needs read and write access to the device node; README.md gives a udev rule for it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "device/GarminUsbTransport.h"

class LibUsbTransport : public GarminUsbTransport {
public:
    static constexpr uint16_t kVendorGarmin = 0x091E;
    static constexpr uint16_t kProductGps = 0x0003;

    LibUsbTransport();
    ~LibUsbTransport() override;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    bool IoControl(uint32_t code, uint8_t* out, size_t size, size_t& done, int timeoutMs) override;
    bool Read(uint8_t* buffer, size_t size, size_t& done, int timeoutMs) override;
    bool Write(const uint8_t* data, size_t size, int timeoutMs) override;
    // Cancels the transfer under way, which ends its wait at once.
    void Cancel() override;
    void ResetCancel() override { m_cancelled = false; }

private:
    struct Private;
    // One transfer on `endpoint`, submitted and waited for until it completes, times out
    // or is cancelled.
    bool Transfer(unsigned char endpoint, bool interrupt, uint8_t* data, size_t size, size_t& done,
                  int timeoutMs);

    std::unique_ptr<Private> m_private;
    std::atomic<bool> m_cancelled{false};
    // Guards the transfer under way, which Cancel reaches from another thread.
    std::mutex m_pendingMutex;
};
