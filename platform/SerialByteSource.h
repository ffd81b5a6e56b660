// The bytes a serial port receives, read with a time-out so that a silent port never
// blocks a worker.
#pragma once

#include "platform/DescriptorByteSource.h"

class SerialByteSource : public DescriptorByteSource {
public:
    // Closes what was open, then opens COM port `number` (see ComPortDevicePath) at `baud`
    // (1200 to 230400) with 8 data bits, no parity, one stop bit, raw, for this process
    // alone. A read waits at most `timeoutMs` for its first byte (rounded up to tenths of
    // a second, at most 25.5 s) and returns what has come. False when the number names no
    // device, the rate is not one of the standard ones, or the port cannot be set up.
    bool Open(unsigned number, unsigned baud, unsigned timeoutMs);
};
