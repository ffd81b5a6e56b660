/*
 * Frames application data into packets with a 12-byte header and takes received ones apart again,
 * over a transport it owns. Open resets the state, asks for the packet size and exchanges the
 * session start; Send and Receive need an open link. On receipt, ReceiveUsb looks at the interrupt
 * pipe first, and when the message there announces bulk data, ReadBulk collects it in m_collected
 * and cuts it into m_queue. m_buffer is scratch space shared by both kinds of read, so its bytes
 * last only until the next one.
 */
#include "device/GarminUsbLayer.h"

#include <algorithm>

#include "device/LibUsbTransport.h"
#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"

namespace {

using model::binary::ByteCursor;

// The whole packet at the front of `bytes`: 1 when it is there (`length` its bytes), 0
// when more bytes are needed, -1 when its size is beyond any packet.
int PacketAt(const std::vector<uint8_t>& bytes, uint64_t& length)
{
    const ByteCursor cursor(bytes.data(), bytes.size());
    uint32_t size = 0;
    if (!cursor.U32(8, size))
        return 0;
    // Added in 64 bits so that a huge size cannot wrap round to a small length: 0xFFFFFFFF gives
    // 4294967307 and is refused below.
    length = GarminUsbLayer::kHeaderSize + uint64_t{size};
    if (length > GarminUsbLayer::kMaxPacketBytes)
        return -1;
    return cursor.Has(0, length) ? 1 : 0;
}

} // namespace

// m_transport is never null after this, so the other methods use it unchecked. m_buffer holds one
// bulk transfer, which also covers the 64-byte interrupt reads.
GarminUsbLayer::GarminUsbLayer(std::unique_ptr<GarminUsbTransport> transport)
    : m_transport(transport ? std::move(transport) : std::make_unique<LibUsbTransport>()),
      m_buffer(kTransferSize)
{
}

GarminUsbLayer::~GarminUsbLayer()
{
    Close();
}

void GarminUsbLayer::Close()
{
    m_transport->Close();
    m_packetSize = 0;
    m_queue.clear();
    m_collected.clear();
    m_bulkDone = false;
    m_strict = true;
}

bool GarminUsbLayer::Open(bool strict)
{
    Close();
    // Set after Close, which puts it back to true, and before the first read, whose time-out
    // depends on it.
    m_strict = strict;
    uint8_t value[4] = {};
    size_t done = 0;
    bool ok = m_transport->Open() &&
              m_transport->IoControl(GarminUsbTransport::kIoApiVersion, value, 4, done,
                                     GarminUsbTransport::kNoLimit) &&
              m_transport->IoControl(GarminUsbTransport::kIoPacketSize, value, 4, done,
                                     GarminUsbTransport::kNoLimit) &&
              done == 4;
    if (ok) {
        m_packetSize = model::binary::LoadU32Le(value);
        // m_packetSize must be known before this first send, because SendRaw decides from it
        // whether a closing empty write is due.
        ok = m_packetSize != 0 && SendRaw(kProtocolLayer, kStartSession, {});
    }
    // The session starts with the device's answer; anything before it is dropped.
    bool started = false;
    // Up to 65 packets are read: 64 passed over and one more that may be the answer.
    for (int i = 0; ok && !started && i <= kMaxSkipped; ++i) {
        UsbPacket packet;
        ok = ReceiveUsb(packet);
        started = ok && packet.type == kProtocolLayer && packet.id == kSessionStarted;
    }
    if (!started) {
        Close();
        return false;
    }
    return true;
}

bool GarminUsbLayer::SendRaw(uint8_t type, int id, const std::string& data)
{
    std::string bytes;
    bytes.reserve(kHeaderSize + data.size());
    // Three little-endian fields of four bytes: type, id cut to 16 bits, and data length without
    // the header. Type 20, id 10 and two data bytes give 14 00 00 00, 0A 00 00 00, 02 00 00 00.
    model::binary::AppendLe(bytes, type, 4);
    model::binary::AppendLe(bytes, static_cast<uint16_t>(id), 4);
    model::binary::AppendLe(bytes, data.size(), 4);
    bytes += data;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    // 5000 bytes, header included, go out as writes of 4096 and 904.
    for (size_t offset = 0; offset < bytes.size(); offset += kTransferSize) {
        const size_t piece = std::min(kTransferSize, bytes.size() - offset);
        if (!m_transport->Write(p + offset, piece, GarminUsbTransport::kNoLimit))
            return false;
    }
    // A transfer that fills its last USB packet exactly ends with an empty one.
    if (m_packetSize != 0 && bytes.size() % m_packetSize == 0)
        return m_transport->Write(p, 0, GarminUsbTransport::kNoLimit);
    return true;
}

bool GarminUsbLayer::Send(const GarminPacket& packet)
{
    // The data may take 65536 - 12 = 65524 bytes, so a sent packet keeps to the same bound that
    // PacketAt sets for received ones.
    if (!IsOpen() || packet.GetId() == 0 || packet.GetSize() > kMaxPacketBytes - kHeaderSize)
        return false;
    return SendRaw(kApplicationLayer, packet.GetId(), packet.GetData());
}

bool GarminUsbLayer::Receive(GarminPacket& packet)
{
    if (!IsOpen())
        return false;
    for (int i = 0; i <= kMaxSkipped; ++i) {
        UsbPacket usb;
        if (!ReceiveUsb(usb))
            return false;
        if (usb.type == kApplicationLayer) {
            packet.Set(usb.id, usb.data);
            return true;
        }
    }
    return false; // endless protocol-layer packets
}

