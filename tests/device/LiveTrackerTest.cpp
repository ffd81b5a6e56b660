// The live trackers: the fix a PVT packet gives, the NMEA tracker on a pseudo-terminal,
// their logs, and a disconnect from a device that stalls.
#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "device/DeviceTestUtil.h"
#include "device/GarminPvtTracker.h"
#include "device/NmeaTracker.h"
#include "device/detail/TrackerState.h"
#include "formats/NmeaSentenceReader.h"
#include "model/binary/Endian.h"
#include "support/PseudoTerminal.h"
#include "support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using device::detail::TrackerLog;
using device::detail::TrackerState;

// A 64-byte PVT packet with the fields below set at their offsets; the rest stays zero. Heights
// and speeds are floats, the position is in radians, and several offsets are not aligned, so the
// values are stored byte by byte in little-endian order.
std::string Pvt(int fixType, float east, float north, double latDeg = 47.5, double lonDeg = 8.25)
{
    std::string d(64, '\0');
    char* p = d.data();
    const auto f32 = [&](size_t at, float v) {
        model::binary::StoreLe(p + at, std::bit_cast<uint32_t>(v), 4);
    };
    f32(0, 500);  // above the ellipsoid
    f32(8, 2.5f); // horizontal error
    model::binary::StoreLe(p + 16, static_cast<unsigned>(fixType), 2);
    model::binary::StoreF64Le(p + 26, latDeg * M_PI / 180);
    model::binary::StoreF64Le(p + 34, lonDeg * M_PI / 180);
    f32(42, east);
    f32(46, north);
    f32(54, -48); // the ellipsoid 48 m below the sea
    return d;
}

// A missing file reads as an empty string. Binary mode keeps the carriage returns, which a test
// checks for.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A tracker state whose log writes to a file in the given directory. Log() reads that file while
// the log is still open, so the tests depend on each sentence being in the file by the time the
// call that wrote it returns.
struct LoggedState {
    explicit LoggedState(const std::filesystem::path& dir) : base(dir / "log")
    {
        state.log = std::make_shared<TrackerLog>();
        EXPECT_TRUE(state.log->Open(base.wstring()));
    }
    std::string Log() const { return ReadFile(base.string() + ".nmea.txt"); }

    std::filesystem::path base;
    TrackerState state;
};

} // namespace

TEST(GarminPvtTracker, FixFromVelocitiesAndHeights)
{
    // The course runs clockwise from north: east -3 and north 4 give atan2(-3, 4) = -36.87, which
    // is 323.13, and a speed of sqrt(9 + 16) = 5.
    struct Case {
        float east, north;
        double course, speed;
    } cases[] = {{10, 0, 90, 10}, {0, -10, 180, 10}, {-3, 4, 360 - 36.8699, 5}, {0, 10, 0, 10}};
    for (const Case& c : cases) {
        TrackerState state;
        GarminPvtTracker::ApplyPvt(state, reinterpret_cast<const uint8_t*>(Pvt(3, c.east, c.north).data()),
                                   1000);
        // fmod lets due north come out as 0 or as 360.
        EXPECT_NEAR(std::fmod(state.fix.course, 360), c.course, 1e-3) << c.east << " " << c.north;
        EXPECT_NEAR(state.fix.speed, c.speed, 1e-5);
        EXPECT_NEAR(state.fix.lat, 47.5, 1e-12);
        EXPECT_DOUBLE_EQ(state.fix.altitude, 452);
        EXPECT_EQ(state.fix.time, 1000);
        EXPECT_EQ(state.fix.satellites, -1) << "no satellite packet came";
    }
}

