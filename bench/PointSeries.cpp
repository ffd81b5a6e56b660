// Per-point series of a long track: every channel of a million points (first in a fresh
// process, then build after build in one), and the costly groups alone (the distances by
// Vincenty, the gradient's reduction and spline, the spline smoothing of heart rate, the
// elevation smoothing). The counters give the series' own memory and the process's peak
// resident size.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <memory>
#include <numeric>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "model/series/PointSeries.h"
#include "model/items/Track.h"
#include "platform/PageMemory.h"

namespace {

// About 10 m and 2 s a point over rolling hills, with a few centimetre steps (a GPS
// standing still) that make the finest grid for the smoothing.
Track& LongTrack(int points)
{
    static std::unique_ptr<Track> track;
    if (track && static_cast<int>(track->CountPoints()) == points)
        return *track;
    track = std::make_unique<Track>();
    TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    double lon = 11.39, lat = 47.26;
    for (int i = 0; i < points; ++i) {
        auto p = std::make_unique<Waypoint>();
        const double step = i % 5000 == 17 ? 1e-7 : 1.3e-4;
        lon += step * std::cos(i * 1e-4);
        lat += step * 0.6 * std::sin(i * 1e-4);
        p->m_lon = lon;
        p->m_lat = lat;
        p->m_ele = 600 + 150 * std::sin(i * 7e-4) + 3 * std::sin(i * 0.3);
        p->m_time = 1700000000 + 2 * static_cast<int64_t>(i);
        p->m_heartRate = static_cast<uint16_t>(130 + 20 * std::sin(i * 1e-3) + i % 3);
        p->m_power = static_cast<uint16_t>(200 + 50 * std::sin(i * 2e-3));
        p->m_cadence = 85;
        segment->m_points.Add(std::move(p));
    }
    return *track;
}

double SeriesMiB(const PointSeries& series)
{
    double bytes = series.GetRecordCount() * static_cast<double>(sizeof(PointSeries::Record));
    for (int c = 0; c < PointSeries::kChannelCount; ++c)
        bytes += static_cast<double>(series.GetChannel(c).size_bytes());
    return bytes / (1024 * 1024);
}

double BuildAll(const MetaItem& item)
{
    PointSeries series;
    series.Build(item, kGeoVincenty, false, 5, 0);
    std::array<int, PointSeries::kChannelCount> channels;
    std::iota(channels.begin(), channels.end(), 0);
    series.ComputeChannels(channels);
    benchmark::DoNotOptimize(series.GetMaxGradient());
    return SeriesMiB(series);
}

// The seconds BuildAll takes in a child process forked for it; -1 when none could be made.
// The child starts with the parent's points but none of its spare mappings, as a program
// that has just read a big file.
double FirstBuildInChild(const MetaItem& item)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        PageMemory::ReleaseSpares(); // the parent's, shared until written
        const auto start = bench::Clock::now();
        BuildAll(item);
        const double seconds = bench::Seconds(start);
        const bool sent = write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
        _exit(sent ? 0 : 1);
    }
    close(pipeEnds[1]);
    double seconds = -1;
    if (pid < 0 || read(pipeEnds[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    close(pipeEnds[0]);
    int status = 0;
    if (pid > 0 && (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
        seconds = -1;
    return seconds;
}

// Every channel of a million points in a fresh process, each iteration a process of its
// own: what a user opening a big file waits for, the memory of the columns faulted in
// anew. Registered first, so that the parent has built no series before it forks.
void FirstBuild(benchmark::State& state)
{
    Track& track = LongTrack(static_cast<int>(state.range(0)));
    MetaItem item;
    item.SetTrack(&track);
    for (auto _ : state) {
        const double seconds = FirstBuildInChild(item);
        if (seconds < 0) {
            state.SkipWithError("no child process");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FirstBuild)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg 1: 0 times every build, the first one (which faults in the memory of the columns)
// among them; 1 builds once before, as a view rebuilds the series of the item it shows.
void AllChannels(benchmark::State& state)
{
    Track& track = LongTrack(static_cast<int>(state.range(0)));
    MetaItem item;
    item.SetTrack(&track);
    if (state.range(1))
        BuildAll(item);
    double memory = 0;
    for (auto _ : state)
        memory = BuildAll(item);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["series_MiB"] = memory;
    state.counters["peak_RSS_MiB"] = static_cast<double>(bench::PeakKilobytes()) / 1024;
}
BENCHMARK(AllChannels)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

// One channel group at a time, the distances made beforehand (but timed for the distance
// channel itself); arg 1 is the smoothing width.
void OneChannel(benchmark::State& state)
{
    Track& track = LongTrack(1000000);
    MetaItem item;
    item.SetTrack(&track);
    const int channel = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        PointSeries series;
        series.Build(item, kGeoVincenty, false, 5, static_cast<double>(state.range(1)));
        if (channel != PointSeries::kDistance)
            series.ComputeChannel(PointSeries::kDistance);
        state.ResumeTiming();
        series.ComputeChannel(channel);
        benchmark::DoNotOptimize(series.GetValue(1000, channel));
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(OneChannel)
    ->Args({PointSeries::kDistance, 0})
    ->Args({PointSeries::kAutoSplit, 0})
    ->Args({PointSeries::kGradient, 0})
    ->Args({PointSeries::kHeartRateSmoothed, 0})
    ->Args({PointSeries::kElevation, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