// Gathers one message from reads of up to 64 bytes. A shorter read ends it, while a full one may
// have more behind it: 100 bytes come as 64 and 36, and exactly 64 need a second read that moves
// nothing. False when nothing came at all, on a failed read or beyond the packet bound.
bool GarminUsbLayer::ReadInterrupt(std::vector<uint8_t>& bytes)
{
    bytes.clear();
    for (;;) {
        size_t done = 0;
        if (!m_transport->IoControl(GarminUsbTransport::kIoInterruptIn, m_buffer.data(),
                                    GarminUsbTransport::kInterruptSize, done, ReadTimeout()))
            return false;
        done = std::min(done, GarminUsbTransport::kInterruptSize);
        if (done == 0)
            return !bytes.empty();
        bytes.insert(bytes.end(), m_buffer.begin(), m_buffer.begin() + static_cast<ptrdiff_t>(done));
        uint64_t length = 0;
        if (PacketAt(bytes, length) < 0 || bytes.size() > kMaxPacketBytes)
            return false;
        if (done < GarminUsbTransport::kInterruptSize)
            return true;
    }
}

// Appends one transfer to m_collected and tells its length in `done`; an empty transfer is still a
// success. The limit is one transfer above the largest packet, 69632 bytes, as the end of such a
// packet can arrive together with the start of the next.
bool GarminUsbLayer::ReadBulkPiece(size_t& done)
{
    done = 0;
    if (!m_transport->Read(m_buffer.data(), kTransferSize, done, ReadTimeout()))
        return false;
    done = std::min(done, kTransferSize);
    m_collected.insert(m_collected.end(), m_buffer.begin(), m_buffer.begin() + static_cast<ptrdiff_t>(done));
    uint64_t length = 0;
    return PacketAt(m_collected, length) >= 0 && m_collected.size() <= kMaxPacketBytes + kTransferSize;
}

// Reads until two packets are queued or an empty read ends the bulk data. Because of the second
// packet, ReceiveUsb can hand out one and HasPending still knows whether another follows: a queue
// left empty means the bulk data has ended.
bool GarminUsbLayer::ReadBulk(bool afterAnnounce)
{
    bool first = afterAnnounce;
    while (!m_bulkDone && m_queue.size() < 2) {
        size_t done = 0;
        if (!ReadBulkPiece(done))
            return false;
        // A device can answer the first read after its announcement with nothing yet.
        if (first && done == 0 && !m_strict && !ReadBulkPiece(done))
            return false;
        first = false;
        // A full transfer means that more may follow, so reading goes on to a short one before
        // anything is cut. A packet of 5000 bytes is complete only after 4096 and 904.
        while (done == kTransferSize) {
            if (!ReadBulkPiece(done))
                return false;
        }
        uint64_t length = 0;
        while (!m_collected.empty()) {
            if (PacketAt(m_collected, length) != 1)
                return false; // a piece of a packet the reads did not complete
            // `length` counts the header too, so `end` is where the next packet starts. The data
            // is copied before the erase, which makes `end` invalid.
            const auto end = m_collected.begin() + static_cast<ptrdiff_t>(length);
            UsbPacket packet;
            packet.type = m_collected[0];
            packet.id = model::binary::LoadU16Le(m_collected.data() + 4);
            packet.data.assign(m_collected.begin() + kHeaderSize, end);
            m_queue.push_back(std::move(packet));
            m_collected.erase(m_collected.begin(), end);
        }
        // `done` is the length of the last piece read. With 4096 bytes and then an empty read, the
        // packets are cut first and only then does the loop end.
        if (done == 0)
            m_bulkDone = true;
    }
    return true;
}

// Takes one of three ways: an empty queue starts with the interrupt pipe, a single packet with
// bulk data still open reads on before it is handed out, and otherwise the front packet is taken
// without any read.
bool GarminUsbLayer::ReceiveUsb(UsbPacket& packet)
{
    bool announced = false;
    if (m_queue.empty()) {
        // Without this, ReadBulk would return at once on the flag left by the previous round.
        m_bulkDone = false;
        std::vector<uint8_t> bytes;
        if (!ReadInterrupt(bytes) || bytes.size() < kHeaderSize)
            return false;
        const uint8_t type = bytes[0];
        const int id = model::binary::LoadU16Le(bytes.data() + 4);
        uint64_t length = 0;
        // Only a data-available message with size 0 is an announcement; one that carries data is
        // handed out like any other packet.
        if (type == kProtocolLayer && id == kDataAvailable &&
            model::binary::LoadU32Le(bytes.data() + 8) == 0) {
            announced = true;
        } else {
            if (PacketAt(bytes, length) != 1)
                return false;
            packet.type = type;
            packet.id = id;
            packet.data.assign(bytes.begin() + kHeaderSize, bytes.begin() + static_cast<ptrdiff_t>(length));
            m_bulkDone = true;
            return true;
        }
    } else if (m_bulkDone || m_queue.size() >= 2) {
        packet = std::move(m_queue.front());
        m_queue.pop_front();
        return true;
    }
    // `announced` is false when reading on behind a queued packet, so an empty read is tried again
    // only right after an announcement.
    if (!ReadBulk(announced) || m_queue.empty())
        return false;
    packet = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}
