// The serial link against a device played on the master side of a pseudo-terminal:
// framing with doubled DLE bytes, acknowledgements, late ACKs, damaged and endless input,
// and cancels.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "device/GarminComLayer.h"
#include "device/GarminDevice.h"
#include "device/GarminFrame.h"
#include "support/PseudoTerminal.h"
#include "device/DeviceTestUtil.h"

namespace {

using lvtest::Bytes;
using Clock = std::chrono::steady_clock;

constexpr unsigned kPort = 9;

class GarminComLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_terminal.IsOpen());
        ASSERT_TRUE(m_link.Open(kPort));
    }
    int Master() const { return m_terminal.Master(); }

    lvtest::PseudoTerminal m_terminal{kPort};
    GarminComLayer m_link;
};

} // namespace

TEST(GarminFrame, DoublesDleInSizeDataAndChecksum)
{
    struct Row {
        const char* what;
        GarminPacket packet;
        std::string frame;
    };
    const Row rows[] = {
        {"no data", GarminPacket(254), Bytes({0x10, 0xFE, 0x00, 0x02, 0x10, 0x03})},
        {"size 16 and a DLE in the data", GarminPacket(0x0A, std::string("\x10", 1) + std::string(15, '\0')),
         Bytes({0x10, 0x0A, 0x10, 0x10, 0x10, 0x10, 0, 0, 0, 0,    0,    0,
                0,    0,    0,    0,    0,    0,    0, 0, 0, 0xD6, 0x10, 0x03})},
        {"checksum 0x10", GarminPacket(0xE0, "\x0F"),
         Bytes({0x10, 0xE0, 0x01, 0x0F, 0x10, 0x10, 0x10, 0x03})},
        {"ACK", GarminPacket(6, Bytes({0x0A, 0})), Bytes({0x10, 0x06, 0x02, 0x0A, 0x00, 0xEE, 0x10, 0x03})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(BuildGarminFrame(row.packet), row.frame);
        GarminFrameReader reader;
        GarminFrameReader::Step step = GarminFrameReader::Step::More;
        for (char c : row.frame)
            step = reader.Feed(static_cast<uint8_t>(c));
        ASSERT_EQ(step, GarminFrameReader::Step::Done);
        EXPECT_EQ(reader.GetPacket().GetId(), row.packet.GetId());
        EXPECT_EQ(reader.GetPacket().GetData(), row.packet.GetData());
    }
    EXPECT_EQ(BuildGarminAck(10), rows[3].frame);
    EXPECT_TRUE(BuildGarminFrame(GarminPacket(1, std::string(256, 'x'))).empty()); // too long to frame
    EXPECT_TRUE(BuildGarminFrame(GarminPacket(300)).empty());                      // id beyond a byte
}

TEST(GarminFrame, RejectsDamage)
{
    const std::string rejected[] = {
        Bytes({0x10, 0xE0, 0x01, 0x0F, 0x10, 0x10, 0x03}),       // checksum 0x10 not doubled
        Bytes({0x10, 0xFE, 0x00, 0x03, 0x10, 0x03}),             // wrong checksum
        Bytes({0x55, 0x10, 0xFE, 0x00, 0x02, 0x10, 0x03}),       // noise before the frame
        Bytes({0x10, 0x10, 0xFE, 0x00, 0x02, 0x10, 0x03}),       // DLE as the id
        Bytes({0x10, 0xFE, 0x00, 0x02, 0x10, 0x04}),             // no ETX
        Bytes({0x10, 0x0A, 0x01, 0x10, 0x20, 0xD5, 0x10, 0x03}), // a DLE in the data not doubled
    };
    for (const std::string& frame : rejected) {
        GarminFrameReader reader;
        bool done = false;
        for (char c : frame)
            done |= reader.Feed(static_cast<uint8_t>(c)) == GarminFrameReader::Step::Done;
        EXPECT_FALSE(done) << ::testing::PrintToString(frame);
    }
    // Damage is read on; 519 bytes are more than any frame and end the frame for good.
    GarminFrameReader reader;
    for (int i = 0; i < 518; ++i)
        ASSERT_EQ(reader.Feed(0x55), GarminFrameReader::Step::Error);
    EXPECT_EQ(reader.Feed(0x55), GarminFrameReader::Step::Failed);
}

TEST_F(GarminComLayerTest, SendsFramesAndTakesTheirAck)
{
    const GarminPacket packet(0x0A, std::string("\x10", 1) + std::string(15, '\0'));
    lvtest::DeviceThread device([&]() -> std::string {
        GarminPacket got;
        std::string raw;
        if (!lvtest::ReadFrame(Master(), got, 3000, &raw))
            return "no frame came";
        EXPECT_EQ(raw, BuildGarminFrame(packet));
        return m_terminal.Write(BuildGarminAck(0x0A)) ? "" : "the ACK did not go out";
    });
    EXPECT_TRUE(m_link.Send(packet));
    EXPECT_EQ(device.Join(), "");
}

TEST_F(GarminComLayerTest, TakesAnAckOverASecondLateInTheSecondWait)
{
    lvtest::DeviceThread device([&]() -> std::string {
        GarminPacket got;
        if (!lvtest::ReadFrame(Master(), got, 3000))
            return "no frame came";
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        if (!m_terminal.Write(BuildGarminAck(got.GetId())))
            return "the ACK did not go out";
        // Sent once: no repeat of the frame while the link waits.
        return lvtest::Silent(Master(), 1500) ? "" : "the frame came again";
    });
    EXPECT_TRUE(m_link.Send(GarminPacket(254)));
    EXPECT_EQ(device.Join(), "");
}

TEST_F(GarminComLayerTest, PassesOverPacketsThatCrossTheAck)
{
    // Two positions the device streamed before it heard a stop, and the stop's own ACK,
    // reach the link ahead of the ACK it waits for.
    lvtest::DeviceThread device([&]() -> std::string {
        GarminPacket got;
        if (!lvtest::ReadFrame(Master(), got, 3000))
            return "no frame came";
        const std::string frames =
            BuildGarminFrame(GarminPacket(GarminDevice::kPvtDataPid, std::string(64, '\0'))) +
            BuildGarminFrame(GarminPacket(GarminDevice::kSatelliteDataPid, "s")) + BuildGarminAck(10) +
            BuildGarminAck(got.GetId());
        return m_terminal.Write(frames) ? "" : "the frames did not go out";
    });
    EXPECT_TRUE(m_link.Send(GarminPacket(254)));
    EXPECT_EQ(device.Join(), "");

    // A NAK of the packet ends the wait.
    lvtest::DeviceThread refuser([&]() -> std::string {
        GarminPacket got;
        if (!lvtest::ReadFrame(Master(), got, 3000))
            return "no frame came";
        return m_terminal.Write(BuildGarminFrame(GarminPacket(kGarminNakId, Bytes({got.GetId(), 0}))))
                   ? ""
                   : "no NAK";
    });
    EXPECT_FALSE(m_link.Send(GarminPacket(254)));
    EXPECT_EQ(refuser.Join(), "");
}

TEST_F(GarminComLayerTest, AcksWhatItReceivesButNotADamagedFrame)
{
    // The checksum byte 0x10 arrives doubled.
    ASSERT_TRUE(m_terminal.Write(Bytes({0x10, 0xE0, 0x01, 0x0F, 0x10, 0x10, 0x10, 0x03})));
    GarminPacket packet;
    ASSERT_TRUE(m_link.Receive(packet));
    EXPECT_EQ(packet.GetId(), 0xE0);
    EXPECT_EQ(packet.GetData(), "\x0F");
    GarminPacket ack;
    ASSERT_TRUE(lvtest::ReadFrame(Master(), ack, 3000));
    EXPECT_EQ(ack.GetId(), kGarminAckId);
    EXPECT_EQ(ack.GetData(), Bytes({0xE0, 0}));

    ASSERT_TRUE(m_terminal.Write(Bytes({0x10, 0xFE, 0x00, 0x03, 0x10, 0x03}))); // bad checksum
    EXPECT_FALSE(m_link.Receive(packet));
    EXPECT_TRUE(lvtest::Silent(Master(), 300)); // neither ACK nor NAK
}

TEST_F(GarminComLayerTest, StalledLyingAndEndlessDevicesReturnInTime)
{
    // Half a frame, then nothing.
    ASSERT_TRUE(m_terminal.Write(Bytes({0x10, 0x22, 0x05, 0x01})));
    auto start = Clock::now();
    GarminPacket packet;
    EXPECT_FALSE(m_link.Receive(packet));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3500));

    // No ACK at all: the two waits and the pause between them.
    start = Clock::now();
    EXPECT_FALSE(m_link.Send(GarminPacket(254)));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3500 + 1500));

    // Noise without end: no silence comes, the frame's byte limit ends the receive.
    std::atomic<bool> stop{false};
    std::thread noise([&] {
        const std::string chunk(64, '\x55');
        while (!stop) {
            if (::write(Master(), chunk.data(), chunk.size()) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    start = Clock::now();
    EXPECT_FALSE(m_link.Receive(packet));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3500));
    stop = true;
    noise.join();
}

TEST_F(GarminComLayerTest, CancelEndsAWaitAtOnce)
{
    Clock::time_point cancelled;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancelled = Clock::now();
        m_link.Cancel();
    });
    // Unanswered, a send takes over two seconds.
    EXPECT_FALSE(m_link.Send(GarminPacket(254)));
    const auto ended = Clock::now();
    canceller.join();
    EXPECT_LT(ended - cancelled, std::chrono::milliseconds(1000));
    GarminPacket packet;
    EXPECT_FALSE(m_link.Receive(packet)); // cancelled until opened again
    ASSERT_TRUE(m_link.Open(kPort));
    ASSERT_TRUE(m_terminal.Write(BuildGarminFrame(GarminPacket(51, "x"))));
    EXPECT_TRUE(m_link.Receive(packet));
}

