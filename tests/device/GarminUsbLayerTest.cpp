// The USB link over the scripted transport: the session start, writes cut at the transfer
// size with a closing empty packet, packets announced on the interrupt pipe and read in
// bulk, and sizes no device sends.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "device/FakeUsbTransport.h"
#include "device/GarminUsbLayer.h"

namespace {

using lvtest::FakeUsbTransport;

constexpr uint8_t kApp = GarminUsbLayer::kApplicationLayer;

struct OpenLink {
    FakeUsbTransport* fake;
    std::unique_ptr<GarminUsbLayer> link;
};

// A link whose device answered the session start; `script` holds the replies after it.
OpenLink Open(const std::string& script, bool strict = false)
{
    auto transport = std::make_unique<FakeUsbTransport>();
    FakeUsbTransport* fake = transport.get();
    std::string error;
    EXPECT_TRUE(fake->Load("int pkt 0 6 00000000\n" + script, error)) << error;
    auto link = std::make_unique<GarminUsbLayer>(std::move(transport));
    EXPECT_TRUE(link->Open(strict));
    return {fake, std::move(link)};
}

} // namespace

TEST(GarminUsbLayer, OpensASession)
{
    OpenLink open = Open("packetsize 512");
    ASSERT_TRUE(open.link->IsOpen());
    EXPECT_EQ(open.link->GetPacketSize(), 512u);
    ASSERT_EQ(open.fake->Writes().size(), 1u);
    EXPECT_EQ(open.fake->Writes()[0], FakeUsbTransport::Packet(0, GarminUsbLayer::kStartSession, {}));

    // Fails: no device, a packet size of 0, no answer to the session start.
    for (const char* script : {"open fail", "packetsize 0\nint pkt 0 6", ""}) {
        auto transport = std::make_unique<FakeUsbTransport>();
        std::string error;
        ASSERT_TRUE(transport->Load(script, error)) << error;
        GarminUsbLayer link(std::move(transport));
        EXPECT_FALSE(link.Open(false)) << script;
        EXPECT_FALSE(link.IsOpen());
    }
}

TEST(GarminUsbLayer, CutsWritesAtTheTransferSize)
{
    struct Row {
        size_t dataSize;
        std::vector<size_t> writes;
    };
    // Packet size 64: 12 + 4084 = 4096 is a multiple of it, so an empty write closes it.
    const Row rows[] = {
        {4084, {4096, 0}}, {4085, {4096, 1}}, {52, {64, 0}}, {10, {22}}, {9000, {4096, 4096, 820}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dataSize);
        OpenLink open = Open("");
        const std::string data(row.dataSize, '\x5A');
        ASSERT_TRUE(open.link->Send(GarminPacket(35, data)));
        std::vector<size_t> sizes;
        std::string joined;
        for (size_t i = 1; i < open.fake->Writes().size(); ++i) {
            sizes.push_back(open.fake->Writes()[i].size());
            joined += open.fake->Writes()[i];
        }
        EXPECT_EQ(sizes, row.writes);
        EXPECT_EQ(joined, FakeUsbTransport::Packet(kApp, 35, data));
    }
    OpenLink open = Open("");
    EXPECT_FALSE(open.link->Send(GarminPacket(0, "x"))); // id 0 is not sent
}

TEST(GarminUsbLayer, ReadsAnnouncedBulkPackets)
{
    // Data Available, then two packets in one bulk read and the empty read that ends it.
    const std::string two =
        FakeUsbTransport::Packet(kApp, 255, "AB") + FakeUsbTransport::Packet(kApp, 253, "C");
    std::string hex;
    for (unsigned char c : two) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    OpenLink open = Open("int pkt 0 2\nbulk " + hex + "\nbulk\nint pkt 20 51 0102");
    GarminPacket packet;
    ASSERT_TRUE(open.link->Receive(packet));
    EXPECT_EQ(packet.GetId(), 255);
    EXPECT_EQ(packet.GetData(), "AB");
    EXPECT_TRUE(open.link->HasPending());
    const size_t interruptReads = open.fake->InterruptReads();
    ASSERT_TRUE(open.link->Receive(packet)); // from the queue, after the empty read
    EXPECT_EQ(packet.GetId(), 253);
    EXPECT_EQ(packet.GetData(), "C");
    EXPECT_EQ(open.fake->InterruptReads(), interruptReads);
    EXPECT_FALSE(open.link->HasPending());
    // A packet on the interrupt pipe itself.
    ASSERT_TRUE(open.link->Receive(packet));
    EXPECT_EQ(packet.GetId(), 51);
    EXPECT_EQ(packet.GetData(), "\x01\x02");
}

TEST(GarminUsbLayer, BulkPacketsInSeparateReads)
{
    // The first read after the announcement is empty (read once more unless strict).
    OpenLink open = Open("int pkt 0 2\nbulk\nbulk pkt 20 255 41\nbulk pkt 20 253 42\nbulk");
    GarminPacket packet;
    ASSERT_TRUE(open.link->Receive(packet));
    EXPECT_EQ(packet.GetData(), "A");
    ASSERT_TRUE(open.link->Receive(packet));
    EXPECT_EQ(packet.GetData(), "B");
    // Strict: the empty read ends the bulk data, and nothing came.
    OpenLink strict = Open("int pkt 0 2\nbulk\nbulk pkt 20 255 41", true);
    EXPECT_FALSE(strict.link->Receive(packet));
}

TEST(GarminUsbLayer, RefusesWhatNoDeviceSends)
{
    const char* scripts[] = {
        "int pkt 0 2\nbulk 14000000 3300 0000 ffffffff",      // a size of 2^32 - 1
        "int 14000000 3300 0000 ffffffff",                    // the same on the interrupt pipe
        "int pkt 0 2\nbulk 14000000 3300 0000 05000000 4142", // 5 bytes announced, 2 came
        "int 140000",                                         // less than a header
        "int error",
        "", // silence
    };
    for (const char* script : scripts) {
        OpenLink open = Open(script);
        GarminPacket packet;
        EXPECT_FALSE(open.link->Receive(packet)) << script;
    }
    // Endless protocol-layer packets: the receive gives up.
    std::string endless;
    for (int i = 0; i < 100; ++i)
        endless += "int pkt 0 9\n";
    OpenLink open = Open(endless + "int pkt 20 51 00");
    GarminPacket packet;
    EXPECT_FALSE(open.link->Receive(packet));
}

TEST(GarminUsbLayer, CancelAndCloseEndTheLink)
{
    OpenLink open = Open("int pkt 20 51 00");
    open.link->Cancel();
    GarminPacket packet;
    EXPECT_FALSE(open.link->Receive(packet));
    EXPECT_FALSE(open.link->Send(GarminPacket(10, "x")));
    open.link->Close();
    EXPECT_FALSE(open.link->IsOpen());
    EXPECT_EQ(open.link->GetPacketSize(), 0u);
}
