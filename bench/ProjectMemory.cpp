// The resident memory of the process at a fresh start (the document made, no project),
// with a project of 200,000 track points open (a generated GPX file read through the
// document, every series channel of its track computed once), and after the project is
// closed: what a program that read one large file still holds. Open and close are done
// a few rounds, so that memory that creeps up shows. Aim: closed, within 50 MiB of the
// fresh start.
//   bench_ProjectMemory [points [rounds]]
//   bench_ProjectMemory --write FILE [points]     (only writes the file)
// aim: closed-vs-fresh /closed [\d.]+ MiB \(\+?(-?[\d.]+) MiB from fresh\)/ <= 50 MiB
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>

#include "BenchSupport.h"
#include "core/CAppDoc.h"
#include "formats/FilterGPX.h"
#include "model/items/ProjectData.h"
#include "model/series/PointSeries.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "model/text/TextEncoding.h"
#include "platform/NativePath.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kAimMiB = 50;

// The resident size now, from /proc/self/statm (in pages).
double ResidentMiB()
{
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMiB : -1;
}

// A ride as a device records it: elevation, time, heart rate and cadence.
int WriteFile(const char* path, long points)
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
        p->m_heartRate = static_cast<uint16_t>(90 + i % 80);
        p->m_cadence = static_cast<uint16_t>(60 + i % 40);
        segment->m_points.Add(std::move(p));
    }
    project.m_tracks.Add(std::move(track));
    FilterGPX filter;
    return filter.Export(Utf8ToWide(path), project) ? 0 : 1;
}

// Every channel of the first track's series, built and dropped.
void ComputeSeries(CAppDoc& doc)
{
    ProjectData& project = doc.GetProject();
    if (project.m_tracks.IsEmpty())
        return;
    MetaItem item;
    item.SetTrack(project.m_tracks.GetAt(0));
    PointSeries series;
    series.Build(item, kGeoVincenty, false, 5, 0);
    std::array<int, PointSeries::kChannelCount> channels;
    std::iota(channels.begin(), channels.end(), 0);
    series.ComputeChannels(channels);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0)
        return WriteFile(argv[2], argc > 3 ? std::atol(argv[3]) : 200000);
    const long points = argc > 1 ? std::atol(argv[1]) : 200000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    const bench::TempFolder folder("lv_bench_memory_");
    if (folder.Path().empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    // Written by a process of its own, so that making the points leaves nothing here.
    const std::filesystem::path file = folder.Path() / "project.gpx";
    const std::string path = file.string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    double seconds = 0;
    long peakKb = 0;
    if (!bench::Run({self, "--write", path, std::to_string(points)}, seconds, peakKb)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }

    // Settings in memory: the run leaves the user's settings alone.
    SetActiveProfileStore(std::make_shared<RegistryStore>());
    CAppDoc doc;
    doc.OnNewDocument();
    const double fresh = ResidentMiB();
    std::printf("file\t%ld points\t%.1f MB\n", points,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    std::printf("fresh\tresident %.1f MiB\n", fresh);
    double closed = fresh;
    for (int round = 1; round <= rounds; ++round) {
        if (!doc.OnOpenDocument(WidePath(file))) {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            return 1;
        }
        const double open = ResidentMiB();
        ComputeSeries(doc);
        const double series = ResidentMiB();
        doc.OnNewDocument();
        closed = ResidentMiB();
        std::printf("round %d\topen %.1f MiB\twith its series computed %.1f MiB\tclosed %.1f MiB (%+.1f MiB "
                    "from fresh)\n",
                    round, open, series, closed, closed - fresh);
    }
    std::printf("peak\t%.1f MiB\n", static_cast<double>(bench::PeakKilobytes()) / 1024.0);
    std::printf("aim\tclosed within %.0f MiB of fresh: %s\n", kAimMiB,
                closed - fresh <= kAimMiB ? "met" : "missed");
    return 0;
}
