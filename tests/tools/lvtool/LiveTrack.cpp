// The live trackers: live-track.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "GarminTool.h"
#include "Lvtool.h"
#include "device/GarminPvtTracker.h"
#include "device/GarminUsbTransport.h"
#include "device/NmeaTracker.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

const char kUsage[] =
    "live-track nmea|garmin --tty PATH|--usb-fake SCRIPT [--baud B] [--log BASE] [--interval MS] "
    "[--rounds N] --seconds S   (one line per poll that has a position: latitude, longitude, speed m/s, "
    "altitude, course, satellites, time; an absent value is an empty field. With --rounds, a new "
    "tracker N times in a row, each opened at once after the last one ended; standard error gets "
    "\"open\tMS ms\", \"fixes\tK\" and \"disconnect\tMS ms\" per round)";

// An exact match with the marker `none` gives the empty field; any other value goes through
// `format`, which must take one double.
std::string Value(double v, double none, const char* format)
{
    if (v == none)
        return "";
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// Always seven columns, so an absent value leaves its tabs in place. The course shares the marker
// of the position, not that of speed and altitude; a negative satellite count means none. Seven
// decimals of a degree are about a centimetre of latitude.
std::string FixLine(const GpsFix& fix)
{
    return Value(fix.lat, GpsFix::kNoPosition, "%.7f") + "\t" + Value(fix.lon, GpsFix::kNoPosition, "%.7f") +
           "\t" + Value(fix.speed, kNoValue, "%.3f") + "\t" + Value(fix.altitude, kNoValue, "%.2f") + "\t" +
           Value(fix.course, GpsFix::kNoPosition, "%.2f") + "\t" +
           (fix.satellites < 0 ? "" : std::to_string(fix.satellites)) + "\t" + std::to_string(fix.time) +
           "\n";
}

int LiveTrack(const Args& args)
{
    // The shortest valid call has five arguments: tracker, connection kind, its path, and
    // "--seconds" with its value.
    if (args.size() < 5 || (args[0] != "nmea" && args[0] != "garmin"))
        return Usage(kUsage);
    const bool nmea = args[0] == "nmea";
    const std::string how = args[1], where = args[2];
    long baud = 4800, seconds = -1, interval = 200, rounds = 1;
    std::string log;
    for (size_t i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == "--baud")
            baud = std::atol(args[i + 1].c_str());
        else if (args[i] == "--log")
            log = args[i + 1];
        else if (args[i] == "--interval")
            interval = std::atol(args[i + 1].c_str());
        else if (args[i] == "--seconds")
            seconds = std::atol(args[i + 1].c_str());
        else if (args[i] == "--rounds")
            rounds = std::atol(args[i + 1].c_str());
        else
            return Usage(kUsage);
    }
    // Three fixed arguments plus pairs make an odd count, so an even one means an option without
    // its value, which the loop above passes over. `seconds` starts at -1, so leaving it out fails
    // here.
    if (args.size() % 2 == 0 || seconds < 0 || interval <= 0 || baud <= 0 || rounds <= 0)
        return Usage(kUsage);
    // The tty trackers below open kToolPort, not `where`, so the port has to be mapped before the
    // first round.
    if (how == "--tty" && !MapToolPort(where))
        return Fail("cannot name the port");
    if (how != "--tty" && (how != "--usb-fake" || nmea))
        return Usage(kUsage);
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    };
    for (long round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        std::unique_ptr<IGpsTracker> tracker;
        if (how == "--tty" && nmea) {
            tracker = std::make_unique<NmeaTracker>(kToolPort, static_cast<unsigned>(baud));
        } else if (how == "--tty") {
            tracker = std::make_unique<GarminPvtTracker>(kToolPort);
        } else {
            // The script is loaded anew each round, because the tracker takes over the transport.
            std::string error;
            auto fake = LoadUsbFake(where, error);
            if (!fake)
                return Fail(error);
            tracker = std::make_unique<GarminPvtTracker>(false, std::move(fake));
        }
        if (!tracker->IsConnected())
            return Fail("Unable to open live tracking device.");
        if (rounds > 1)
            std::fprintf(stderr, "open\t%lld ms\n", since(start));
        // Round 0 logs to BASE itself, later ones to BASE.1, BASE.2 and so on, so each round has
        // its own file.
        if (!log.empty() &&
            !tracker->SetLogFile(lvtool::PathArg(round == 0 ? log : log + "." + std::to_string(round))))
            return Fail("Unable to write live tracking records to file.");
        long fixes = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // The time is checked before the wait and the poll comes after it, so the last poll can
        // fall past the end: with 300 ms and 1 s the polls come at about 300, 600, 900 and 1200
        // ms. With 0 seconds there is none.
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(interval));
            GpsFix fix;
            if (tracker->GetPosition(fix)) {
                ++fixes;
                std::fputs(FixLine(fix).c_str(), stdout);
                // Pushes each line out at once, so a reader at the other end of a pipe sees the
                // fix as it comes.
                std::fflush(stdout);
            }
        }
        if (rounds > 1)
            std::fprintf(stderr, "fixes\t%ld\n", fixes);
        start = std::chrono::steady_clock::now();
        // Destroying the tracker is what the next line times, and it has to be over before the
        // next round opens the same device.
        tracker.reset();
        std::fprintf(stderr, "disconnect\t%lld ms\n", since(start));
    }
    return 0;
}

} // namespace

LV_TOOL_COMMAND("live-track", kUsage, LiveTrack);

} // namespace lvtool
