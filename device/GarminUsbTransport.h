// What the USB link needs of the Garmin USB driver: its I/O control codes and its reads
// and writes of the bulk pipes. LibUsbTransport talks to the device; FakeUsbTransport
// answers from a script in tests.
#pragma once

#include <cstddef>
#include <cstdint>

class GarminUsbTransport {
public:
    // The driver's I/O control codes: its API version (4 bytes), the bulk-out pipe's
    // packet size (4 bytes) and a read of the interrupt pipe (up to 64 bytes).
    static constexpr uint32_t kIoApiVersion = 0x222000;
    static constexpr uint32_t kIoPacketSize = 0x222144;
    static constexpr uint32_t kIoInterruptIn = 0x222140;
    static constexpr size_t kInterruptSize = 64;
    static constexpr int kNoLimit = -1;

    virtual ~GarminUsbTransport() = default;

    // The first Garmin device of the bus (091E:0003), its interface 0 claimed.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Each waits at most `timeoutMs` (kNoLimit: until done, cancelled or closed). A wait
    // that runs out is no error: `done` tells what moved before it. False on an error,
    // a cancel, or when closed.
    virtual bool IoControl(uint32_t code, uint8_t* out, size_t size, size_t& done, int timeoutMs) = 0;
    virtual bool Read(uint8_t* buffer, size_t size, size_t& done, int timeoutMs) = 0;
    // All of `size` bytes, 0 included (a zero-length packet ends a transfer).
    virtual bool Write(const uint8_t* data, size_t size, int timeoutMs) = 0;

    // Ends every wait at once, from any thread; calls fail until the next Open or
    // ResetCancel.
    virtual void Cancel() = 0;
    virtual void ResetCancel() = 0;
};
