// A track of 10,000 D301 points down from and up to the simulated receiver, paced at
// 1.04 ms a byte as at 9600 baud, over a socat pseudo-terminal pair; each transfer beside
// the time its frames and ACKs need on the line. The aim is within 10 % of that time. Then
// downloads cancelled from another thread at moments spread over their first second: the
// time from Cancel to the transfer's return (aim: within 100 ms).
//   bench_GarminTransfer GARMIN_SIM [points] [cancels]
// bench-report args: {build}/tests/garmin-sim 1000 5
// aim: download /^download .*the line needs +[\d.]+ s: +([\d.]+) %/ <= 110 %
// aim: upload /^upload .*the line needs +[\d.]+ s: +([\d.]+) %/ <= 110 %
// aim: cancel /longest ([\d.]+) ms/ <= 100 ms
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "device/GarminDevice.h"
#include "device/GarminFrame.h"
#include "model/items/Track.h"

namespace {

constexpr double kByteSeconds = 10.0 / 9600; // start, 8 data bits, stop
constexpr unsigned kPort = 98;
const char kCaps[] = "P0 L1 A10 A100 D108 A201 D202 D108 D210 A301 D310 D301";

pid_t Spawn(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

void Stop(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// A simulated receiver of the track in `folder` on a socat pair there, reached as COM
// port kPort.
struct Device {
    pid_t socat = -1, sim = -1;
    bool Start(const char* simulator, const std::filesystem::path& folder, const std::string& name)
    {
        const std::string dev = (folder / (name + "-dev")).string(),
                          host = (folder / (name + "-host")).string();
        socat = Spawn({"socat", "pty,raw,echo=0,link=" + dev, "pty,raw,echo=0,link=" + host});
        for (int i = 0; i < 50 && (access(dev.c_str(), F_OK) != 0 || access(host.c_str(), F_OK) != 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sim = Spawn(
            {simulator, "--tty", dev, "--gpx", (folder / "track.gpx").string(), "--caps", kCaps, "--pace"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        setenv("LOMVARENDO_COM_PORTS", (std::to_string(kPort) + "=" + host).c_str(), 1);
        return socat > 0 && sim > 0;
    }
    ~Device()
    {
        Stop(sim);
        Stop(socat);
    }
};

// Milliseconds from Cancel to the return of a track download cancelled `afterMs` into it.
double CancelledDownloadMs(GarminDevice& device, int afterMs)
{
    bench::Clock::time_point cancelled;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        cancelled = bench::Clock::now();
        device.Cancel();
    });
    SmartArray<Track> tracks;
    device.DownloadTracks(tracks);
    const auto ended = bench::Clock::now();
    canceller.join();
    return std::chrono::duration<double, std::milli>(ended - cancelled).count();
}

// Bytes on the line for one packet sent one way and its ACK the other.
size_t LineBytes(const GarminPacket& packet)
{
    return BuildGarminFrame(packet).size() + BuildGarminAck(packet.GetId()).size();
}

Track MakeTrack(int points)
{
    Track track;
    track.m_name = L"Bench";
    TrkSeg& segment = *track.m_segments.Add(std::make_unique<TrkSeg>());
    for (int i = 0; i < points; ++i) {
        auto w = std::make_unique<Waypoint>();
        w->m_lat = 47 + i * 1e-5;
        w->m_lon = 8 + i * 1.3e-5;
        w->m_ele = 400 + i % 300;
        w->m_time = 1714557600 + i;
        segment.m_points.Add(std::move(w));
    }
    return track;
}

void WriteGpx(const std::filesystem::path& path, const Track& track)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Bench</name><trkseg>\n";
    const TrkSeg& segment = *track.m_segments.GetAt(0);
    char line[200];
    for (unsigned i = 0; i < segment.m_points.GetCount(); ++i) {
        const Waypoint& w = *segment.m_points.GetAt(i);
        const time_t t = static_cast<time_t>(w.m_time);
        tm tm{};
        gmtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
        std::snprintf(line, sizeof line,
                      "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>%s</time></trkpt>\n", w.m_lat,
                      w.m_lon, w.m_ele, stamp);
        out << line;
    }
    out << "</trkseg></trk></gpx>\n";
}

// The line time of a transfer of `track` with times or without.
double IdealSeconds(const Track& track, bool times, int command)
{
    size_t bytes = 0;
    GarminPacket packet;
    if (command >= 0) {
        const char data[2] = {static_cast<char>(command), 0};
        bytes += LineBytes(GarminPacket(10, std::string_view(data, 2)));
    }
    const unsigned count = track.CountPoints() + 1;
    const char records[2] = {static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
    bytes += LineBytes(GarminPacket(27, std::string_view(records, 2)));
    GarminTrackHeader header;
    header.name = track.m_name;
    GarminDevice::EncodeTrackHeader(packet, 310, header);
    bytes += LineBytes(packet);
    const TrkSeg& segment = *track.m_segments.GetAt(0);
    for (unsigned i = 0; i < segment.m_points.GetCount(); ++i) {
        const Waypoint& w = *segment.m_points.GetAt(i);
        GarminTrackPoint point{w.m_lat, w.m_lon, times ? w.m_time : 0, w.m_ele, i == 0};
        GarminDevice::EncodeTrackPoint(packet, 301, point);
        bytes += LineBytes(packet);
    }
    bytes += LineBytes(GarminPacket(12, std::string("\x06\x00", 2)));
    return static_cast<double>(bytes) * kByteSeconds;
}

// What a sleep of 1.04 ms, as the simulator paces each byte, takes on this machine now:
// a loaded machine sleeps longer, and the simulator's line with it.
double PaceFactor()
{
    const auto start = bench::Clock::now();
    for (int i = 0; i < 500; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(1040));
    return bench::Seconds(start) / 500 / 1.04e-3;
}

void Report(const char* what, double seconds, double ideal, double pace)
{
    std::printf(
        "%-9s %8.2f s, the line needs %8.2f s: %5.1f %%%s; at the simulator's pace (x%.2f) %5.1f %%\n", what,
        seconds, ideal, 100 * seconds / ideal, seconds <= ideal * 1.1 ? "" : " (over the aim)", pace,
        100 * seconds / (ideal * pace));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_GarminTransfer GARMIN_SIM [points] [cancels]\n");
        return 2;
    }
    const int points = argc > 2 ? std::atoi(argv[2]) : 10000;
    bench::TempFolder folder("lv_bench_garmin_");
    if (folder.Path().empty())
        return 1;
    const int cancels = argc > 3 ? std::atoi(argv[3]) : 10;
    const Track track = MakeTrack(points);
    WriteGpx(folder.Path() / "track.gpx", track);

    int status = 0;
    {
        Device sim;
        GarminDevice device;
        if (!sim.Start(argv[1], folder.Path(), "transfer") || !device.OpenCom(kPort)) {
            std::fprintf(stderr, "no simulated device answered\n");
            return 1;
        }
        SmartArray<Track> tracks;
        auto start = bench::Clock::now();
        const int down = device.DownloadTracks(tracks);
        const double downSeconds = bench::Seconds(start);
        start = bench::Clock::now();
        const int up = down == 0 ? device.UploadTracks(tracks) : -1;
        const double upSeconds = bench::Seconds(start);
        const double pace = PaceFactor();
        std::printf("%d D301 points, codes %d and %d\n", points, down, up);
        Report("download", downSeconds, IdealSeconds(track, true, GarminDevice::kCmdTransferTracks), pace);
        Report("upload", upSeconds, IdealSeconds(track, false, -1), pace);
        std::fflush(stdout);
        status = down == 0 && up == 0 ? 0 : 1;
    }

    // A cancelled device stays cancelled: each cancel gets a receiver of its own.
    std::vector<double> waits;
    for (int i = 0; i < cancels; ++i) {
        Device sim;
        GarminDevice device;
        if (!sim.Start(argv[1], folder.Path(), "cancel" + std::to_string(i)) || !device.OpenCom(kPort)) {
            std::fprintf(stderr, "no simulated device answered\n");
            return 1;
        }
        waits.push_back(CancelledDownloadMs(device, 100 + 900 * i / cancels));
    }
    if (!waits.empty()) {
        std::sort(waits.begin(), waits.end());
        std::printf("cancel    %d downloads: from Cancel to return median %.2f ms, longest %.2f ms%s "
                    "(aim 100 ms)\n",
                    cancels, waits[waits.size() / 2], waits.back(),
                    waits.back() <= 100 ? "" : " (over the aim)");
    }
    return status;
}
