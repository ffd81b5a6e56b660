// The map view's paint and print: a full-HD paint of the world map with 10 tracks of
// 100,000 points and 5,000 labelled waypoints spread over the view, through the memory DC,
// and one A4 page of the same view printed at 600 dpi into a PDF. Aims: the paint under 50 ms, the
// first paint of a scene just made under 150 ms, the page under 2 s.
// aim: PaintFullHd cpu <= 50 ms
// aim: FirstPaintFullHd cpu <= 150 ms
// aim: PrintA4At600Dpi cpu <= 2 s
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "BenchScenes.h"
#include "BenchSupport.h"
#include "core/CAppDoc.h"
#include "core/services/IMapServer.h"
#include "mapview/items/CMapTrackItem.h"
#include "mapview/items/CMapWptItem.h"
#include "mapview/view/CMapView.h"
#include "mapview/view/MapViewWindow.h"
#include "mapview/view/MemoryDC.h"
#include "model/items/Track.h"
#include "platform/gui/PrintInfo.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/PrinterDC.h"
#include "platform/qt/QtDC.h"

namespace {

constexpr int kWidth = bench::kFullHdWidth;
constexpr int kHeight = bench::kFullHdHeight;
constexpr int kTracks = 10;
constexpr int kPoints = 100000;
constexpr int kWaypoints = 5000;

class BenchWindow : public IMapViewWindow {
public:
    void Invalidate() override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    bool HasCapture() const override { return false; }
    bool GetCursorPos(CPoint&) const override { return false; }
    void SetCursor(CursorId) override {}
    CursorId GetCursor() const override { return CursorId::Default; }
    void RequeryCursor() override {}
    void SetTimer(unsigned, unsigned) override {}
    void KillTimer(unsigned) override {}
    bool HasFocus() const override { return false; }
    bool IsVisible() const override { return true; }
    CPoint ClientToScreen(CPoint p) const override { return p; }
    CPoint ScreenToClient(CPoint p) const override { return p; }
    std::unique_ptr<CDC> CreateCompatibleDC() const override
    {
        QImage surface(1, 1, QImage::Format_RGB32);
        CQtDC window(&surface);
        return window.CreateCompatibleDC();
    }
};

struct Scene {
    CAppDoc doc;
    BenchWindow window;
    CMapView view;

    Scene()
    {
        view.SetWindow(&window);
        view.OnSize(kWidth, kHeight);
        // About 1.7 km to the pixel: the view spans some 3200 x 1800 km, and the tracks
        // and waypoints fill it as a user zoomed to them sees them.
        IMapServer* server = view.GetServer();
        server->SetScale(5000000, 1);
        server->SetCenter(10, 45);
        bench::GeoBox shown;
        bench::ViewBox(*server, shown);
        const double reachLon = 0.45 * (shown.lonMax - shown.lonMin),
                     reachLat = 0.45 * (shown.latMax - shown.latMin);
        for (int t = 0; t < kTracks; ++t) {
            Track* track =
                doc.GetProject().m_tracks.Add(bench::WanderingTrack(kPoints, 10, 45, reachLon, reachLat, t));
            view.InsertItem(new CMapTrackItem(&doc, track));
        }
        // A grid of 100 x 50 over the tracks' box.
        const bench::GeoBox grid{10 - reachLon, 10 + reachLon, 45 - reachLat, 45 + reachLat};
        for (int i = 0; i < kWaypoints; ++i)
            view.InsertItem(new CMapWptItem(
                &doc, doc.GetProject().m_waypoints.m_points.Add(bench::GridWaypoint(i, 100, 50, grid))));
    }
    ~Scene() { view.SetWindow(nullptr); }
};

void PaintFullHd(benchmark::State& state)
{
    Scene scene;
    CBitmapDC window(kWidth, kHeight, nullptr, RGB(255, 255, 255));
    for (auto _ : state) {
        CMemoryDC buffer(&window);
        scene.view.OnDraw(buffer);
    }
    state.counters["items"] = double(scene.view.GetItems().size());
    // The share of the view drawn on: the scene is seen, not a dot of it.
    const QImage* image = window.GetImage();
    int64_t inked = 0;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            inked += (image->pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    state.counters["inked"] = double(inked) / (double(kWidth) * kHeight);
    // LV_BENCH_PNG=FILE keeps the picture, to look at or to compare between versions.
    if (const char* png = std::getenv("LV_BENCH_PNG"))
        image->save(QString::fromLocal8Bit(png));
}
// With --benchmark_repetitions=N the least of the runs too: on a loaded machine the mean
// and median carry other processes' time.
double Least(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}
BENCHMARK(PaintFullHd)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

// The first paint of a scene just made: every track's points projected and laid out for the
// first time (the steady paint above reuses what the first one made).
void FirstPaintFullHd(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        CBitmapDC window(kWidth, kHeight, nullptr, RGB(255, 255, 255));
        state.ResumeTiming();
        {
            CMemoryDC buffer(&window);
            scene->view.OnDraw(buffer);
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPaintFullHd)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

void PrintA4At600Dpi(benchmark::State& state)
{
    Scene scene;
    const bench::TempFolder folder("lv-bench-print");
    const QString path = QString::fromStdString((folder.Path() / "page.pdf").string());
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(600);
        printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        CPrinterDC dc(&printer);
        CPrintInfo info;
        scene.view.OnBeginPrinting(&dc, &info);
        info.m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        scene.view.OnPrint(&dc, &info);
        scene.view.OnEndPrinting(&dc, &info);
        if (!dc.EndDoc())
            state.SkipWithError("the PDF was not written");
    }
}
BENCHMARK(PrintA4At600Dpi)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithOffscreenQt<QApplication>(argc, argv);
}
