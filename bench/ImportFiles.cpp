// Importing a folder of many GPX files as one step, as a dropped folder is: 1,000 files of
// 1,000 track points each by default.
//   bench_ImportFiles [files [points [runs]]]
// Reported, as medians over the runs: the whole import (walk, probes, reads, the one
// undoable step), and apart from it the time the filter list's probes take over the same
// files and the time the GPX reader alone takes. Aim: the whole import under 10 s.
// aim: import /GPX files of \d+ points: ([\d.]+) s/ <= 10 s
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/CAppDoc.h"
#include "formats/FilterGPX.h"
#include "formats/FilterList.h"
#include "model/items/ProjectData.h"
#include "platform/NativePath.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Seconds;

ProjectData MakeProject(long file, long points)
{
    ProjectData project;
    auto track = std::make_unique<Track>();
    track->m_name = L"Ride " + std::to_wstring(file);
    TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    for (long i = 0; i < points; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lat = 47.0 + static_cast<double>(file) * 1e-3 + static_cast<double>(i) * 1e-6;
        p->m_lon = 8.0 + static_cast<double>(i) * 2e-6;
        p->m_ele = 400.0 + static_cast<double>(i % 700) * 0.5;
        p->m_time = 1714550400 + file * 10000 + i;
        segment->m_points.Add(std::move(p));
    }
    project.m_tracks.Add(std::move(track));
    return project;
}

} // namespace

int main(int argc, char** argv)
{
    const long files = argc > 1 ? std::atol(argv[1]) : 1000;
    const long points = argc > 2 ? std::atol(argv[2]) : 1000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    if (files <= 0 || points <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: bench_ImportFiles [files [points [runs]]]\n");
        return 2;
    }
    bench::TempFolder folder("lv_bench_import_");
    if (folder.Path().empty())
        return 1;
    FilterGPX writer;
    std::vector<std::wstring> paths;
    for (long f = 0; f < files; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "track%05ld.gpx", f);
        paths.push_back(WidePath(folder.Path() / name));
        if (!writer.Export(paths.back(), MakeProject(f, points))) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }

    std::vector<double> whole, probing, reading;
    for (int run = 0; run < runs; ++run) {
        {
            CAppDoc doc;
            const auto start = Clock::now();
            doc.ImportFiles({WidePath(folder.Path())}, true);
            whole.push_back(Seconds(start));
            if (doc.GetProject().m_tracks.GetCount() != static_cast<unsigned>(files)) {
                std::fprintf(stderr, "imported %u of %ld files\n", doc.GetProject().m_tracks.GetCount(),
                             files);
                return 1;
            }
        }
        const FilterList filters = CreateFilterList(nullptr);
        auto start = Clock::now();
        for (const std::wstring& path : paths) {
            if (!FindImportFilter(filters, path))
                return 1;
        }
        probing.push_back(Seconds(start));
        start = Clock::now();
        for (const std::wstring& path : paths) {
            FilterGPX reader;
            ProjectData project;
            if (!reader.Import(path, project))
                return 1;
        }
        reading.push_back(Seconds(start));
    }
    std::printf("import-files of %ld GPX files of %ld points: %.3f s (median of %d)\n", files, points,
                Median(whole), runs);
    std::printf("  probing alone: %.3f s (%.1f %%), reading alone: %.3f s\n", Median(probing),
                100.0 * Median(probing) / Median(whole), Median(reading));
    return 0;
}
