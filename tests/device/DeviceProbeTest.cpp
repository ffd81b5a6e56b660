/*
 * Runs the device search against scripted links: which candidates a job yields, in which order
 * they are tried, and what the worker writes back into the job. A test sets the ports and answers
 * in FakeLinks, passes a job to DeviceSearchWorker, then compares the job, the list of attempted
 * openings and the progress collected by Log. The Garmin cases play packets from memory, while the
 * receiver and the silent NMEA case go through a pseudo-terminal. The worker's return value tells
 * whether the search ran to its end; `found` tells whether it had success.
 */
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/DeviceProbe.h"
#include "device/GarminDevice.h"
#include "formats/NmeaPort.h"
#include "support/PseudoTerminal.h"
#include "device/DeviceTestUtil.h"

namespace {

using lvtest::Bytes;
using lvtest::ScriptedLink;

// The length of 15 is given because the text holds zero bytes: 9 + 1 for the name, 4 + 1 for the
// extra text. Without it the string would end after the name.
GarminPacket ProductData()
{
    // "eTrex Sim", then an extra text with an e acute in Windows-1252.
    return GarminPacket(255, Bytes({0x37, 0x01, 0x2C, 0x01}) + std::string("eTrex Sim\0caf\xe9\0", 15));
}

// `pvt` adds the two entries that make the live modes accept the device; without them it is
// reported as incompatible.
GarminPacket Protocols(bool pvt)
{
    std::string data = Bytes({'P', 0, 0, 'L', 1, 0, 'A', 10, 0, 'A', 100, 0, 'D', 108, 0});
    if (pvt)
        data += Bytes({'A', 0x20, 0x03, 'D', 0x20, 0x03});
    return GarminPacket(253, data);
}

// Links scripted by the test: which ports exist, and what each opener finds.
struct FakeLinks : DeviceProbeLinks {
    std::vector<int> ports;
    // The packets a Garmin device answers with on USB or on a COM port; none: nothing there.
    std::deque<GarminPacket> usb;
    // Keyed by port number. Each opening plays a copy of the list, so a port opened again answers
    // from the start.
    std::map<int, std::deque<GarminPacket>> com;
    // While false, OpenNmea notes the attempt and fails without trying a port.
    bool realNmea = false;
    // Attempts in order, noted before their outcome is known, so failed ones are listed too.
    std::vector<std::string> opened;

