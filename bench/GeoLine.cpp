// Distances by the three methods, and the statistics of a long track.
#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "model/items/AscentAccumulator.h"
#include "model/geo/GeoLine.h"
#include "model/items/Track.h"

namespace {

// Builds one segment whose points lie 2 s and about 7.5 m of easting apart, close to 3.8 m/s. The
// elevation sine repeats every 2,094 points or so, so 10,000 points climb and descend nearly five
// times.
Track MakeTrack(int points)
{
    Track track;
    TrkSeg* segment = track.m_segments.Add(std::make_unique<TrkSeg>());
    for (int i = 0; i < points; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lon = 11.39 + i * 1e-4;
        p->m_lat = 47.26 + 1e-3 * std::sin(i * 0.01);
        p->m_ele = 600 + 50 * std::sin(i * 0.003);
        p->m_time = 1700000000 + i * 2;
        p->m_heartRate = static_cast<uint16_t>(120 + i % 20);
        segment->m_points.Add(std::move(p));
    }
    return track;
}

void SolveInverse(benchmark::State& state)
{
    const int method = static_cast<int>(state.range(0));
    double lon = 0;
    for (auto _ : state) {
        GeoLine line;
        line.SolveInverse(lon, 47.26, lon + 0.01, 47.27, method);
        benchmark::DoNotOptimize(line.m_distance);
        // Shifting the start keeps each pass from solving the same line again; the longitude
        // difference stays at 0.01 degrees, so the work remains comparable.
        lon += 1e-6;
    }
}
BENCHMARK(SolveInverse)->Arg(kGeoVincenty)->Arg(kGeoGreatCircle)->Arg(kGeoRhumbLine);

void DistanceOnly(benchmark::State& state)
{
    // The method is chosen once, before timing begins, so the loop measures just the call through
    // the pointer.
    const GeoDistanceFn distance = GeoDistanceFunction(static_cast<int>(state.range(0)));
    double lon = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(distance(lon, 47.26, lon + 0.01, 47.27));
        lon += 1e-6;
    }
}
BENCHMARK(DistanceOnly)->Arg(kGeoVincenty)->Arg(kGeoGreatCircle)->Arg(kGeoRhumbLine);

void TrackStatisticsOf(benchmark::State& state)
{
    const Track track = MakeTrack(static_cast<int>(state.range(0)));
    const GeoDistanceFn distance = GeoDistanceFunction(kGeoVincenty);
    for (auto _ : state) {
        TrackStatistics s;
        track.ComputeStatistics(s, 1 / 3.6, distance);
        // A new accumulator each pass, so no ascent carries over from the previous one.
        AscentAccumulator ascent(5);
        track.FeedElevationsByParts(ascent);
        benchmark::DoNotOptimize(s.m_movingTime);
        benchmark::DoNotOptimize(ascent.GetAscent());
    }
    // Turns the result into points per second: 50 passes over 10,000 points count as 500,000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TrackStatisticsOf)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
