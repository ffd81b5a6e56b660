// The Garmin USB driver's I/O over libusb: the driver's I/O control codes answered from
// the device's descriptors and its interrupt pipe, reads and writes on its bulk pipes.
// Needs read and write access to the device node; README.md gives a udev rule for it.
#pragma once

#include <atomic>
#include <memory>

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
    void Cancel() override { m_cancelled = true; }
    void ResetCancel() override { m_cancelled = false; }

private:
    struct Private;
    // One transfer on `endpoint`, waited for in slices so that a cancel ends it soon.
    bool Transfer(unsigned char endpoint, bool interrupt, uint8_t* data, size_t size, size_t& done,
                  int timeoutMs);

    std::unique_ptr<Private> m_private;
    std::atomic<bool> m_cancelled{false};
};
