// The time planner on a large track: 100,000 points in two segments with 5,000 waypoints
// scattered along it, periodic rests and rests at points of interest on; aim under 1 s.
//   bench_TimePlanner [POINTS [WAYPOINTS]]
// aim: plan /^plan .*: ([\d.]+) s/ <= 1 s
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "core/TimePlanner.h"
#include "model/items/ProjectData.h"

// Builds a reproducible random-walk track and waypoints scattered around it, then times
// TimePlannerSettings::Plan over them. The optional arguments set the two counts. One printed line
// gives the time and how far the last planned time lies after the start. The exit code tells only
// whether planning succeeded; a missed aim does not change it.
int main(int argc, char** argv)
{
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 100000;
    const unsigned waypointCount = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 5000;
    std::mt19937 random(156);
    std::uniform_real_distribution<double> unit(0, 1);
    ProjectData project;
    auto track = std::make_unique<Track>();
    double lat = 47, lon = 8, heading = 0;
    std::vector<std::pair<double, double>> positions;
    for (unsigned i = 0; i < count; ++i) {
        // With 100000 points, segments begin at indices 0 and 50000; the one at 0 must exist
        // before GetAt below takes the last segment.
        if (i == 0 || i == count / 2)
            track->m_segments.Add(std::make_unique<TrkSeg>());
        auto p = std::make_unique<Waypoint>();
        p->m_lat = lat;
        p->m_lon = lon;
        positions.emplace_back(lat, lon);
        track->m_segments.GetAt(track->m_segments.GetCount() - 1)->m_points.Add(std::move(p));
        heading += (unit(random) * 2 - 1) * 0.6;
        // A step of 5 to 50 m in degrees of latitude: a draw of 0.5 gives 27.5 / 111195, about
        // 0.00025.
        const double step = (5 + 45 * unit(random)) / 111195.0;
        lat += step * std::cos(heading);
        // Meridians converge, so the eastward part is divided by the cosine of the latitude.
        lon += step * std::sin(heading) / std::cos(lat * M_PI / 180);
    }
    // Waypoints near the track, up to some 300 m off it.
    for (unsigned i = 0; i < waypointCount; ++i) {
        const auto& [plat, plon] = positions[static_cast<size_t>(unit(random) * (positions.size() - 1))];
        auto w = std::make_unique<Waypoint>();
        w->m_lat = plat + (unit(random) - 0.5) * 0.005;
        w->m_lon = plon + (unit(random) - 0.5) * 0.007;
        project.m_waypoints.m_points.Add(std::move(w));
    }
    // The unique_ptr is empty after the move, so the item takes the pointer that Add returns.
    Track* added = project.m_tracks.Add(std::move(track));
    MetaItem item;
    item.SetTrack(added);

    TimePlannerSettings settings;
    settings.m_StartTime = 1714557600;
    settings.m_AverageSpeed = 5;
    settings.m_ExtraTimeEnabled = true;
    settings.m_ExtraTime = 600;
    settings.m_ExtraTimeDistance = 20000;
    settings.m_ExtraTimePoiEnabled = true;
    settings.m_ExtraTimePoi = 300;
    settings.m_ExtraTimePoiProximity = 100;
    settings.m_ExtraTimePoiMinperiod = 1800;

    std::vector<int64_t> times;
    bool ok = true;
    // Plan stands left of && so that it runs even after a failure, and one failure keeps ok false.
    const double seconds =
        bench::Best([&] { ok = settings.Plan(item, project.m_waypoints, {}, times) && ok; });
    std::printf("plan %u points, %u waypoints: %.3f s (aim < 1 s)%s, last +%lld s\n", count, waypointCount,
                seconds, ok ? "" : " FAILED",
                ok ? static_cast<long long>(times.back() - settings.m_StartTime) : 0LL);
    return ok ? 0 : 1;
}
