// The bytes a serial port receives, read with a time-out so that a silent port never
// blocks a worker, and the bytes sent to it, written with a time-out too. Another thread
// can cancel the port: every wait then ends at once.
#pragma once

#include <cstddef>

#include "platform/DescriptorByteSource.h"
#include "platform/FileDescriptor.h"

class SerialByteSource : public DescriptorByteSource {
public:
    SerialByteSource();
    ~SerialByteSource() { Close(); }

    // Closes what was open, then opens COM port `number` (see ComPortDevicePath) at `baud`
    // (1200 to 230400) with 8 data bits, no parity, one stop bit, raw, for this process
    // alone (TIOCEXCL: a second open fails while this one lasts). A read waits at most
    // `timeoutMs` for its first byte and returns what has come; a write waits at most
    // `writeTimeoutMs` for the line to take all its bytes. False when the number names
    // no device, the rate is not one of the standard ones, or the port cannot be set up.
    // Opening clears a cancel.
    bool Open(unsigned number, unsigned baud, unsigned timeoutMs, unsigned writeTimeoutMs = 3000);
    // Gives the port up, exclusive use included: a pseudo-terminal keeps that flag after
    // its last close, and the next open by anyone but root would fail.
    void Close();

    // Up to `size` bytes; 0 after the time-out, on an error, when closed or cancelled.
    size_t Read(char* buffer, size_t size) override;
    // All `size` bytes within the write time-out; false when they did not all go out.
    bool Write(const void* data, size_t size);
    // Drops what was received and not yet read.
    void Purge();

    // Ends the wait of a read or write on another thread at once, and fails every read
    // and write until Open or ResetCancel. Safe from any thread while the object lives.
    void Cancel();
    void ResetCancel();
    bool IsCancelled() const;
    // Sleeps `ms` unless a cancel ends it first; false when cancelled.
    bool Sleep(unsigned ms) const;

private:
    // Waits up to `timeoutMs` (-1: no limit) for `events` on the port; false on time-out,
    // cancel or error.
    bool Wait(short events, int timeoutMs) const;

    FileDescriptor m_cancel; // an eventfd, readable once cancelled
    unsigned m_timeoutMs = 0;
    unsigned m_writeTimeoutMs = 3000;
};
