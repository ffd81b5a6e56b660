// The point list showing a track of 1 M points whole: reloading it (update code 21), one
// screen of cells (40 rows of every column of the layout, the channels they need computed
// before), and a Ctrl-click on the elevation header, which selects the highest point. Aims
// in a release build: reload under 200 ms, a screen under 5 ms, the Ctrl-click under
// 300 ms. The minimum of the repeats is the figure to read.
// aim: Reload/iterations:1/repeats:5 cpu <= 200 ms
// aim: ScreenOfCells/repeats:5 cpu <= 5 ms
// aim: CtrlClickElevation/iterations:1/repeats:5 cpu <= 300 ms
#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/CAppDoc.h"
#include "model/items/MetaItem.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "views/pointlist/AppDocPointListDocument.h"
#include "views/pointlist/PointList.h"
#include "views/tree/AppDocTreeDocument.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kScreenRows = 40;
constexpr int kElevationColumn = 5;

double MinOf(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// One segment, a fix a second about 5 m apart, with elevations, heart rate and cadence.
struct Setup {
    Setup()
    {
        SetActiveProfileStore(std::make_shared<RegistryStore>());
        doc = std::make_unique<CAppDoc>();
        Settings settings = doc->GetSettings();
        settings.m_ConcatTrkSeg = true;
        doc->ApplySettings(settings);
        Track* track = doc->GetProject().m_tracks.Add(std::make_unique<Track>());
        track->m_name = L"Long recording";
        TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
        for (int i = 0; i < kPoints; ++i) {
            auto p = std::make_unique<Waypoint>();
            p->m_lat = 47.0 + i * 3e-5;
            p->m_lon = 11.0 + i * 3e-5;
            p->m_ele = 500 + (i % 5000) * 0.1;
            p->m_time = 1700000000 + i;
            p->m_heartRate = static_cast<uint16_t>(120 + i % 30);
            p->m_cadence = static_cast<uint16_t>(80 + i % 10);
            segment->m_points.Add(std::move(p));
        }
        face = std::make_unique<AppDocTreeDocument>(*doc);
        extras = std::make_unique<AppDocPointListDocument>(*doc);
        list = std::make_unique<PointList>(*face, *extras);
        list->Attach();
        MetaItem item;
        item.SetTrack(track);
        doc->SelectItem(item, nullptr);
        // Every column of the track table, so that a screen asks for every channel.
        std::vector<int> columns;
        for (int i = 0; i < static_cast<int>(list->GetColumnTable().size()); ++i)
            columns.push_back(i);
        list->SetColumns(columns, nullptr);
        const std::vector<int>& shown = list->GetLayout().GetColumns();
        elevation = static_cast<int>(std::find(shown.begin(), shown.end(), kElevationColumn) - shown.begin());
    }
    ~Setup() { list->Detach(list->GetLayout().GetWidths()); }

    // The cells of one screen in the middle of the track.
    size_t Screen()
    {
        size_t chars = 0;
        for (int row = kPoints / 2; row < kPoints / 2 + kScreenRows; ++row)
            for (int position = 0; position < list->GetLayout().GetCount(); ++position)
                chars += list->CellText(row, position).size();
        return chars;
    }

    std::unique_ptr<CAppDoc> doc;
    std::unique_ptr<AppDocTreeDocument> face;
    std::unique_ptr<AppDocPointListDocument> extras;
    std::unique_ptr<PointList> list;
    int elevation = -1;
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void Reload(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state)
        s.list->OnUpdate(nullptr, UpdateCode::SettingsMapItems, nullptr);
    if (s.list->GetRowCount() != kPoints)
        state.SkipWithError("the track is not shown whole");
}
BENCHMARK(Reload)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", MinOf);

void ScreenOfCells(benchmark::State& state)
{
    Setup& s = Shared();
    s.list->OnUpdate(nullptr, UpdateCode::SettingsMapItems, nullptr);
    s.Screen(); // the channels the columns need, once after a reload
    size_t chars = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(chars = s.Screen());
    state.counters["cells"] = kScreenRows * s.list->GetLayout().GetCount();
    state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(ScreenOfCells)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", MinOf);

void CtrlClickElevation(benchmark::State& state)
{
    Setup& s = Shared();
    if (s.elevation < 0 || s.elevation >= s.list->GetLayout().GetCount()) {
        state.SkipWithError("no elevation column");
        return;
    }
    for (auto _ : state)
        s.list->OnHeaderClick(s.elevation, true, false);
    if (!s.list->HasSelection())
        state.SkipWithError("nothing selected");
}
BENCHMARK(CtrlClickElevation)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", MinOf);

} // namespace

BENCHMARK_MAIN();
