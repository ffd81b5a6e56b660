/*
 * Runs the conversation with a receiver over whichever link was opened. Every open path closes the
 * old link first and ends in OpenWith, which installs the new link and requests the product; the
 * reply fills in the product data and the protocol table. That table then decides the packet ids
 * and commands, so calls that depend on the link protocol belong after the request. The link
 * pointer changes only under the mutex, because Cancel reaches it from another thread.
 */
#include "device/GarminDevice.h"

#include <chrono>

#include "device/GarminComLayer.h"
#include "device/GarminUsbLayer.h"
#include "model/binary/ByteCursor.h"

// Ids by link protocol.
struct GarminDevice::LinkIds {
    int commandData, xferCmplt, records, rteHdr, rteWptData, wptData;
};

namespace {

using LinkIds = GarminDevice::LinkIds;
constexpr LinkIds kL001{10, 12, 27, 29, 30, 35};
constexpr LinkIds kL002{11, 12, 35, 37, 39, 43};

const LinkIds* IdsOf(int linkProtocol)
{
    // Null for a link protocol other than 1 and 2; the callers turn it into a failed command or
    // packet id 0.
    return linkProtocol == 1 ? &kL001 : linkProtocol == 2 ? &kL002 : nullptr;
}

} // namespace

GarminDevice::~GarminDevice()
{
    Close();
}

void GarminDevice::Close()
{
    // The link is moved out under the lock but destroyed after it, so a Cancel on another thread
    // does not wait for the port to close.
    std::unique_ptr<GarminPhysicalLayer> link;
    {
        std::lock_guard lock(m_linkMutex);
        link = std::move(m_link);
    }
    link.reset();
    m_protocols.Clear();
    m_productId = 0;
    m_softwareVersion = 0;
    m_description.clear();
    m_extProductData.clear();
}

void GarminDevice::Cancel()
{
    // Flag and link are handled under one lock, the same that OpenWith takes to install a link: a
    // cancel either reaches the link or is seen there in the flag.
    std::lock_guard lock(m_linkMutex);
    m_cancelled.store(true);
    if (m_link)
        m_link->Cancel();
}

std::string GarminDevice::GetProductName() const
{
    // Without a NUL, find gives npos and the whole description is the name.
    return m_description.substr(0, m_description.find('\0'));
}

bool GarminDevice::OpenWith(std::unique_ptr<GarminPhysicalLayer> link)
{
    {
        std::lock_guard lock(m_linkMutex);
        m_link = std::move(link);
        if (m_cancelled.load())
            m_link->Cancel();
    }
    if (!RequestProduct()) {
        Close();
        return false;
    }
    return true;
}

bool GarminDevice::OpenCom(unsigned port)
{
    Close();
    auto link = std::make_unique<GarminComLayer>();
    if (!link->Open(port))
        return false;
    return OpenWith(std::move(link));
}

bool GarminDevice::OpenUsb(bool strict, std::unique_ptr<GarminUsbTransport> transport)
{
    Close();
    auto link = std::make_unique<GarminUsbLayer>(std::move(transport));
    if (!link->Open(strict))
        return false;
    return OpenWith(std::move(link));
}

bool GarminDevice::OpenUsb(bool strict)
{
    return OpenUsb(strict, nullptr);
}

bool GarminDevice::OpenLink(std::unique_ptr<GarminPhysicalLayer> link)
{
    Close();
    if (!link || !link->IsOpen())
        return false;
    return OpenWith(std::move(link));
}

