// Milestones as the dialog makes them: every 10 m along a track of 5,000 km in 1 M points,
// names from the label pattern included (aim: under 1 s). The minimum of the repeats is
// the figure to read; the CPU column is the thread's time.
// aim: MilestonesEvery10m/iterations:1/repeats:3/real_time cpu <= 1 s
#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

#include "model/geo/GeoLine.h"
#include "model/items/MetaItem.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"
#include "views/dialogs/MilestonesForm.h"

namespace {

class SilentHost : public IFormHost {
public:
    BoxAnswer MessageBox(std::wstring_view, std::wstring_view, BoxIcon, BoxButtons) override
    {
        return BoxAnswer::Ok;
    }
};

// 1 M points 5 m apart along the equator, in one segment.
Track MakeTrack()
{
    Track track;
    auto segment = std::make_unique<TrkSeg>();
    for (int i = 0; i < 1000000; ++i) {
        auto p = std::make_unique<Waypoint>();
        GeoDestination(0, 0, 5.0 * i, 90, p->m_lon, p->m_lat, kGeoVincenty);
        segment->m_points.Add(std::move(p));
    }
    track.m_segments.Add(std::move(segment));
    return track;
}

void MilestonesEvery10m(benchmark::State& state)
{
    static Track track = MakeTrack();
    MetaItem item;
    item.SetTrack(&track);
    MilestonesForm form;
    form.values.unit = 1; // metres
    form.values.distance = L"10";
    form.values.label = L"%I m";
    SilentHost host;
    unsigned made = 0;
    for (auto _ : state) {
        Wpts out;
        if (!form.Generate(item, kGeoVincenty, out, host))
            state.SkipWithError("refused");
        made = out.m_points.GetCount();
    }
    state.counters["milestones"] = made;
}
BENCHMARK(MilestonesEvery10m)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
