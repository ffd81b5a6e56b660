// The map view following the project after an update: SyncItems over 20,000 waypoints
// and 200 tracks, when nothing changed (every item is found again through the hash and
// kept) and when every item is made anew. Aim: under 10 ms for the unchanged project in a
// release build.
// aim: SyncItems/rebuild:0 cpu <= 10 ms
#include <memory>

#include <benchmark/benchmark.h>

#include "core/CAppDoc.h"
#include "mapview/routeview/CRouteMapView.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "tests/support/MapViewFakes.h"

namespace {

constexpr int kWaypoints = 20000;
constexpr int kTracks = 200;

void FillProject(ProjectData& project)
{
    for (int i = 0; i < kWaypoints; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lon = 11 + i * 1e-5;
        p->m_lat = 47;
        project.m_waypoints.m_points.Add(std::move(p));
    }
    for (int i = 0; i < kTracks; ++i) {
        auto track = std::make_unique<Track>();
        auto segment = std::make_unique<TrkSeg>();
        for (int k = 0; k < 2; ++k) {
            auto p = std::make_unique<Waypoint>();
            p->m_lon = 11 + i * 1e-3 + k * 1e-4;
            p->m_lat = 46;
            segment->m_points.Add(std::move(p));
        }
        track->m_segments.Add(std::move(segment));
        project.m_tracks.Add(std::move(track));
    }
}

// Items that hold their object's path only: the cost measured is the view's own.
std::unique_ptr<CMapItem> MakeItem(IDocCtrl&, const MetaItem& item)
{
    auto made = std::make_unique<lvtest::FakeMapItem>("", std::vector<std::pair<double, double>>{});
    made->meta = item;
    return made;
}

void SyncItems(benchmark::State& state)
{
    const bool rebuild = state.range(0) != 0;
    CAppDoc doc;
    CRouteMapView view(doc);
    view.SetItemFactory(MakeItem);
    FillProject(doc.GetProject());
    view.SyncItems();
    for (auto _ : state) {
        if (rebuild)
            view.RebuildAllItems();
        else
            view.SyncItems();
    }
    if (view.GetItems().size() != kWaypoints + kTracks)
        state.SkipWithError("items missing");
    state.SetItemsProcessed(state.iterations() * (kWaypoints + kTracks));
}
BENCHMARK(SyncItems)->ArgName("rebuild")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