    void ListPorts(ComPortFlags& flags) override
    {
        // Cleared first, so the result depends on `ports` alone. Each number there must be a valid
        // index of the flags.
        flags.fill(false);
        for (int p : ports)
            flags[p] = true;
    }
    bool OpenGarminCom(GarminDevice& device, unsigned port) override
    {
        opened.push_back("com" + std::to_string(port));
        auto it = com.find(static_cast<int>(port));
        return it != com.end() && device.OpenLink(std::make_unique<ScriptedLink>(it->second));
    }
    bool OpenGarminUsb(GarminDevice& device, bool strict) override
    {
        opened.push_back(strict ? "usb strict" : "usb");
        return !usb.empty() && device.OpenLink(std::make_unique<ScriptedLink>(usb));
    }
    bool OpenNmea(NmeaPort& nmea, unsigned port, unsigned baud, unsigned timeoutMs) override
    {
        opened.push_back("nmea" + std::to_string(port) + "@" + std::to_string(baud));
        return realNmea && DeviceProbeLinks::OpenNmea(nmea, port, baud, timeoutMs);
    }
};

struct Log {
    std::vector<std::wstring> texts;
    std::vector<int> percents;
    // The callbacks hold a pointer to this log, so it must live as long as the report is used. A
    // temporary, as in `Log().Report()` within the worker's argument list, lasts until that call
    // has returned.
    DeviceProbeReport Report()
    {
        DeviceProbeReport r;
        r.text = [this](const std::wstring& t) { texts.push_back(t); };
        r.percent = [this](int p) { percents.push_back(p); };
        return r;
    }
};

TEST(DeviceProbe, ListsCandidatesByMode)
{
    ComPortFlags none{};
    ComPortFlags two{};
    two[3] = two[7] = true;
    two[0] = true; // COM0 is never a candidate
    // Port 0 stands for USB, and baud 0 for a Garmin probe as opposed to an NMEA one. Modes 0 and
    // 1 search; modes 2 and 3 test the one interface the job names. The odd modes are the live
    // ones and wait for data. Interface 0 means Garmin on COM in mode 2 but NMEA in mode 3, where
    // Garmin on COM is 2. An interface unknown to the mode yields no probe.
    struct Row {
        int mode, interface;
        const ComPortFlags& ports;
        std::vector<std::pair<int, int>> probes; // port, baud
        bool wait;
    } rows[] = {
        {0, 0, none, {{0, 0}}, false},
        {1, 0, none, {{0, 0}}, true},
        {0, 0, two, {{0, 0}, {3, 0}, {7, 0}}, false},
        {1,
         0,
         two,
         {{0, 0},
          {3, 0},
          {7, 0},
          {3, 4800},
          {3, 9600},
          {3, 14400},
          {3, 19200},
          {3, 38400},
          {7, 4800},
          {7, 9600},
          {7, 14400},
          {7, 19200},
          {7, 38400}},
         true},
        {2, 1, two, {{0, 0}}, false},
        {2, 0, two, {{5, 0}}, false},
        {2, 2, two, {}, false},
        {3, 1, two, {{0, 0}}, true},
        {3, 2, two, {{5, 0}}, true},
        {3, 0, two, {{5, 9600}}, true},
        {3, 3, two, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + "/" + std::to_string(row.interface));
        DeviceProbeJob job;
        job.mode = row.mode;
        job.interface = row.interface;
        // Set for every row, to show where the job's own values count: {3, 0} yields {5, 9600},
        // while the searching modes ignore both.
        job.port = 5;
        job.baud = 9600;
        const std::vector<DeviceProbe> probes = BuildDeviceProbes(job, row.ports);
        ASSERT_EQ(probes.size(), row.probes.size());
        for (size_t i = 0; i < probes.size(); ++i) {
            EXPECT_EQ(std::make_pair(probes[i].port, probes[i].baud), row.probes[i]) << i;
            EXPECT_EQ(probes[i].waitForData, row.wait);
        }
    }
}

TEST(DeviceProbe, LiveSearchTriesThirteenCandidatesInOrder)
{
    FakeLinks links;
    // Two ports make 13 candidates: one for USB, two for Garmin on COM, and five baud rates on
    // each port for NMEA.
    links.ports = {3, 7};
    Log log;
    DeviceProbeJob job;
    job.mode = 1;
    // True although nothing is found, since the search was not cancelled.
    EXPECT_TRUE(DeviceSearchWorker(job, log.Report(), links));
    EXPECT_FALSE(job.found);
    EXPECT_EQ(job.text, L"No suitable device found");
    EXPECT_EQ(links.opened,
              std::vector<std::string>({"usb", "com3", "com7", "nmea3@4800", "nmea3@9600", "nmea3@14400",
                                        "nmea3@19200", "nmea3@38400", "nmea7@4800", "nmea7@9600",
                                        "nmea7@14400", "nmea7@19200", "nmea7@38400"}));
    ASSERT_EQ(log.percents.size(), 13u);
    // One report per candidate, rounded down: 100 / 13 gives 7 after the first, 600 / 13 gives 46
    // after the sixth, and the last reaches exactly 100.
    for (int k = 1; k <= 13; ++k)
        EXPECT_EQ(log.percents[k - 1], 100 * k / 13);
    // One text for the preparation and one per candidate, repeated even when the kind of device
    // stays the same.
    ASSERT_EQ(log.texts.size(), 14u);
    EXPECT_EQ(log.texts[0], L"Preparing tests ...");
    EXPECT_EQ(log.texts[1], L"Searching Garmin USB devices ...");
    EXPECT_EQ(log.texts[2], L"Searching Garmin COM devices ...");
    EXPECT_EQ(log.texts[13], L"Searching NMEA COM devices ...");
}

TEST(DeviceProbe, GarminAnswersFillTheJob)
{
    // A transfer search: the first device that opens is found, with its description.
    FakeLinks links;
    links.ports = {3, 7};
    // COM3 is listed but has no entry here, so its opening fails and the search has to go on to
    // COM7.
    links.com[7] = {ProductData(), Protocols(false)};
    Log log;
    DeviceProbeJob job;
    job.mode = 0;
    job.strict = true;
    EXPECT_TRUE(DeviceSearchWorker(job, log.Report(), links));
    EXPECT_TRUE(job.found);
    EXPECT_EQ(job.interface, 0);
    EXPECT_EQ(job.port, 7);
    // The zero byte between the product texts becomes a line break, and the Windows-1252 byte
    // becomes its Unicode character.
    EXPECT_EQ(job.text, L"Found device on COM7:\neTrex Sim\r\ncaf\u00e9");
    EXPECT_EQ(links.opened, std::vector<std::string>({"usb strict", "com3", "com7"}));

    // A live test of a device without position data: found as incompatible, as a warning.
    FakeLinks usb;
    usb.usb = {ProductData(), Protocols(false)};
    DeviceProbeJob test;
    test.mode = 3;
    test.interface = 1;
    test.strict = true;
    EXPECT_TRUE(DeviceSearchWorker(test, Log().Report(), usb));
    EXPECT_FALSE(test.found);
    EXPECT_EQ(test.interface, 1);
    EXPECT_EQ(
        test.text,
        L"Found device on USB:\neTrex Sim\r\ncaf\u00e9\nThe device is incompatible due to an unsupported "
        L"data format!");
    EXPECT_EQ(usb.opened, std::vector<std::string>({"usb"})); // strict only without live data

    // With position data it is found, on COM as interface 2 in the live modes.
    FakeLinks live;
    live.ports = {4};
    // The pause makes one receive fail between the protocol list and the 64-byte packet, so the
    // worker must not take a single silence for the end.
    live.com[4] = {ProductData(), Protocols(true), GarminPacket(ScriptedLink::kPause),
                   GarminPacket(51, std::string(64, '\1'))};
    DeviceProbeJob search;
    search.mode = 1;
    EXPECT_TRUE(DeviceSearchWorker(search, Log().Report(), live));
    EXPECT_TRUE(search.found);
    EXPECT_EQ(search.interface, 2);
    EXPECT_EQ(search.port, 4);
}

TEST(DeviceProbe, NmeaReceiverOnComThreeIsFoundAtTheFirstRate)
{
    lvtest::PseudoTerminal pty(3);
    ASSERT_TRUE(pty.IsOpen());
    lvtest::NmeaFeeder feeder(pty);
    FakeLinks links;
    links.ports = {3};
    links.realNmea = true;
    DeviceProbeJob job;
    job.mode = 1;
    // No real rate, so the 4800 expected below can only have been written by the worker.
    job.baud = -1;
    EXPECT_TRUE(DeviceSearchWorker(job, Log().Report(), links));
    EXPECT_TRUE(job.found);
    EXPECT_EQ(job.interface, 0);
    EXPECT_EQ(job.port, 3);
    EXPECT_EQ(job.baud, 4800);
    EXPECT_EQ(job.text, L"Found NMEA device on COM3 (4800 baud).");
}

TEST(DeviceProbe, CancelEndsAWaitSoon)
{
    lvtest::PseudoTerminal pty(3); // says nothing
    ASSERT_TRUE(pty.IsOpen());
    FakeLinks links;
    links.realNmea = true;
    // Interface 0 waits on the silent terminal, interface 1 on a USB link whose replies run out
    // after the opening.
    for (int interface : {0, 1}) {
        SCOPED_TRACE(interface);
        // USB: a device that opens and then never sends position data.
        links.usb = {ProductData(), Protocols(true)};
        std::atomic<bool> cancel{false};
        // Guards `wake`, which the worker sets on this thread and the user thread calls. Holding
        // it during the call keeps the function from being replaced while it runs.
        std::mutex mutex;
        std::function<void()> wake;
        DeviceProbeReport report;
        report.cancelled = [&cancel] { return cancel.load(); };
        report.setWake = [&](std::function<void()> w) {
            std::lock_guard lock(mutex);
            wake = std::move(w);
        };
        DeviceProbeJob job;
        job.mode = 3;
        job.interface = interface;
        job.port = 3;
        job.baud = 4800;
        std::chrono::steady_clock::time_point pressed;
        std::thread user([&] {
            // Gives the worker time to get into its wait before the cancel arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            pressed = std::chrono::steady_clock::now();
            // Set before the wake-up, so a wait that is woken finds the cancel already there.
            cancel = true;
            std::lock_guard lock(mutex);
            if (wake)
                wake();
        });
        EXPECT_FALSE(DeviceSearchWorker(job, report, links));
        const auto ended = std::chrono::steady_clock::now();
        // `pressed` is a plain variable written by the other thread, so it may be read only after
        // this join. `ended` is taken before it, to leave the join out of the measured time.
        user.join();
        EXPECT_FALSE(job.found);
        EXPECT_EQ(job.text, L"No suitable device found");
        // Within one check of 500 ms, with room for a loaded machine.
        EXPECT_LT(ended - pressed, std::chrono::milliseconds(2000));
    }
}

} // namespace
