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
    "--seconds S   (one line per poll that has a position: latitude, longitude, speed m/s, "
    "altitude, course, satellites, time; an absent value is an empty field)";

std::string Value(double v, double none, const char* format)
{
    if (v == none)
        return "";
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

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
    if (args.size() < 5 || (args[0] != "nmea" && args[0] != "garmin"))
        return Usage(kUsage);
    const bool nmea = args[0] == "nmea";
    const std::string how = args[1], where = args[2];
    long baud = 4800, seconds = -1, interval = 200;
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
        else
            return Usage(kUsage);
    }
    if (args.size() % 2 == 0 || seconds < 0 || interval <= 0 || baud <= 0)
        return Usage(kUsage);
    std::unique_ptr<IGpsTracker> tracker;
    if (how == "--tty") {
        if (!MapToolPort(where))
            return Fail("cannot name the port");
        if (nmea)
            tracker = std::make_unique<NmeaTracker>(kToolPort, static_cast<unsigned>(baud));
        else
            tracker = std::make_unique<GarminPvtTracker>(kToolPort);
    } else if (how == "--usb-fake" && !nmea) {
        std::string error;
        auto fake = LoadUsbFake(where, error);
        if (!fake)
            return Fail(error);
        tracker = std::make_unique<GarminPvtTracker>(false, std::move(fake));
    } else {
        return Usage(kUsage);
    }
    if (!tracker->IsConnected())
        return Fail("Unable to open live tracking device.");
    if (!log.empty() && !tracker->SetLogFile(lvtool::PathArg(log)))
        return Fail("Unable to write live tracking records to file.");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(interval));
        GpsFix fix;
        if (tracker->GetPosition(fix)) {
            std::fputs(FixLine(fix).c_str(), stdout);
            std::fflush(stdout);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    tracker.reset();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::fprintf(stderr, "disconnect\t%lld ms\n", static_cast<long long>(took.count()));
    return 0;
}

} // namespace

LV_TOOL_COMMAND("live-track", kUsage, LiveTrack);

} // namespace lvtool
