// The count form of the simplification on a 100,000-point track (three segments) reduced
// to 500 points, timed beside gpsbabel's simplify filter on the same file in the same run.
// Both remove the lowest cross-track cost first and re-cost the two neighbours; the times
// cover the computation and the exchange of the points, not the reading of the file.
//   bench_Simplify [POINTS [KEEP]]
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "core/commands/CmdSimplify.h"
#include "model/items/ProjectData.h"

namespace {

// std::to_chars ignores the locale, so the decimal separator is a point as GPX needs. It writes no
// terminating null, so the string is built from the range up to result.ptr. A longitude such as
// -179.123456789 takes 14 of the 40 characters.
std::string Degrees(double value)
{
    char text[40];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 9);
    return std::string(text, result.ptr);
}

// A wandering walk of steps from 5 to 50 m, as a recorded track would be.
void MakeTrack(ProjectData& project, unsigned points)
{
    // The fixed seed gives the same walk for the same point count, so runs can be compared.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    auto track = std::make_unique<Track>();
    double lat = 47, lon = 8, heading = 0;
    for (unsigned i = 0; i < points; ++i) {
        // With 100,000 points, segments start at 0, 33333 and 66666. Below 3 points the thirds
        // fall on index 0 and one segment is made.
        if (i == 0 || i == points / 3 || i == points / 3 * 2)
            track->m_segments.Add(std::make_unique<TrkSeg>());
        auto p = std::make_unique<Waypoint>();
        double value = 0;
        // Each coordinate goes through its nine-decimal text and back, so the points in memory
        // hold the values that WriteGpx prints and gpsbabel reads. The walk itself goes on from
        // the unrounded lat and lon.
        const std::string latText = Degrees(lat), lonText = Degrees(lon);
        std::from_chars(latText.data(), latText.data() + latText.size(), value);
        p->m_lat = value;
        std::from_chars(lonText.data(), lonText.data() + lonText.size(), value);
        p->m_lon = value;
        p->m_ele = 500 + 100 * std::sin(i * 1e-3);
        track->m_segments.GetAt(track->m_segments.GetCount() - 1)->m_points.Add(std::move(p));
        heading += (unit(random) * 2 - 1) * 0.6;
        // Metres become degrees of latitude: 50 m / 111195 is about 0.00045 degrees.
        const double step = (5 + 45 * unit(random)) / 111195.0;
        lat += step * std::cos(heading);
        // A degree of longitude shrinks with the cosine of the latitude, so the division keeps the
        // step's length on the ground.
        lon += step * std::sin(heading) / std::cos(lat * M_PI / 180);
    }
    project.m_tracks.Add(std::move(track));
}

// Writes the first track only, which must exist, and only its positions: elevations stay out of
// the file.
bool WriteGpx(const ProjectData& project, const std::string& path)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk>\n";
    const Track& track = *project.m_tracks.GetAt(0);
    for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
        out << "<trkseg>\n";
        const SmartArray<Waypoint>& points = track.m_segments.GetAt(s)->m_points;
        for (unsigned i = 0; i < points.GetCount(); ++i)
            out << "<trkpt lat=\"" << Degrees(points.GetAt(i)->m_lat) << "\" lon=\""
                << Degrees(points.GetAt(i)->m_lon) << "\"/>\n";
        out << "</trkseg>\n";
    }
    out << "</trk>\n</gpx>\n";
    // A failed open leaves the stream in a failed state that the later writes don't clear, so it
    // is reported here.
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned points = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 100000;
    const unsigned keep = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 500;
    ProjectData original;
    MakeTrack(original, points);

    double best = 1e9;
    unsigned kept = 0;
    for (int run = 0; run < 3; ++run) {
        // The command works on a copy, made before the clock starts; the full track in original is
        // needed again by the next run and by WriteGpx.
        ProjectData project = original;
        MetaItem item;
        item.SetTrack(project.m_tracks.GetAt(0));
        CmdSimplify cmd(L"Simplify", nullptr, item, keep);
        const auto start = bench::Clock::now();
        if (!cmd.Do()) {
            std::fprintf(stderr, "simplify failed\n");
            return 1;
        }
        best = std::min(best, bench::Seconds(start));
        kept = item.CountPoints();
    }
    std::printf("ours\t%u points to %u\t%.3f s (best of 3)\n", points, kept, best);

    bench::TempFolder folder("lv_simplify_");
    const std::string gpx = (folder.Path() / "track.gpx").string();
    if (folder.Path().empty() || !WriteGpx(original, gpx)) {
        std::fprintf(stderr, "cannot write the track\n");
        return 1;
    }
    double readOnly = 0, withFilter = 0;
    long peak = 0;
    const std::string out = (folder.Path() / "out.csv").string();
    // The two runs differ only in the filter, so subtracting the first time from the second takes
    // out program start and parsing. If either fails, the benchmark still returns 0, as its own
    // figure is already printed.
    if (!bench::Run({"gpsbabel", "-t", "-i", "gpx", "-f", gpx, "-o", "unicsv,utc=0", "-F", out}, readOnly,
                    peak) ||
        !bench::Run({"gpsbabel", "-t", "-i", "gpx", "-f", gpx, "-x", "simplify,count=" + std::to_string(keep),
                     "-o", "unicsv,utc=0", "-F", out},
                    withFilter, peak)) {
        std::printf("gpsbabel\tnot installed or failed\n");
        return 0;
    }
    std::printf(
        "gpsbabel\t%u points to %u\t%.3f s (the run with the filter %.3f s less the run without %.3f s)\n",
        points, keep, withFilter - readOnly, withFilter, readOnly);
    // For example, 0.30 s for the filter against a best of 0.05 s prints 6.0; a value under 1
    // means gpsbabel was quicker.
    std::printf("ratio\tours %.1f x faster\n", (withFilter - readOnly) / best);
    return 0;
}
