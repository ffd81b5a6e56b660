// The gradient's profile reduction on a saw-tooth of 200,000 points (every point a tooth
// above the tolerance, the shape that made the farthest-point split quadratic: 14 s),
// beside a rolling profile of the same length, both through the reduction alone and
// through the gradient channel of a track.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/items/Track.h"
#include "model/series/PointSeries.h"
#include "model/series/SeriesSmoothing.h"

namespace {

constexpr int kPoints = 200000;

// 10 m steps; teeth of 20 m against a tolerance of 4 m, or hills with a little noise.
double Elevation(int i, bool sawTooth)
{
    return sawTooth ? 600 + 20 * (i % 2) : 600 + 150 * std::sin(i * 7e-4) + 3 * std::sin(i * 0.3);
}

void Reduction(benchmark::State& state)
{
    const bool sawTooth = state.range(0) != 0;
    std::vector<double> x(kPoints), y(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        x[i] = 10.0 * i;
        y[i] = Elevation(i, sawTooth);
    }
    size_t kept = 0;
    for (auto _ : state)
        kept = ReducePolyline(x.data(), y.data(), x.size(), -1e300, 4).size();
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(Reduction)->ArgName("sawtooth")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void GradientChannel(benchmark::State& state)
{
    const bool sawTooth = state.range(0) != 0;
    Track track;
    TrkSeg* segment = track.m_segments.Add(std::make_unique<TrkSeg>());
    for (int i = 0; i < kPoints; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lon = 11.39 + i * 1.3e-4;
        p->m_lat = 47.26;
        p->m_ele = Elevation(i, sawTooth);
        segment->m_points.Add(std::move(p));
    }
    MetaItem item;
    item.SetTrack(&track);
    for (auto _ : state) {
        state.PauseTiming();
        PointSeries series;
        series.Build(item, kGeoVincenty, false, 5, 0);
        series.ComputeChannel(PointSeries::kElevation);
        state.ResumeTiming();
        series.ComputeChannel(PointSeries::kGradient);
        benchmark::DoNotOptimize(series.GetMaxGradient());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(GradientChannel)->ArgName("sawtooth")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
