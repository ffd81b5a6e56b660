// The device protocol over scripted links: the product request, command packets by link
// protocol, and the live position stream.
#include <deque>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "device/FakeUsbTransport.h"
#include "device/GarminDevice.h"
#include "device/DeviceTestUtil.h"

namespace {

using lvtest::Bytes;
using lvtest::FakeUsbTransport;
using lvtest::ScriptedLink;

// The four fixed bytes are two little-endian numbers: 37 01 is product 0x137, 2C 01 is 0x012C,
// version 300. The text needs its explicit length of 16, because a plain C string would end at the
// NUL after "eTrex Sim".
GarminPacket ProductData()
{
    return GarminPacket(255, Bytes({0x37, 0x01, 0x2C, 0x01}) + std::string("eTrex Sim\0extra\0", 16));
}

// Builds three-byte records, a tag and a little-endian number. The bytes 20 03 are 0x0320, so pvt
// adds A800 with its D800, without which ReadPvt answers kNotSupported. link fills just the low
// byte of its number.
GarminPacket Protocols(int link, bool pvt)
{
    std::string data = Bytes({'P', 0, 0, 'L', link, 0, 'A', 10, 0, 'A', 100, 0, 'D', 108, 0});
    if (pvt)
        data += Bytes({'A', 0x20, 0x03, 'D', 0x20, 0x03});
    return GarminPacket(253, data);
}

// Opening reads on past the protocol array, as the stray packet 77 below shows, so the stream
// tests put this before their positions to leave them for ReadPvt.
const GarminPacket kPause(ScriptedLink::kPause);

// 64 bytes make a position that ReadPvt hands to its callback; with one byte fewer the callback
// gets two null pointers instead.
GarminPacket Pvt(size_t size = 64)
{
    return GarminPacket(51, std::string(size, '\x01'));
}

// The link is moved into the device, so its records of the traffic are shared by pointer and stay
// readable from here.
struct Opened {
    std::unique_ptr<GarminDevice> device;
    std::shared_ptr<std::vector<GarminPacket>> sent;
    std::shared_ptr<int> received;
};

Opened Open(std::deque<GarminPacket> replies, bool endless = false)
{
    auto link = std::make_unique<ScriptedLink>(std::move(replies), endless);
    // Takes the link's pointers before the move below leaves link null.
    Opened opened{std::make_unique<GarminDevice>(), link->m_sent, link->m_received};
    opened.device->OpenLink(std::move(link));
    return opened;
}

struct PvtLog {
    int pvts = 0, satellites = 0, neither = 0, stopAfter = 100;
};

// Returns false on the call that brings stopAfter to 0, so a value of 6 allows six calls. context
// must point to a PvtLog; the one test that passes null with this callback expects ReadPvt to fail
// before calling it.
bool CountPvt(const uint8_t* pvt, const uint8_t* satellites, void* context)
{
    auto* log = static_cast<PvtLog*>(context);
    log->pvts += pvt != nullptr;
    log->satellites += satellites != nullptr;
    log->neither += !pvt && !satellites;
    return --log->stopAfter > 0;
}

} // namespace

