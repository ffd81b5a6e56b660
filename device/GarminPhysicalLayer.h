// A link to a Garmin receiver that moves application packets: the serial port with its
// framing and acknowledgements, or USB.
#pragma once

#include <cstddef>

#include "device/GarminPacket.h"

class GarminPhysicalLayer {
public:
    virtual ~GarminPhysicalLayer() = default;

    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // True when the packet went out (on the serial link: and was acknowledged).
    virtual bool Send(const GarminPacket& packet) = 0;
    // True when an application packet came in.
    virtual bool Receive(GarminPacket& packet) = 0;
    // Whether packets may still come without a request: always on the serial link, where
    // only a time-out tells; on USB while packets wait in the receive queue.
    virtual bool HasPending() = 0;
    // The most data bytes one packet carries: 255 on the serial link, none on USB.
    virtual size_t GetMaxDataSize() const = 0;
    // Ends any wait of the link at once, from any thread; the link fails every call
    // after it until it is opened again.
    virtual void Cancel() = 0;
    // Sends a packet without waiting for an acknowledgement, clearing a cancel first: the
    // last word of a conversation whose reader was cancelled (the caller cancels again
    // when it must). True when the packet went out.
    virtual bool Post(const GarminPacket& packet) = 0;
};
