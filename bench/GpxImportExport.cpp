// Import and export of a generated GPX track of 200,000 points (elevation, time, heart
// rate and cadence, as a device records them; with "plain", elevation and time only),
// beside gpsbabel reading and writing the same file.
//   bench_GpxImportExport [points [runs [plain]]]
//   bench_GpxImportExport --write FILE [points]      (only writes the file, for profiling)
//   bench_GpxImportExport --import FILE [times]      (only imports it, for profiling)
// Each run, by turns: our import and export in a process of their own (the import's peak
// memory is the process's before it exports), gpsbabel reading only, and gpsbabel reading
// and writing. Reported are medians over the runs, and the medians of the ratios of each
// run, against the file's size.
// aim: convert-vs-gpsbabel /whole processes ([\d.]+) x/ >= 10 x
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "formats/FilterGPX.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlIndent.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Seconds;
using bench::StatusKilobytes;

// Builds a project with a single track, split into segments of 10,000 points: the default 200,000
// points give 20 segments. The values depend on the index alone, so the same arguments give the
// same points in each run. With `points` at 0 the track has no segment at all.
ProjectData MakeProject(long points, bool plain)
{
    ProjectData project;
    project.m_name = L"Benchmark";
    auto track = std::make_unique<Track>();
    track->m_name = L"Ride";
    TrkSeg* segment = nullptr;
    for (long i = 0; i < points; ++i) {
        // True at i = 0 as well, so `segment` is set before the first point is added through it.
        if (i % 10000 == 0)
            segment = track->m_segments.Add(std::make_unique<TrkSeg>());
        auto p = std::make_unique<Waypoint>();
        p->m_lat = 47.0 + static_cast<double>(i) * 1e-6;
        p->m_lon = 8.0 + static_cast<double>(i) * 2e-6;
        // Climbs by 0.5 from 400.0 to 749.5 over 700 points, then drops back to 400.0.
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

// The child process: imports the file, then exports what it read to `copy`. Prints the
// seconds of each, the resident memory before the import, the peak after it, and the
// points read.
int ImportExportChild(const char* path, const char* copy)
{
    // Read before the filter and the project exist, so the parent can subtract what the process
    // already held from the import's peak.
    const long baseKb = StatusKilobytes("VmRSS:");
    FilterGPX filter;
    ProjectData project;
    auto start = Clock::now();
    if (!filter.Import(Utf8ToWide(path), project)) {
        std::fprintf(stderr, "import failed: %d\n", filter.GetLastError());
        return 1;
    }
    const double importSeconds = Seconds(start);
    // The kernel's high-water mark doesn't fall when memory is freed, so it has to be read before
    // the export starts; later it would include the export's memory too.
    const long importPeakKb = StatusKilobytes("VmHWM:");
    start = Clock::now();
    if (!filter.Export(Utf8ToWide(copy), project)) {
        std::fprintf(stderr, "export failed: %d\n", filter.GetLastError());
        return 1;
    }
    const double exportSeconds = Seconds(start);
    // The parent reads these five fields back with fscanf in this order, so a change here needs
    // the same change there. The count covers the first track, which is the one MakeProject makes,
    // and is 0 if nothing was read.
    std::printf("%.4f %.4f %ld %ld %u\n", importSeconds, exportSeconds, baseKb, importPeakKb,
                project.m_tracks.IsEmpty() ? 0u : project.m_tracks.GetAt(0)->CountPoints());
    return 0;
}

// One figure per run, in run order. The method has to name bench::Median in full, because inside
// the struct the plain name finds the method itself.
struct Series {
    std::vector<double> values;
    double Median() const { return bench::Median(values); }
};

} // namespace

int main(int argc, char** argv)
{
    // Tested before the other modes: the benchmark starts this same program again with these
    // arguments to get a fresh process for each measurement.
    if (argc == 4 && std::strcmp(argv[1], "--import-export-child") == 0)
        return ImportExportChild(argv[2], argv[3]);
    if (argc >= 3 && std::strcmp(argv[1], "--import") == 0) {
        const int times = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
        for (int i = 0; i < times; ++i) {
            // Filter and project are new each time, so the imports don't pile up in one project.
            // The time is printed before they are destroyed, which leaves their teardown out of
            // the figure.
            FilterGPX filter;
            ProjectData project;
            const auto start = Clock::now();
            if (!filter.Import(Utf8ToWide(argv[2]), project))
                return 1;
            std::printf("import %.4f s\n", Seconds(start));
        }
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
        const ProjectData project = MakeProject(argc > 3 ? std::atol(argv[3]) : 200000, false);
        FilterGPX filter;
        return filter.Export(Utf8ToWide(argv[2]), project) ? 0 : 1;
    }
    const long points = argc > 1 ? std::atol(argv[1]) : 200000;
    // At least one run, also when the argument isn't a number and atoi gives 0, so that the
    // medians have a value to work on.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bool plain = argc > 3 && std::strcmp(argv[3], "plain") == 0;

    const bench::TempFolder tempFolder("lv_bench_gpx_");
    if (tempFolder.Path().empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::filesystem::path& folder = tempFolder.Path();
    const std::string path = (folder / "bench.gpx").string();
    const std::string ourCopy = (folder / "ours.gpx").string();
    const std::string babelCopy = (folder / "gpsbabel.gpx").string();
    const std::string childOutput = (folder / "child.txt").string();

    // The text alone, in this process: best of three.
    double writeSeconds = 0;
    {
        const ProjectData project = MakeProject(points, plain);
        // Writes to a string in memory, with no file involved. The string starts empty in each
        // repetition, so the cost of growing it is part of the time. The result is used again
        // below for the ratio that leaves the disk out.
        writeSeconds = bench::Best([&] {
            std::string text;
            XmlIndent indent(0, 2);
            FilterGPX::Write(text, indent, project);
        });
        FilterGPX filter;
        // This file is the common input: both our child process and gpsbabel read it in every run.
        if (!filter.Export(Utf8ToWide(path), project)) {
            std::fprintf(stderr, "export failed: %d\n", filter.GetLastError());
            return 1;
        }
        const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
        std::printf("file\t%ld points%s\t%.1f MB\n", points, plain ? " (elevation and time only)" : "", mb);
        std::printf("ours\tthe text alone %.3f s (%.0f MB/s), best of 3\n", writeSeconds, mb / writeSeconds);
    }
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    // Two units on purpose: `mb` counts millions of bytes for the MB/s figures, while this one
    // counts 1,048,576 bytes, matching the memory peaks, which are kilobytes divided by 1024. A
    // file of 50,000,000 bytes is 50.0 in the first and 47.7 here.
    const double fileMb = static_cast<double>(std::filesystem::file_size(path)) / 1048576.0;
    // The shell exits with 0 only if it finds the command. Without gpsbabel our own figures are
    // still measured and printed, and the comparison is left out.
    const bool babel = std::system("command -v gpsbabel >/dev/null 2>&1") == 0;
    if (!babel)
        std::printf("gpsbabel\tnot installed\n");

    // Resolves the running program's own path through /proc, so starting the child doesn't depend
    // on argv[0] or the current folder.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    Series ourImport, ourExport, ourWall, ourImportPeak, ourPeak;
    Series babelRead, babelReadWrite, babelReadPeak, babelPeak;
    Series importRatio, readWriteRatio, processRatio, textRatio;
    for (int run = 0; run < runs; ++run) {
        double wall = 0;
        long peakKb = 0;
        if (!bench::RunAlone({self, "--import-export-child", path, ourCopy}, wall, peakKb,
                             childOutput.c_str())) {
            std::fprintf(stderr, "import child failed\n");
            return 1;
        }
        double importSeconds = 0, exportSeconds = 0;
        long baseKb = 0, importPeakKb = 0;
        unsigned read = 0;
        std::FILE* f = std::fopen(childOutput.c_str(), "r");
        const bool figures = f && std::fscanf(f, "%lf %lf %ld %ld %u", &importSeconds, &exportSeconds,
                                              &baseKb, &importPeakKb, &read) == 5;
        if (f)
            std::fclose(f);
        // A child that exits normally but has read a different number of points also ends the
        // benchmark, since its times would belong to another amount of work.
        if (!figures || read != static_cast<unsigned>(points)) {
            std::fprintf(stderr, "import child gave no figures\n");
            return 1;
        }
        ourImport.values.push_back(importSeconds);
        ourExport.values.push_back(exportSeconds);
        ourWall.values.push_back(wall);
        // What the import added: a base of 8,192 kB and a peak of 112,640 kB give 102.0 MB. The
        // process peak on the next line has no base subtracted and covers the export too.
        ourImportPeak.values.push_back(static_cast<double>(importPeakKb - baseKb) / 1024.0);
        ourPeak.values.push_back(static_cast<double>(peakKb) / 1024.0);
        // Leaves the gpsbabel and ratio series empty, so nothing below may take their medians
        // unless `babel` is true.
        if (!babel)
            continue;

        // gpsbabel reading only (everything dropped before the output), then reading and
        // writing: it cannot write without reading.
        double readSeconds = 0, readWriteSeconds = 0;
        long readKb = 0, readWriteKb = 0;
        if (!bench::RunAlone({"gpsbabel", "-i", "gpx", "-f", path, "-x", "nuketypes,waypoints,routes,tracks",
                              "-o", "gpx", "-F", "/dev/null"},
                             readSeconds, readKb) ||
            !bench::RunAlone({"gpsbabel", "-i", "gpx", "-f", path, "-o", "gpx", "-F", babelCopy},
                             readWriteSeconds, readWriteKb)) {
            std::printf("gpsbabel\tfailed\n");
            return 1;
        }
        babelRead.values.push_back(readSeconds);
        babelReadWrite.values.push_back(readWriteSeconds);
        babelReadPeak.values.push_back(static_cast<double>(readKb) / 1024.0);
        babelPeak.values.push_back(static_cast<double>(readWriteKb) / 1024.0);
        // Above 1 means we are faster. Each ratio pairs times from the same run, so a slow spell
        // of the machine tends to affect both sides. With gpsbabel at 3.0 s, import and export at
        // 0.1 s each and a wall time of 0.25 s, the read-and-write ratio is 15 and the process
        // ratio 12.
        importRatio.values.push_back(readSeconds / importSeconds);
        readWriteRatio.values.push_back(readWriteSeconds / (importSeconds + exportSeconds));
        // The like-for-like comparison, as both times span a whole process, start-up included; the
        // ratios above set gpsbabel's process against our calls alone.
        processRatio.values.push_back(readWriteSeconds / wall);
        // `writeSeconds` is the one best time from before the runs, so only the other two terms
        // vary from run to run.
        textRatio.values.push_back(readWriteSeconds / (importSeconds + writeSeconds));
    }

    std::printf("runs\t%d, by turns; medians\n", runs);
    std::printf("ours\timport %.3f s (%.0f MB/s)\texport %.3f s (with the file's flush to disk and rename)\n",
                ourImport.Median(), mb / ourImport.Median(), ourExport.Median());
    std::printf(
        "ours\timport's peak memory %.1f MB = %.2f x file\tprocess %.3f s, peak %.1f MB = %.2f x file\n",
        ourImportPeak.Median(), ourImportPeak.Median() / fileMb, ourWall.Median(), ourPeak.Median(),
        ourPeak.Median() / fileMb);
    // Has to come before the lines below, which take medians of series that are empty without
    // gpsbabel.
    if (!babel)
        return 0;
    std::printf(
        "gpsbabel\tread %.3f s, peak %.1f MB = %.2f x file\tread and write %.3f s, peak %.1f MB = %.2f x "
        "file\n",
        babelRead.Median(), babelReadPeak.Median(), babelReadPeak.Median() / fileMb, babelReadWrite.Median(),
        babelPeak.Median(), babelPeak.Median() / fileMb);
    // The aim at the top of the file finds its figure by the words "whole processes", the number
    // and " x", so rewording this text means changing that pattern as well.
    std::printf(
        "ratio\timport %.1f x faster than gpsbabel's read\tread and write %.1f x faster (whole processes "
        "%.1f x; the import and the text alone, without the flush to disk that gpsbabel does not do, %.1f "
        "x)\n",
        importRatio.Median(), readWriteRatio.Median(), processRatio.Median(), textRatio.Median());
    return 0;
}
