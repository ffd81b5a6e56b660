// The world map server: GeoToClientPt over positions all over the world (aim: 2 million
// conversions a second), and a full draw of the built-in outlines and the graticule at
// 1920 x 1080, at the world view and zoomed in on Europe with the borders (aim: under
// 10 ms): through a memory DC, straight onto the bitmap, and measuring only (no DC). The
// memory DC alone is the buffer's set-up, fill and copy.
// aim: GeoToClientPt/0 counter:items_per_second >= 2 M/s
// aim: GeoToClientPt/1 counter:items_per_second >= 2 M/s
// aim: DrawOutlines/0/0 cpu <= 10 ms
// aim: DrawOutlines/0/1 cpu <= 10 ms
// aim: DrawOutlines/1/0 cpu <= 10 ms
// aim: DrawOutlines/1/1 cpu <= 10 ms
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include "mapview/servers/ProjMapServer.h"
#include "mapview/view/MemoryDC.h"
#include "model/items/TrackOutline.h"
#include "platform/qt/BitmapDC.h"
#include "resources/BinaryMaps.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The bitmaps need a Qt application, one for the whole run, on the offscreen platform.
void EnsureGui()
{
    static int argc = 1;
    static char name[] = "bench_WorldMap";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

void SetUp(ProjMapServer& server)
{
    const CRect client(0, 0, kWidth, kHeight);
    server.SetClientRect(&client);
    auto coast = std::make_unique<TrackOutline>();
    LoadBinaryMap(kWorldCoastlines, *coast);
    server.AddOutline(std::move(coast), 0, std::numeric_limits<double>::max(), 0xBFBFBF);
    auto borders = std::make_unique<TrackOutline>();
    LoadBinaryMap(kWorldBorders, *borders);
    server.AddOutline(std::move(borders), 0, 20000.0, 0xBFBFBF);
}

void GeoToClientPt(benchmark::State& state)
{
    ProjMapServer server;
    SetUp(server);
    if (state.range(0) == 1)
        server.SetProjection(L"+proj=ortho +ellps=WGS84 +over +lat_0=45 +lon_0=0", -180, 180, -90, 90);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lon(-180, 180), lat(-89, 89);
    std::vector<std::pair<double, double>> positions(4096);
    for (auto& p : positions)
        p = {lon(random), lat(random)};
    int64_t done = 0;
    for (auto _ : state) {
        for (const auto& [x, y] : positions) {
            CPoint point;
            benchmark::DoNotOptimize(server.GeoToClientPt(x, y, &point, 0));
            benchmark::DoNotOptimize(point);
        }
        done += int64_t(positions.size());
    }
    state.SetItemsProcessed(done);
}
// 0: the default plate carrée; 1: orthographic.
BENCHMARK(GeoToClientPt)->Arg(0)->Arg(1);

void DrawOutlines(benchmark::State& state)
{
    ProjMapServer server;
    SetUp(server);
    // First argument 0: the whole world (coastlines); 1: Europe at 5 km a pixel (coastlines
    // and borders). Second: 0 through a memory DC, 1 onto the bitmap, 2 no DC.
    if (state.range(0) == 1) {
        server.SetCenter(10, 50);
        server.SetScale(5000000, 3);
    } else {
        server.FitToOutlines();
    }
    EnsureGui();
    CBitmapDC dc(kWidth, kHeight, nullptr, RGB(255, 255, 255));
    for (auto _ : state) {
        if (state.range(1) == 0) {
            CMemoryDC buffer(&dc);
            server.Draw(&buffer, nullptr);
        } else if (state.range(1) == 1) {
            server.Draw(&dc, nullptr);
        } else {
            server.Draw(nullptr, nullptr);
        }
    }
}
BENCHMARK(DrawOutlines)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void MemoryDCOnly(benchmark::State& state)
{
    EnsureGui();
    CBitmapDC dc(kWidth, kHeight, nullptr, RGB(255, 255, 255));
    for (auto _ : state) {
        CMemoryDC buffer(&dc);
        benchmark::DoNotOptimize(buffer.GetArea());
    }
}
BENCHMARK(MemoryDCOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
