// Deleting every second point of a segment of a million points, and undoing it: both are
// one pass over the point array (an erase per index, or an insert per point on undo,
// would be quadratic: hours). Aim: under 0.5 s each in a release build.
// aim: DeleteEverySecondPoint/undo:0 cpu <= 500 ms
// aim: DeleteEverySecondPoint/undo:1 cpu <= 500 ms
#include <memory>

#include <benchmark/benchmark.h>

#include "core/commands/CmdDeleteItems.h"
#include "model/items/Track.h"

namespace {

constexpr int kPoints = 1000000;

void DeleteEverySecondPoint(benchmark::State& state)
{
    const bool undo = state.range(0) != 0;
    Track track;
    TrkSeg* segment = track.m_segments.Add(std::make_unique<TrkSeg>());
    for (int i = 0; i < kPoints; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lat = 47.26 + i * 1e-6;
        p->m_lon = 11.39;
        segment->m_points.Add(std::move(p));
    }
    MetaItem container;
    container.SetTrackSegment(segment, &track);
    IndexSet every2nd;
    for (int i = 0; i < kPoints; i += 2)
        every2nd.Insert(i);
    for (auto _ : state) {
        CmdDeleteItems cmd(L"Delete Trackpoints", nullptr, container, every2nd);
        if (undo) {
            state.PauseTiming();
            cmd.Do();
            state.ResumeTiming();
            cmd.Undo();
        } else {
            cmd.Do();
            state.PauseTiming();
            cmd.Undo();
            state.ResumeTiming();
        }
    }
    if (segment->m_points.GetCount() != kPoints)
        state.SkipWithError("the points did not all come back");
    state.SetItemsProcessed(state.iterations() * kPoints / 2);
}
BENCHMARK(DeleteEverySecondPoint)->ArgName("undo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
