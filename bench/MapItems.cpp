// The program's map items on a full-HD view of the world map: drawing 10 tracks of 100,000
// points each into a bitmap, and the hit test of a click on them (the view asks every item
// under the press, beside the tracks or on one). Aims: drawing under 100 ms, a click under 10 ms.
// aim: DrawTracks cpu <= 100 ms
// aim: HitTestClick/0 cpu <= 10 ms
// aim: HitTestClick/1 cpu <= 10 ms
#include <memory>

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include "BenchScenes.h"
#include "core/CAppDoc.h"
#include "mapview/items/CMapTrackItem.h"
#include "mapview/items/LabelList.h"
#include "mapview/servers/ProjMapServer.h"
#include "model/items/Track.h"
#include "platform/qt/BitmapDC.h"

namespace {

constexpr int kWidth = bench::kFullHdWidth;
constexpr int kHeight = bench::kFullHdHeight;
constexpr int kTracks = 10;
constexpr int kPoints = 100000;

struct Scene {
    CAppDoc doc;
    ProjMapServer server;
    std::vector<std::unique_ptr<CMapTrackItem>> items;

    Scene()
    {
        const CRect client(0, 0, kWidth, kHeight);
        server.SetClientRect(&client);
        server.SetZoom(8);
        server.SetCenter(10, 45);
        for (int t = 0; t < kTracks; ++t) {
            // Wandering lines across the view, as a long recording at this scale is.
            Track* added = doc.GetProject().m_tracks.Add(bench::WanderingTrack(kPoints, 10, 45, 12, 6, t));
            items.push_back(std::make_unique<CMapTrackItem>(&doc, added));
        }
        items.front()->SetSelected(true);
    }
};

void DrawTracks(benchmark::State& state)
{
    Scene scene;
    CBitmapDC dc(kWidth, kHeight, nullptr, RGB(255, 255, 255));
    for (auto _ : state) {
        LabelList labels;
        for (auto& item : scene.items)
            item->Draw(dc, &scene.server, nullptr, nullptr, labels);
    }
}
BENCHMARK(DrawTracks)->Unit(benchmark::kMillisecond);

// range(0): 0 clicks beside the tracks, 1 on the middle of the last one (every item
// before it is asked first).
void HitTestClick(benchmark::State& state)
{
    Scene scene;
    CPoint click(kWidth / 3, kHeight / 3);
    if (state.range(0) == 1) {
        const Waypoint* w = scene.doc.GetProject()
                                .m_tracks.GetAt(kTracks - 1)
                                ->m_segments.GetAt(0)
                                ->m_points.GetAt(kPoints / 2);
        scene.server.GeoToClientPt(w->m_lon, w->m_lat, &click, 0);
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (auto& item : scene.items)
            hits += item->HitTest(&scene.server, click) ? 1 : 0;
    }
    state.counters["hits"] = hits;
}
BENCHMARK(HitTestClick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithOffscreenQt<QGuiApplication>(argc, argv);
}
