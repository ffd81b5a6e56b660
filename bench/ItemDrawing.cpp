// Map item drawing support: placing 5,000 labels on a full-HD view (each measured, tried
// at up to nine positions against those placed before, then added), and exporting a
// full-HD 24-bit view as a bitmap file. Aims: 100 ms each.
// aim: PlaceLabels cpu <= 100 ms
// aim: ExportBitmap cpu <= 100 ms
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include "BenchSupport.h"
#include "mapview/items/LabelBox.h"
#include "mapview/servers/ForwardingMapServer.h"
#include "mapview/view/MapBitmapWriter.h"
#include "platform/NativePath.h"
#include "platform/qt/BitmapDC.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void PlaceLabels(benchmark::State& state)
{
    CBitmapDC dc(kWidth, kHeight, nullptr, RGB(255, 255, 255));
    std::mt19937 random(45);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), length(3, 14);
    std::vector<LabelBox> boxes(5000);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const int px = x(random), py = y(random);
        boxes[i].Init(CRect(px - 7, py - 7, px + 8, py + 8), std::wstring(size_t(length(random)), L'W'),
                      RGB(200, 0, 0), 1, false);
    }
    const CRect view(0, 0, kWidth, kHeight);
    int placedInside = 0;
    for (auto _ : state) {
        LabelList placed;
        placedInside = 0;
        for (const LabelBox& box : boxes) {
            const LabelPlacement p = box.Place(dc, kLabelTopRight, &view, placed);
            placed.Add(p.m_outer);
            placedInside += p.m_outer.left >= 0 && p.m_outer.right <= kWidth;
        }
        benchmark::DoNotOptimize(placed);
    }
    state.counters["labels"] = double(boxes.size());
    state.counters["inside"] = placedInside;
}
BENCHMARK(PlaceLabels)->Unit(benchmark::kMillisecond);

// A true-colour view of computed pixels; only the pixel access is answered.
class GradientServer : public ForwardingMapServer {
public:
    void BeginPixelAccess() override {}
    void EndPixelAccess() override {}
    unsigned GetPalette(RGBQUAD*, unsigned) override { return 0; }
    bool GetViewPixelRect(CRect* out) override
    {
        *out = CRect(0, 0, kWidth, kHeight);
        return true;
    }
    bool GetPixelColor(unsigned x, unsigned y, uint32_t* out) override
    {
        *out = (x & 0xFF) | (y & 0xFF) << 8 | ((x + y) & 0xFF) << 16;
        return true;
    }
};

void ExportBitmap(benchmark::State& state)
{
    const bench::TempFolder folder("lv-bench-bmp");
    const std::wstring path = WidePath(folder.Path() / "view.bmp");
    GradientServer server;
    for (auto _ : state) {
        if (!MapBitmapWriter::Write(server, path))
            state.SkipWithError("the export failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(ExportBitmap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