TEST(GarminPvtTracker, LogsSentencesAndTimeOnlyWithoutAFix)
{
    lvtest::TempDir dir;
    LoggedState logged(dir.Path());
    TrackerState& state = logged.state;
    // Twelve records of 7 bytes with the status in the last one. Five are set to 1 and seven to 2,
    // and only the five count.
    std::string satellites(84, '\0');
    for (int i = 0; i < 12; ++i)
        satellites[static_cast<size_t>(i * 7 + 6)] = i < 5 ? 1 : 2;
    GarminPvtTracker::ApplySatellites(state, reinterpret_cast<const uint8_t*>(satellites.data()));
    EXPECT_EQ(state.fix.satellites, 5);
    // A 2D fix updates the position; type 1 leaves it and logs only the time.
    GarminPvtTracker::ApplyPvt(state, reinterpret_cast<const uint8_t*>(Pvt(2, 10, 0).data()), 1714557600);
    GarminPvtTracker::ApplyPvt(state, reinterpret_cast<const uint8_t*>(Pvt(1, 0, 0, 10, 10).data()),
                               1714557601);
    EXPECT_NEAR(state.fix.lat, 47.5, 1e-9);
    EXPECT_EQ(state.fix.time, 1714557600);
    // Sentence by sentence, up to the fields the writers leave empty.
    std::istringstream log(logged.Log());
    std::string line;
    // 47.5 degrees are written as 47 degrees 30 minutes, 10 m/s as 10 * 3.6 / 1.852 = 19.4 knots,
    // and the -48 changes its sign to 48.0, the sea level above the ellipsoid. Without a fix, V
    // and 0 stand where A and 1 did.
    for (const char* want : {"$GPRMC,100000,A,4730.0000,N,00815.0000,E,19.4,90.0,010524,",
                             "$GPGGA,100000,4730.0000,N,00815.0000,E,1,05,2.5,452.0,M,48.0,M,",
                             "$GPRMC,100001,V,,,,,", "$GPGGA,100001,,,,,0,00,"}) {
        ASSERT_TRUE(std::getline(log, line)) << want;
        EXPECT_EQ(line.substr(0, std::string(want).size()), want);
        EXPECT_EQ(line.back(), '\r');
    }
    // Two sentences per PVT packet and none for the satellites.
    EXPECT_FALSE(std::getline(log, line));
}

namespace {

// A tracker's port: the master side of a pseudo-terminal as COM port 92.
class NmeaTrackerTest : public ::testing::Test {
protected:
    static constexpr unsigned kPort = 92;

