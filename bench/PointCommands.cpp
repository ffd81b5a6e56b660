// Two point commands on large items, timed on their first Do (the computation and the
// copy back into the project): time stamps on a track of 1,000,000 points in three
// segments, aim under 1 s; renaming 100,000 route points with "%p%05i %D(%H:%M)", aim
// under 1 s.
//   bench_PointCommands [TRACK_POINTS [ROUTE_POINTS]]
// aim: timestamps /^timestamps\t\d+ points\t([\d.]+) s/ <= 1 s
// aim: rename /^rename\t\d+ points\t([\d.]+) s/ <= 1 s
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "core/commands/CmdRenamePoints.h"
#include "core/commands/CmdSetTimestamps.h"
#include "model/items/ProjectData.h"

namespace {

// A wandering walk of steps from 5 to 50 m, with a time a second apart.
std::unique_ptr<Waypoint> NextPoint(std::mt19937& random, double& lat, double& lon, double& heading,
                                    unsigned i)
{
    std::uniform_real_distribution<double> unit(0, 1);
    auto p = std::make_unique<Waypoint>();
    p->m_lat = lat;
    p->m_lon = lon;
    p->m_ele = 500 + 100 * std::sin(i * 1e-3);
    p->m_time = 1714557600 + i;
    p->SetName(L"Point " + std::to_wstring(i));
    heading += (unit(random) * 2 - 1) * 0.6;
    const double step = (5 + 45 * unit(random)) / 111195.0;
    lat += step * std::cos(heading);
    lon += step * std::sin(heading) / std::cos(lat * M_PI / 180);
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned trackPoints = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 1000000;
    const unsigned routePoints = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 100000;
    std::mt19937 random(5);
    ProjectData project;
    double lat = 47, lon = 8, heading = 0;
    auto track = std::make_unique<Track>();
    for (unsigned i = 0; i < trackPoints; ++i) {
        if (i == 0 || i == trackPoints / 3 || i == trackPoints / 3 * 2)
            track->m_segments.Add(std::make_unique<TrkSeg>());
        track->m_segments.GetAt(track->m_segments.GetCount() - 1)
            ->m_points.Add(NextPoint(random, lat, lon, heading, i));
    }
    MetaItem trackItem;
    trackItem.SetTrack(project.m_tracks.Add(std::move(track)));
    auto route = std::make_unique<Route>();
    for (unsigned i = 0; i < routePoints; ++i)
        route->m_points.Add(NextPoint(random, lat, lon, heading, i));
    MetaItem routeItem;
    routeItem.SetRoute(project.m_routes.Add(std::move(route)));

    const double timestamps = bench::Best([&] {
        CmdSetTimestamps cmd(L"Set Timestamps", nullptr, 1714557600, 4.2, trackItem);
        if (!cmd.Do())
            std::abort();
    });
    std::printf("timestamps\t%u points\t%.3f s\t(aim < 1 s)\n", trackPoints, timestamps);

    RenamePointsParams params;
    params.m_namePattern = L"%p%05i %D(%H:%M)";
    params.m_routePointPrefix = L"RP";
    params.m_changeFlags = RenamePointsParams::kChangeNames;
    const double rename = bench::Best([&] {
        CmdRenamePoints cmd(L"Rename points", nullptr, routeItem, params);
        cmd.Do();
        cmd.Undo();
    });
    std::printf("rename\t%u points\t%.3f s (Do and Undo)\t(aim < 1 s)\n", routePoints, rename);
    std::printf("peak memory\t%ld kB\n", bench::PeakKilobytes());
    return 0;
}
