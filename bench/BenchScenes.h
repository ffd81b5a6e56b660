// Scenes the map and drawing benchmarks share: the full-HD view, long tracks wandering
// over an area as a recording does, waypoints in a grid, the view's extent, and the
// offscreen Qt their programs draw with.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/services/IMapServer.h"
#include "model/items/Track.h"
#include "model/items/Waypoint.h"
#include "platform/gui/Gdi.h"

namespace bench {

constexpr int kFullHdWidth = 1920;
constexpr int kFullHdHeight = 1080;

// The geographic box a server shows in its client rectangle.
struct GeoBox {
    double lonMin = 0, lonMax = 0, latMin = 0, latMax = 0;
    double CentreLon() const { return (lonMin + lonMax) / 2; }
    double CentreLat() const { return (latMin + latMax) / 2; }
};

inline bool ViewBox(IMapServer& server, GeoBox& box)
{
    const CRect client = *server.GetClientRect();
    double lon[2], lat[2];
    if (!server.ClientToGeo(client.left, client.top, &lon[0], &lat[0], 1) ||
        !server.ClientToGeo(client.right, client.bottom, &lon[1], &lat[1], 1))
        return false;
    box = {std::min(lon[0], lon[1]), std::max(lon[0], lon[1]), std::min(lat[0], lat[1]),
           std::max(lat[0], lat[1])};
    return true;
}

// A one-segment track of `count` points around (lon, lat), reaching up to `reachLon` and
// `reachLat` degrees away in slow loops, with a wiggle of 0.01 degrees as a receiver's
// noise makes; `phase` sets tracks of one scene apart.
inline std::unique_ptr<Track> WanderingTrack(int count, double lon, double lat, double reachLon,
                                             double reachLat, double phase)
{
    auto track = std::make_unique<Track>();
    auto segment = std::make_unique<TrkSeg>();
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lon = lon + reachLon * std::sin(i * 1e-4 + phase) + 0.01 * std::sin(i * 0.07);
        p->m_lat = lat + reachLat * std::cos(i * 1.3e-4 + phase) + 0.01 * std::cos(i * 0.05);
        segment->m_points.Add(std::move(p));
    }
    track->m_segments.Add(std::move(segment));
    return track;
}

// Waypoint `index` of `columns` x `rows` named ones spread evenly over `box`, a margin of
// half a cell left around them.
inline std::unique_ptr<Waypoint> GridWaypoint(int index, int columns, int rows, const GeoBox& box)
{
    auto p = std::make_unique<Waypoint>();
    p->m_lon = box.lonMin + (box.lonMax - box.lonMin) * ((index % columns) + 0.5) / columns;
    p->m_lat = box.latMin + (box.latMax - box.latMin) * ((index / columns % rows) + 0.5) / rows;
    p->SetName(L"Point " + std::to_wstring(index));
    return p;
}

// A random walk of device points within width x height, steps of up to 6 pixels each way,
// as a long track drawn on the map.
inline std::vector<CPoint> RandomWalk(int count, int width, int height)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> step(-6, 6);
    std::vector<CPoint> points(static_cast<size_t>(count));
    CPoint p(width / 2, height / 2);
    for (auto& point : points) {
        p.x = std::clamp(p.x + step(random), 0, width - 1);
        p.y = std::clamp(p.y + step(random), 0, height - 1);
        point = p;
    }
    return points;
}

// The main of a Google Benchmark program that draws: fonts and bitmaps need Qt's GUI,
// without a display. `App` is QGuiApplication, or QApplication for printing.
template <typename App> int RunWithOffscreenQt(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
