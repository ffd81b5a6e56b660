// Reading an NMEA log of a million sentences (an RMC and a GGA per second, as a receiver
// logs them) into a project, and writing its track back as RMC sentences, beside
// gpsbabel reading the same log. Each the best of three; the aim is under a second.
//   bench_NmeaLog [sentences]
// aim: read /^read +([\d.]+) s/ <= 1 s
// aim: export /export ([\d.]+) s/ <= 1 s
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "formats/FilterNmea.h"
#include "formats/NmeaWriter.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "platform/AtomicFile.h"

namespace {

using bench::Best;

std::string MakeLog(long sentences)
{
    std::string log;
    log.reserve(static_cast<size_t>(sentences) * 80);
    char buffer[256];
    const int64_t start = 1700000000;
    for (long i = 0; i < sentences / 2; ++i) {
        const double lat = 46.9 + static_cast<double>(i) * 1e-5;
        const double lon = 7.4 + static_cast<double>(i) * 1.3e-5;
        const int64_t time = start + i;
        log.append(buffer, WriteRmc(buffer, sizeof buffer, &lat, &lon, &time, nullptr, nullptr));
        const double ele = 500 + static_cast<double>(i % 700) * 0.4;
        const int satellites = 8, dilution = 90;
        const double geoid = 47;
        log.append(buffer,
                   WriteGga(buffer, sizeof buffer, &lat, &lon, &time, &satellites, &dilution, &ele, &geoid));
    }
    return log;
}

} // namespace

int main(int argc, char** argv)
{
    const long sentences = argc > 1 ? std::atol(argv[1]) : 1000000;
    const auto folder = std::filesystem::temp_directory_path() / "lv_bench_nmea";
    std::filesystem::create_directories(folder);
    const auto in = folder / "in.log";
    const auto out = folder / "out.log";
    const std::string log = MakeLog(sentences);
    if (!WriteFileAtomically(in, log))
        return 1;

    FilterNmea filter;
    size_t points = 0;
    const double read = Best([&] {
        ProjectData project;
        filter.Import(Utf8ToWide(in.string()), project);
        points = project.m_tracks.GetCount()
                     ? project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetCount()
                     : 0;
    });
    ProjectData project;
    filter.Import(Utf8ToWide(in.string()), project);
    // Formatting alone, then the export with its write to disk (and fsync).
    const SmartArray<Waypoint>& track = project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points;
    const double format = Best([&] {
        std::string text;
        for (unsigned i = 0; i < track.GetCount(); ++i)
            filter.WritePoint(*track.GetAt(i), text);
    });
    const double write = Best([&] { filter.Export(Utf8ToWide(out.string()), project); });
    std::printf("%ld sentences, %.1f MB, %zu points\n", sentences, static_cast<double>(log.size()) / 1e6,
                points);
    std::printf("read   %.3f s (%.0f MB/s)\n", read, static_cast<double>(log.size()) / 1e6 / read);
    std::printf("format %.3f s, export %.3f s\n", format, write);
    if (std::system("command -v gpsbabel > /dev/null") == 0) {
        const std::string command = "gpsbabel -t -i nmea -f '" + in.string() + "' -o unicsv -F /dev/null";
        std::printf("gpsbabel read %.3f s\n", Best([&] { (void)std::system(command.c_str()); }));
    }
    std::filesystem::remove_all(folder);
    return points == static_cast<size_t>(sentences / 2) ? 0 : 1;
}
