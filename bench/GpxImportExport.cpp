// Export and import of a generated GPX track of 500,000 points (elevation, time, heart
// rate and cadence, as a device records them; with "plain", elevation and time only),
// beside gpsbabel reading and writing the same file. Reports times, the import's peak
// memory over the file size, and the ratios.
//   bench_GpxImportExport [points] [plain]
// The import runs in a child process of its own, so that its peak memory is its own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "formats/FilterGPX.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlIndent.h"

namespace {

using bench::Clock;
using bench::PeakKilobytes;
using bench::Seconds;

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

ProjectData MakeProject(long points, bool plain)
{
    ProjectData project;
    project.m_name = L"Benchmark";
    auto track = std::make_unique<Track>();
    track->m_name = L"Ride";
    TrkSeg* segment = nullptr;
    for (long i = 0; i < points; ++i) {
        if (i % 10000 == 0)
            segment = track->m_segments.Add(std::make_unique<TrkSeg>());
        auto p = std::make_unique<Waypoint>();
        p->m_lat = 47.0 + static_cast<double>(i) * 1e-6;
        p->m_lon = 8.0 + static_cast<double>(i) * 2e-6;
        p->m_ele = 400.0 + static_cast<double>(i % 700) * 0.5;
        p->m_time = 1714550400 + i;
        if (!plain) {
            p->m_heartRate = static_cast<uint16_t>(90 + i % 80);
            p->m_cadence = static_cast<uint16_t>(60 + i % 40);
        }
        segment->m_points.Add(std::move(p));
    }
    project.m_tracks.Add(std::move(track));
    return project;
}

int ImportChild(const char* path)
{
    const long baseKb = ResidentKilobytes();
    FilterGPX filter;
    ProjectData project;
    const auto start = Clock::now();
    if (!filter.Import(Utf8ToWide(path), project)) {
        std::fprintf(stderr, "import failed: %d\n", filter.GetLastError());
        return 1;
    }
    const double seconds = Seconds(start);
    std::printf("%.3f %ld %ld %u\n", seconds, baseKb, PeakKilobytes(),
                project.m_tracks.GetAt(0)->CountPoints());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--import-child") == 0)
        return ImportChild(argv[2]);
    const long points = argc > 1 ? std::atol(argv[1]) : 500000;
    const bool plain = argc > 2 && std::strcmp(argv[2], "plain") == 0;

    const bench::TempFolder tempFolder("lv_bench_gpx_");
    if (tempFolder.Path().empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::filesystem::path& folder = tempFolder.Path();
    const std::filesystem::path path = folder / "bench.gpx";

    double exportSeconds = 1e9, writeSeconds = 1e9;
    {
        const ProjectData project = MakeProject(points, plain);
        FilterGPX filter;
        for (int run = 0; run < 3; ++run) {
            std::string text;
            XmlIndent indent(0, 2);
            const auto start = Clock::now();
            FilterGPX::Write(text, indent, project);
            writeSeconds = std::min(writeSeconds, Seconds(start));
        }
        for (int run = 0; run < 3; ++run) {
            const auto start = Clock::now();
            if (!filter.Export(Utf8ToWide(path.string()), project)) {
                std::fprintf(stderr, "export failed: %d\n", filter.GetLastError());
                return 1;
            }
            exportSeconds = std::min(exportSeconds, Seconds(start));
        }
    }
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("file\t%ld points%s\t%.1f MB\n", points, plain ? " (elevation and time only)" : "", mb);

    // Import: best of three child processes.
    double importSeconds = 1e9;
    long memoryKb = 0, fileKb = static_cast<long>(mb * 1e6 / 1024);
    const std::string output = (folder / "child.txt").string();
    for (int run = 0; run < 3; ++run) {
        double wall = 0;
        long childPeak = 0;
        if (!bench::Run({"/proc/self/exe", "--import-child", path.string()}, wall, childPeak,
                        output.c_str())) {
            std::fprintf(stderr, "import child failed\n");
            return 1;
        }
        double seconds = 0;
        long baseKb = 0, peakKb = 0;
        unsigned read = 0;
        std::FILE* f = std::fopen(output.c_str(), "r");
        if (!f || std::fscanf(f, "%lf %ld %ld %u", &seconds, &baseKb, &peakKb, &read) != 4 ||
            read != static_cast<unsigned>(points)) {
            std::fprintf(stderr, "import child gave no figures\n");
            if (f)
                std::fclose(f);
            return 1;
        }
        std::fclose(f);
        importSeconds = std::min(importSeconds, seconds);
        memoryKb = peakKb - baseKb;
    }
    std::printf("ours\texport %.3f s (%.0f MB/s; the text alone %.3f s, the rest is the file's write, flush "
                "to disk and rename)\n",
                exportSeconds, mb / exportSeconds, writeSeconds);
    std::printf("ours\timport %.3f s (%.0f MB/s)\tpeak memory %.0f MB = %.2f x file\n", importSeconds,
                mb / importSeconds, memoryKb / 1024.0,
                static_cast<double>(memoryKb) / static_cast<double>(fileKb));

    if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0) {
        std::printf("gpsbabel\tnot installed\n");
        return 0;
    }
    // gpsbabel reading only (everything dropped before the output) and reading and writing.
    // Best of three each; its write is the difference, as gpsbabel cannot write without reading.
    double readSeconds = 1e9, readWriteSeconds = 1e9;
    long readKb = 0;
    const std::string copy = (folder / "gpsbabel.gpx").string();
    for (int run = 0; run < 3; ++run) {
        double seconds = 0;
        long kb = 0;
        if (!bench::Run({"gpsbabel", "-i", "gpx", "-f", path.string(), "-x",
                         "nuketypes,waypoints,routes,tracks", "-o", "gpx", "-F", "/dev/null"},
                        seconds, kb)) {
            std::printf("gpsbabel\tfailed\n");
            return 1;
        }
        readSeconds = std::min(readSeconds, seconds);
        readKb = kb;
        if (!bench::Run({"gpsbabel", "-i", "gpx", "-f", path.string(), "-o", "gpx", "-F", copy}, seconds,
                        kb)) {
            std::printf("gpsbabel\tfailed\n");
            return 1;
        }
        readWriteSeconds = std::min(readWriteSeconds, seconds);
    }
    const double babelWriteSeconds = std::max(readWriteSeconds - readSeconds, 1e-3);
    std::printf(
        "gpsbabel\tread %.3f s\twrite %.3f s (read and write %.3f s)\tpeak memory %.0f MB = %.2f x file\n",
        readSeconds, babelWriteSeconds, readWriteSeconds, readKb / 1024.0,
        static_cast<double>(readKb) / static_cast<double>(fileKb));
    std::printf("ratio\timport %.1f x faster than gpsbabel's read\texport %.1f x (the text alone %.1f x) "
                "faster than its write\n",
                readSeconds / importSeconds, babelWriteSeconds / exportSeconds,
                babelWriteSeconds / writeSeconds);
    return 0;
}
