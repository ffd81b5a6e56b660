// The device context on a full-HD bitmap: a polyline of a million points (a random walk,
// as a long track drawn on the map) with pens 1 and 3 wide, and a full-screen SRCAND blit
// (the mask flush of the map view). Aims: 100 ms, 300 ms, 5 ms.
// aim: Polyline/1 cpu <= 100 ms
// aim: Polyline/3 cpu <= 300 ms
// aim: SrcAndBlit cpu <= 5 ms
#include <vector>

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include "BenchScenes.h"
#include "platform/qt/BitmapDC.h"

namespace {

constexpr int kWidth = bench::kFullHdWidth;
constexpr int kHeight = bench::kFullHdHeight;

void Polyline(benchmark::State& state)
{
    const std::vector<CPoint> points = bench::RandomWalk(1000000, kWidth, kHeight);
    CBitmapDC dc(kWidth, kHeight, nullptr, RGB(255, 255, 255));
    CPen pen(PS_SOLID, int(state.range(0)), RGB(200, 0, 0));
    dc.SelectObject(&pen);
    for (auto _ : state)
        dc.Polyline(points.data(), int(points.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}
// 4 wide goes through the painter's stroker rather than the round-pen stamp.
BENCHMARK(Polyline)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void SrcAndBlit(benchmark::State& state)
{
    CBitmapDC dc(kWidth, kHeight, nullptr, RGB(90, 140, 200));
    CBitmapDC mask(kWidth, kHeight, nullptr, RGB(255, 255, 255));
    mask.FillSolidRect(CRect(100, 100, 900, 700), RGB(0, 0, 0));
    for (auto _ : state)
        dc.BitBlt(0, 0, kWidth, kHeight, &mask, 0, 0, SRCAND);
}
BENCHMARK(SrcAndBlit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithOffscreenQt<QGuiApplication>(argc, argv);
}