    // Writes `sentences` (bodies) to the port, one every 20 ms, from a thread.
    void Feed(std::vector<std::string> bodies, int rounds)
    {
        // The bodies are copied into the thread, which outlives this call. m_stop is looked at
        // once a round, so TearDown waits for the rest of a round: about 40 ms with two bodies.
        m_feeder = std::thread([this, bodies, rounds] {
            for (int r = 0; r < rounds && !m_stop; ++r)
                for (const std::string& body : bodies) {
                    m_pty.Write(NmeaSentenceText(body));
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
        });
    }
    // The thread writes to m_pty and must end before the members go; a std::thread destroyed while
    // joinable would also end the program. A test that never fed has nothing to join.
    void TearDown() override
    {
        m_stop = true;
        if (m_feeder.joinable())
            m_feeder.join();
    }
    // Polls until a fix comes or two seconds passed.
    static bool WaitForFix(const IGpsTracker& tracker, GpsFix& fix)
    {
        for (int i = 0; i < 100; ++i) {
            if (tracker.GetPosition(fix))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    lvtest::PseudoTerminal m_pty{kPort};
    std::thread m_feeder;
    std::atomic<bool> m_stop{false};
};

const char kRmc[] = "GPRMC,120000,A,4730.0000,N,00815.0000,E,10.0,45.0,010524,,";
const char kGga[] = "GPGGA,120000,4730.0000,N,00815.0000,E,1,07,1.0,512.5,M,48.0,M,,";

} // namespace

TEST_F(NmeaTrackerTest, RmcAndGgaCombineGgaAloneHasNoSpeed)
{
    ASSERT_TRUE(m_pty.IsOpen());
    // The feed has to run first, since the tracker's constructor listens for data and does not
    // connect to a silent port.
    Feed({kRmc, kGga}, 100);
    NmeaTracker tracker(kPort, 4800);
    ASSERT_TRUE(tracker.IsConnected());
    GpsFix fix;
    ASSERT_TRUE(WaitForFix(tracker, fix));
    // The first fix may rest on one of the two sentences; up to a second more lets the other add
    // its part, speed from RMC or satellites from GGA.
    for (int i = 0; i < 50 && (fix.satellites < 0 || fix.speed == kNoValue); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        tracker.GetPosition(fix);
    }
    EXPECT_NEAR(fix.lat, 47.5, 1e-9);
    EXPECT_NEAR(fix.lon, 8.25, 1e-9);
    // 10 knots are 18.52 km/h, or 5.144 m/s.
    EXPECT_NEAR(fix.speed, 18.52 / 3.6, 1e-9);
    EXPECT_EQ(fix.course, 45);
    EXPECT_EQ(fix.altitude, 512.5);
    EXPECT_EQ(fix.satellites, 7);
    // The time is the computer's clock and not the 12:00:00 of the sentences.
    EXPECT_NEAR(static_cast<double>(fix.time), static_cast<double>(std::time(nullptr)), 5);
}

TEST_F(NmeaTrackerTest, GgaAloneGivesNoSpeedOrCourse)
{
    Feed({kGga}, 100);
    NmeaTracker tracker(kPort, 4800);
    ASSERT_TRUE(tracker.IsConnected());
    GpsFix fix;
    ASSERT_TRUE(WaitForFix(tracker, fix));
    EXPECT_EQ(fix.speed, kNoValue);
    EXPECT_EQ(fix.course, GpsFix::kNoPosition);
    EXPECT_EQ(fix.satellites, 7);
}

TEST_F(NmeaTrackerTest, LogsWhatItReadsButNeverOverAnExistingLog)
{
    lvtest::TempDir dir;
    const std::filesystem::path base = dir.Path() / "track";
    {
        std::ofstream(base.string() + ".nmea.txt") << "earlier";
    }
    Feed({kRmc}, 100);
    NmeaTracker tracker(kPort, 4800);
    ASSERT_TRUE(tracker.IsConnected());
    // Refused because the file exists; the tracker stays connected and goes on without a log.
    EXPECT_FALSE(tracker.SetLogFile(base.wstring()));
    const std::filesystem::path other = dir.Path() / "other";
    GpsFix fix;
    ASSERT_TRUE(WaitForFix(tracker, fix));
    EXPECT_EQ(ReadFile(base.string() + ".nmea.txt"), "earlier") << "no log was open";
    ASSERT_TRUE(tracker.SetLogFile(other.wstring()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(tracker.SetLogFile(L""));
    const std::string log = ReadFile(other.string() + ".nmea.txt");
    ASSERT_FALSE(log.empty());
    // The log starts at a sentence's beginning and holds it as it was sent, line end included.
    EXPECT_EQ(log.substr(0, log.find('\n') + 1), NmeaSentenceText(kRmc));
}

TEST_F(NmeaTrackerTest, SilentPortDoesNotConnect)
{
    const auto start = Clock::now();
    NmeaTracker tracker(kPort, 4800);
    EXPECT_FALSE(tracker.IsConnected());
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
    GpsFix fix;
    EXPECT_FALSE(tracker.GetPosition(fix));
}

// A Garmin device that answers the open with A800, then stalls on the stream's command.
TEST(GarminPvtTrackerPort, DisconnectFromAStalledDeviceReturnsAtOnce)
{
    constexpr unsigned kPort = 93;
    lvtest::PseudoTerminal pty(kPort);
    ASSERT_TRUE(pty.IsOpen());
    lvtest::DeviceThread device([&]() -> std::string {
        using lvtest::Bytes;
        // Three bytes for each of L1, A10, A800 and D800, low byte first: 0x0320 is 800.
        if (!lvtest::AnswerOpen(pty.Master(),
                                Bytes({'L', 1, 0, 'A', 10, 0, 'A', 0x20, 0x03, 'D', 0x20, 0x03})))
            return "the open was not answered";
        GarminPacket packet;
        // The start of the stream is never answered.
        return lvtest::ReadFrame(pty.Master(), packet, 5000) ? "" : "the stream was not started";
    });
    auto tracker = std::make_unique<GarminPvtTracker>(kPort);
    // Returns once the device has read the start command, so from here on the stream is sure to
    // hang unanswered.
    EXPECT_EQ(device.Join(), "");
    // Being connected depends on the open alone, not on an answer from the stream.
    ASSERT_TRUE(tracker->IsConnected());
    GpsFix fix;
    EXPECT_FALSE(tracker->GetPosition(fix));
    const auto start = Clock::now();
    tracker->Disconnect();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1600));
    EXPECT_FALSE(tracker->IsConnected());
    tracker.reset();
}
