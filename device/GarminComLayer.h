// The serial link to a Garmin receiver: framed packets at 9600 baud, each acknowledged.
#pragma once

#include "device/GarminPhysicalLayer.h"
#include "platform/SerialByteSource.h"

class GarminComLayer : public GarminPhysicalLayer {
public:
    static constexpr unsigned kReadTimeoutMs = 1000;
    static constexpr unsigned kWriteTimeoutMs = 3000;
    static constexpr size_t kMaxDataSize = 255;

    ~GarminComLayer() override { Close(); }

    // Closes, then opens COM port `number` for this process alone, raw 9600 8N1.
    bool Open(unsigned number);

    bool IsOpen() const override { return m_port.IsOpen(); }
    void Close() override { m_port.Close(); }
    // Drops what waits on the line, writes the frame and waits for its ACK; when none
    // comes, waits once more after a second, without sending again.
    bool Send(const GarminPacket& packet) override;
    // One frame, acknowledged when it is sound; a damaged one is not answered at all.
    bool Receive(GarminPacket& packet) override;
    bool HasPending() override { return true; }
    size_t GetMaxDataSize() const override { return kMaxDataSize; }
    void Cancel() override { m_port.Cancel(); }
    bool Post(const GarminPacket& packet) override;

private:
    bool WriteFrame(const std::string& frame);
    bool ReceiveFrame(GarminPacket& packet);
    bool WaitForAck(int id);

    SerialByteSource m_port;
};
