// The project tree over a project of 2,000 tracks and a million points: building the rows
// afresh (update code 0) with the first refresh of texts and check boxes, which computes
// every track's statistics once, with the segment rows hidden (the default) and shown; and
// a repaint without an update, which must recompute nothing. Aim: rebuild and first
// refresh under 300 ms in a release build.
// aim: RebuildAndFirstRefresh/segments:0 cpu <= 300 ms
// aim: RebuildAndFirstRefresh/segments:1 cpu <= 300 ms
#include <memory>

#include <benchmark/benchmark.h>

#include "core/CAppDoc.h"
#include "core/services/UpdateCode.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "views/tree/AppDocTreeDocument.h"
#include "views/tree/ProjectTree.h"

namespace {

constexpr int kTracks = 2000;
constexpr int kPointsPerTrack = 500;

// Tracks of one segment each, with a fix a second about 8 m apart, elevations and heart rate.
void FillProject(ProjectData& project)
{
    for (int t = 0; t < kTracks; ++t) {
        Track* track = project.m_tracks.Add(std::make_unique<Track>());
        track->m_name = L"Track " + std::to_wstring(t);
        TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
        for (int i = 0; i < kPointsPerTrack; ++i) {
            auto p = std::make_unique<Waypoint>();
            p->m_lat = 47.0 + t * 0.001 + i * 5e-5;
            p->m_lon = 11.0 + i * 7e-5;
            p->m_ele = 500 + (i % 50);
            p->m_time = 1700000000 + t * 1000 + i;
            p->m_heartRate = static_cast<uint16_t>(120 + i % 30);
            segment->m_points.Add(std::move(p));
        }
    }
}

struct Setup {
    Setup(bool segmentsShown)
    {
        SetActiveProfileStore(std::make_shared<RegistryStore>());
        doc = std::make_unique<CAppDoc>();
        Settings settings = doc->GetSettings();
        settings.m_ConcatTrkSeg = !segmentsShown;
        doc->ApplySettings(settings);
        FillProject(doc->GetProject());
        face = std::make_unique<AppDocTreeDocument>(*doc);
        tree = std::make_unique<ProjectTree>(*face);
    }
    std::unique_ptr<CAppDoc> doc;
    std::unique_ptr<AppDocTreeDocument> face;
    std::unique_ptr<ProjectTree> tree;
};

void RebuildAndFirstRefresh(benchmark::State& state)
{
    Setup setup(state.range(0) != 0);
    for (auto _ : state) {
        setup.tree->OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
        if (!setup.tree->Refresh())
            state.SkipWithError("the first refresh found nothing to do");
    }
    state.SetItemsProcessed(state.iterations() * kTracks * kPointsPerTrack);
}
BENCHMARK(RebuildAndFirstRefresh)->ArgName("segments")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RepaintWithoutUpdate(benchmark::State& state)
{
    Setup setup(true);
    setup.tree->OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
    setup.tree->Refresh();
    for (auto _ : state) {
        if (setup.tree->Refresh())
            state.SkipWithError("a repaint without an update recomputed texts");
    }
}
BENCHMARK(RepaintWithoutUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