bool GarminDevice::RequestProduct()
{
    GarminPacket packet;
    if (!SendPacket(GarminPacket(kProductRqstPid)))
        return false;
    // A device still streaming positions for a program that ended without stopping them
    // sends them before its reply.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProductReplyMs);
    // Up to 64 foreign packets are skipped and the 65th ends the request. The deadline is looked
    // at only after a packet has arrived.
    for (int skipped = 0;; ++skipped) {
        if (!ReceivePacket(packet))
            return false;
        if (packet.GetId() == kProductDataPid)
            break;
        if (skipped == kMaxProductPackets || std::chrono::steady_clock::now() > deadline)
            return false;
    }
    // Product id, software version, then the description.
    const model::binary::ByteCursor data(packet.Bytes(), packet.GetSize());
    uint16_t id = 0, version = 0;
    if (!data.U16(0, id) || !data.U16(2, version))
        return false;
    m_productId = id;
    m_softwareVersion = version;
    // The two reads above prove at least four bytes, so substr cannot throw; a packet of exactly
    // four gives an empty description.
    m_description = packet.GetData().substr(4);
    // The capabilities and extended data follow unasked; the serial link only ends this
    // with a time-out.
    for (int i = 0; i < kMaxProductPackets && m_link->HasPending(); ++i) {
        if (!ReceivePacket(packet))
            break;
        if (packet.GetId() == kExtProductDataPid)
            m_extProductData = packet.GetData();
        else if (packet.GetId() == kProtocolArrayPid)
            m_protocols.Parse(packet);
        else
            AbortTransfer();
    }
    return true;
}

bool GarminDevice::MakeCommandPacket(GarminPacket& packet, int command) const
{
    const LinkIds* ids = IdsOf(LinkProtocol());
    if (!IsOpen() || !ids)
        return false;
    // Low byte first: command 49 becomes the bytes 49 and 0.
    const char data[2] = {static_cast<char>(command & 0xFF), static_cast<char>((command >> 8) & 0xFF)};
    packet.Set(ids->commandData, std::string_view(data, 2));
    return true;
}

void GarminDevice::AbortTransfer()
{
    GarminPacket packet;
    if (MakeCommandPacket(packet, kCmdAbortTransfer))
        SendPacket(packet);
}

int GarminDevice::LinkPid(int LinkIds::*field) const
{
    const LinkIds* ids = IdsOf(LinkProtocol());
    return ids ? ids->*field : 0;
}

int GarminDevice::RecordsPid() const
{
    return LinkPid(&LinkIds::records);
}

int GarminDevice::RteHdrPid() const
{
    return LinkPid(&LinkIds::rteHdr);
}

int GarminDevice::RteWptPid() const
{
    return LinkPid(&LinkIds::rteWptData);
}

int GarminDevice::WptPid() const
{
    return LinkPid(&LinkIds::wptData);
}

int GarminDevice::XferCmpltPid() const
{
    return LinkPid(&LinkIds::xferCmplt);
}

int GarminDevice::ReadPvt(PvtCallback callback, void* context)
{
    if (!IsOpen())
        return kFailed;
    if (!m_protocols.Has(10) || !m_protocols.Has(800))
        return kNotSupported;
    GarminPacket packet;
    if (!MakeCommandPacket(packet, kCmdStartPvtData) || !SendPacket(packet) || !ReceivePacket(packet))
        return kFailed;
    for (;;) {
        // A short packet passes nothing: its fields would be read beyond its data.
        const uint8_t* pvt =
            packet.GetId() == kPvtDataPid && packet.GetSize() >= kPvtSize ? packet.Bytes() : nullptr;
        const uint8_t* satellites = packet.GetId() == kSatelliteDataPid && packet.GetSize() >= kSatelliteSize
                                        ? packet.Bytes()
                                        : nullptr;
        // For a probe, the arrival of one packet of whatever kind is the answer. The device goes
        // on streaming until StopPvt.
        if (!callback)
            return kDone;
        // Asked after every packet, even one that passes two nulls, so the caller can also stop
        // while other packets arrive.
        if (!callback(pvt, satellites, context))
            return kCancelled;
        if (!ReceivePacket(packet))
            return kFailed;
    }
}

void GarminDevice::StopPvt()
{
    std::lock_guard lock(m_linkMutex);
    GarminPacket packet;
    // MakeCommandPacket fails without an open link, so m_link is not null below.
    if (!m_protocols.Has(800) || !MakeCommandPacket(packet, kCmdStopPvtData))
        return;
    m_link->Post(packet);
    if (m_cancelled.load())
        m_link->Cancel();
}
