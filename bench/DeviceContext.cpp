// The device context on a full-HD bitmap: a polyline of a million points (a random walk,
// as a long track drawn on the map) with pens 1 and 3 wide, and a full-screen SRCAND blit
// (the mask flush of the map view). Aims: 100 ms, 300 ms, 5 ms. And a 14-pixel line with a
// pen 2^31 - 1 wide (a width read from a file) on a 200 x 200 bitmap: it covers the bitmap
// in 5 ms, its process's peak memory growing by at most 16 MB (the pen's rows the bitmap
// shows, not the 2^27 of the whole pen). It runs first, before the others raise the peak.
// aim: HugePenLine cpu <= 5 ms
// aim: HugePenLine counter:peakGrowth <= 16 MB
// aim: Polyline/1 cpu <= 100 ms
// aim: Polyline/3 cpu <= 300 ms
// aim: SrcAndBlit cpu <= 5 ms
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include "BenchScenes.h"
#include "platform/qt/BitmapDC.h"

namespace {

constexpr int kWidth = bench::kFullHdWidth;
constexpr int kHeight = bench::kFullHdHeight;

// The process's peak resident memory so far, in bytes (VmHWM).
double PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024;
    return 0;
}

void HugePenLine(benchmark::State& state)
{
    const double before = PeakResidentBytes();
    CBitmapDC dc(200, 200, nullptr, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 0x7FFFFFFF, RGB(200, 0, 0));
    dc.SelectObject(&pen);
    for (auto _ : state) {
        dc.MoveTo(CPoint(93, 100));
        dc.LineTo(CPoint(107, 100));
    }
    state.counters["peakGrowth"] = PeakResidentBytes() - before;
}
BENCHMARK(HugePenLine)->Unit(benchmark::kMillisecond);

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