TEST_F(GarminComLayerTest, DeviceOverTheLineEndsOnCancel)
{
    // The device answers the product request, each packet after the host's ACK of the one
    // before, then falls silent. It already listens while the port changes hands: the
    // fixture's link closes first, the device's own opens the port a little later.
    m_link.Close();
    lvtest::DeviceThread device([&]() -> std::string {
        GarminPacket request, ack;
        if (!lvtest::ReadFrame(Master(), request, 5000))
            return "no product request";
        const std::string frames[] = {
            BuildGarminAck(request.GetId()),
            BuildGarminFrame(GarminPacket(255, Bytes({0x37, 0x01, 0x2C, 0x01, 'S', 0}))),
            BuildGarminFrame(GarminPacket(253, Bytes({'L', 1, 0, 'A', 10, 0, 'A', 0x20, 0x03}))),
        };
        for (const std::string& frame : frames) {
            if (!m_terminal.Write(frame))
                return "a frame did not go out";
            if (&frame != &frames[0] && !lvtest::ReadFrame(Master(), ack, 5000))
                return "no ACK of a reply";
        }
        return {};
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    GarminDevice garmin;
    ASSERT_TRUE(garmin.OpenCom(kPort)) << device.Join();
    EXPECT_EQ(device.Join(), "");
    EXPECT_EQ(garmin.GetProductId(), 0x137);
    EXPECT_TRUE(garmin.GetProtocolTable().Has(800));

    Clock::time_point cancelled;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancelled = Clock::now();
        garmin.Cancel();
    });
    // Unanswered, the start of the stream waits out both ACK waits.
    EXPECT_EQ(garmin.ReadPvt([](const uint8_t*, const uint8_t*, void*) { return true; }, nullptr),
              GarminDevice::kFailed);
    const auto ended = Clock::now();
    canceller.join();
    EXPECT_LT(ended - cancelled, std::chrono::milliseconds(1000));
}