TEST(GarminDevice, RequestsTheProduct)
{
    Opened o = Open({ProductData(), GarminPacket(248, "ext"), Protocols(2, false), GarminPacket(77, "odd")});
    ASSERT_TRUE(o.device->IsOpen());
    EXPECT_EQ(o.device->GetProductId(), 0x137);
    EXPECT_EQ(o.device->GetSoftwareVersion(), 300);
    EXPECT_EQ(o.device->GetProductDescription(), std::string("eTrex Sim\0extra\0", 16));
    EXPECT_EQ(o.device->GetExtProductData(), "ext");
    EXPECT_EQ(o.device->GetProtocolTable().GetDataType(100, 0), 108);
    // The request, then an abort for the packet nobody asked for.
    ASSERT_EQ(o.sent->size(), 2u);
    EXPECT_EQ((*o.sent)[0].GetId(), 254);
    // Link protocol 2 sends commands as id 11, protocol 1 as id 10, so the abort depends on the L
    // record having been read first. The two data bytes are command number 0.
    EXPECT_EQ((*o.sent)[1].GetId(), 11);
    EXPECT_EQ((*o.sent)[1].GetData(), Bytes({0, 0}));

    // L002 ids; L001 ids; none for another link protocol.
    EXPECT_EQ(o.device->WptPid(), 43);
    EXPECT_EQ(o.device->RecordsPid(), 35);
    EXPECT_EQ(o.device->RteHdrPid(), 37);
    EXPECT_EQ(o.device->RteWptPid(), 39);
    EXPECT_EQ(o.device->XferCmpltPid(), 12);
    Opened l1 = Open({ProductData(), Protocols(1, false)});
    GarminPacket command;
    ASSERT_TRUE(l1.device->MakeCommandPacket(command, 7));
    EXPECT_EQ(command.GetId(), 10);
    EXPECT_EQ(command.GetData(), Bytes({7, 0}));
    EXPECT_EQ(l1.device->WptPid(), 35);
    // The stream is offered here, so ReadPvt fails for want of a command id under protocol 3 and
    // not for a missing A800, which would give kNotSupported.
    Opened l3 = Open({ProductData(), Protocols(3, true)});
    EXPECT_FALSE(l3.device->MakeCommandPacket(command, 7));
    EXPECT_EQ(l3.device->WptPid(), 0);
    EXPECT_EQ(l3.device->ReadPvt(CountPvt, nullptr), GarminDevice::kFailed);

    o.device->Close();
    EXPECT_EQ(o.device->GetProductId(), 0);
    EXPECT_FALSE(o.device->GetProtocolTable().Has(10));
    EXPECT_FALSE(o.device->MakeCommandPacket(command, 7));
}

TEST(GarminDevice, OpenFailsWithoutProductData)
{
    const std::deque<GarminPacket> cases[] = {
        {},                                       // silence
        {Protocols(1, false)},                    // not Product_Data
        {GarminPacket(255, Bytes({0x37, 0x01}))}, // shorter than its fixed part
    };
    for (const auto& replies : cases) {
        Opened o = Open(replies);
        EXPECT_FALSE(o.device->IsOpen());
        EXPECT_EQ(o.device->GetProductId(), 0);
    }
    // Endless packets after Product_Data: the open still returns.
    Opened endless = Open({ProductData()}, true);
    EXPECT_TRUE(endless.device->IsOpen());
    EXPECT_LE(*endless.received, 1 + GarminDevice::kMaxProductPackets);
}

// A device left streaming by a program that did not stop it answers the next open with
// positions before its reply.
TEST(GarminDevice, ProductRequestSkipsPositionsAndTheStreamIsStopped)
{
    Opened o = Open({Pvt(), GarminPacket(114, std::string(84, '\0')), ProductData(), Protocols(1, true)});
    ASSERT_TRUE(o.device->IsOpen());
    EXPECT_EQ(o.device->GetProductId(), 0x137);
    EXPECT_TRUE(o.device->GetProtocolTable().Has(800));
    Opened endless = Open({Pvt()}, true); // positions and never a reply
    EXPECT_FALSE(endless.device->IsOpen());
    // The skipped positions count against the same limit, so a stream without a reply cannot hold
    // up the open for good.
    EXPECT_LE(*endless.received, 1 + GarminDevice::kMaxProductPackets);

    // Stopped after its reader was cancelled.
    o.device->Cancel();
    // Counted after Cancel, so the one extra packet is what StopPvt sent. It has to go out
    // although the device is cancelled.
    const size_t sent = o.sent->size();
    o.device->StopPvt();
    ASSERT_EQ(o.sent->size(), sent + 1);
    EXPECT_EQ(o.sent->back().GetId(), 10);
    EXPECT_EQ(o.sent->back().GetData(), Bytes({50, 0}));
    // A device without the stream is told nothing.
    Opened still = Open({ProductData(), Protocols(1, false)});
    const size_t before = still.sent->size();
    still.device->StopPvt();
    EXPECT_EQ(still.sent->size(), before);
}

