// The USB link to a Garmin receiver: packets with a 12-byte header, announced on the
// interrupt pipe and read from the bulk pipe, through the driver's I/O codes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "device/GarminPhysicalLayer.h"
#include "device/GarminUsbTransport.h"

class GarminUsbLayer : public GarminPhysicalLayer {
public:
    static constexpr uint8_t kProtocolLayer = 0;
    static constexpr uint8_t kApplicationLayer = 20;
    static constexpr int kDataAvailable = 2;
    static constexpr int kStartSession = 5;
    static constexpr int kSessionStarted = 6;
    static constexpr size_t kHeaderSize = 12;
    static constexpr size_t kTransferSize = 4096;
    // The most bytes one packet may take, header included: far above what devices send,
    // low enough that a lying size cannot exhaust memory.
    static constexpr uint64_t kMaxPacketBytes = 64 * 1024;
    // USB protocol-layer packets skipped at most while waiting for an application packet.
    static constexpr int kMaxSkipped = 64;
    static constexpr int kReadTimeoutMs = 1500;

    // The libusb transport unless another is given.
    explicit GarminUsbLayer(std::unique_ptr<GarminUsbTransport> transport = nullptr);
    ~GarminUsbLayer() override;

    // Opens the device and starts a session. With `strict`, reads wait without limit and
    // an empty first bulk read is not tried again.
    bool Open(bool strict);

    bool IsOpen() const override { return m_transport->IsOpen(); }
    void Close() override;
    bool Send(const GarminPacket& packet) override;
    bool Receive(GarminPacket& packet) override;
    bool HasPending() override { return !m_queue.empty(); }
    size_t GetMaxDataSize() const override { return SIZE_MAX; }
    void Cancel() override { m_transport->Cancel(); }
    // Every send on USB goes without an acknowledgement.
    bool Post(const GarminPacket& packet) override
    {
        m_transport->ResetCancel();
        return Send(packet);
    }

    uint32_t GetPacketSize() const { return m_packetSize; }

private:
    struct UsbPacket {
        uint8_t type = 0;
        int id = 0;
        std::string data;
    };

    bool SendRaw(uint8_t type, int id, const std::string& data);
    bool ReceiveUsb(UsbPacket& packet);
    bool ReadInterrupt(std::vector<uint8_t>& bytes);
    bool ReadBulk(bool afterAnnounce);
    bool ReadBulkPiece(size_t& done);
    int ReadTimeout() const { return m_strict ? GarminUsbTransport::kNoLimit : kReadTimeoutMs; }

    std::unique_ptr<GarminUsbTransport> m_transport;
    uint32_t m_packetSize = 0;
    std::vector<uint8_t> m_buffer;    // one transfer
    std::vector<uint8_t> m_collected; // bulk bytes not yet cut into packets
    std::deque<UsbPacket> m_queue;
    bool m_bulkDone = false;
    bool m_strict = true;
};