TEST(GarminDevice, ReadsThePositionStream)
{
    Opened o =
        Open({ProductData(), Protocols(1, true), kPause, Pvt(), GarminPacket(114, std::string(84, '\0')),
              Pvt(63), GarminPacket(114, std::string(83, '\0')), GarminPacket(12, ""), Pvt()});
    PvtLog log;
    // Six calls: position, satellites, 63-byte position, 83-byte satellites, packet 12, position.
    // The sixth returns false, which ReadPvt reports as kCancelled.
    log.stopAfter = 6;
    EXPECT_EQ(o.device->ReadPvt(CountPvt, &log), GarminDevice::kCancelled);
    EXPECT_EQ(log.pvts, 2);
    EXPECT_EQ(log.satellites, 1);
    EXPECT_EQ(log.neither, 3); // the short PVT, the short satellites, the other packet
    // The start command, number 49, is still the last packet sent: ending through the callback
    // sends no stop, which is left to StopPvt.
    const GarminPacket& start = o.sent->back();
    EXPECT_EQ(start.GetId(), 10);
    EXPECT_EQ(start.GetData(), Bytes({49, 0}));

    // The stream breaks off: a failure.
    Opened broken = Open({ProductData(), Protocols(1, true), kPause, Pvt()});
    PvtLog all;
    EXPECT_EQ(broken.device->ReadPvt(CountPvt, &all), GarminDevice::kFailed);
    EXPECT_EQ(all.pvts, 1);
    // A probe: the first packet answers.
    Opened probe = Open({ProductData(), Protocols(1, true), kPause, GarminPacket(12, "")});
    EXPECT_EQ(probe.device->ReadPvt(nullptr, nullptr), GarminDevice::kDone);

    // Without A800 nothing is sent.
    Opened old = Open({ProductData(), Protocols(1, false)});
    const size_t sent = old.sent->size();
    EXPECT_EQ(old.device->ReadPvt(CountPvt, &all), GarminDevice::kNotSupported);
    EXPECT_EQ(old.sent->size(), sent);
    GarminDevice closed;
    // A device that was not opened gives kFailed; an open one that lacks A800 gives kNotSupported.
    EXPECT_EQ(closed.ReadPvt(CountPvt, &all), GarminDevice::kFailed);
}

TEST(GarminDevice, OpensOverUsb)
{
    auto transport = std::make_unique<FakeUsbTransport>();
    // Ownership goes to the device below, so this raw pointer may be used only while the device
    // keeps the transport.
    FakeUsbTransport* fake = transport.get();
    std::string error;
    ASSERT_TRUE(fake->Load("int pkt 0 6 00000000\n"
                           "int pkt 0 2\n"
                           "bulk pkt 20 255 3701 2c01 5553420000\n"
                           "bulk pkt 20 253 500000 4c0100 410a00\n"
                           "bulk\n",
                           error))
        << error;
    GarminDevice device;
    ASSERT_TRUE(device.OpenUsb(true, std::move(transport)));
    EXPECT_EQ(device.GetProductId(), 0x137);
    EXPECT_EQ(device.GetProductDescription(), std::string("USB\0\0", 5));
    EXPECT_TRUE(device.GetProtocolTable().Has(10));
    // USB sets no size limit, unlike the 255 data bytes a serial frame can carry.
    EXPECT_EQ(device.GetMaxDataSize(), SIZE_MAX);
    ASSERT_EQ(fake->Writes().size(), 2u); // session start, product request
    EXPECT_EQ(fake->Writes()[1], FakeUsbTransport::Packet(20, 254, {}));
}
