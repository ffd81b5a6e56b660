// The map view's paint and print: a full-HD paint of the world map with 10 tracks of
// 100,000 points and 5,000 labelled waypoints spread over the view, through the memory DC,
// and one A4 page of the same view printed at 600 dpi into a PDF. Aims: the paint under 150 ms, the page
// under 2 s.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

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

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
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
        double lon[2] = {}, lat[2] = {};
        server->ClientToGeo(0, 0, &lon[0], &lat[0], 1);
        server->ClientToGeo(kWidth, kHeight, &lon[1], &lat[1], 1);
        const double reachLon = 0.45 * std::abs(lon[1] - lon[0]), reachLat = 0.45 * std::abs(lat[1] - lat[0]);
        for (int t = 0; t < kTracks; ++t) {
            auto track = std::make_unique<Track>();
            auto segment = std::make_unique<TrkSeg>();
            for (int i = 0; i < kPoints; ++i) {
                auto p = std::make_unique<Waypoint>();
                p->m_lon = 10 + reachLon * std::sin(i * 1e-4 + t) + 0.01 * std::sin(i * 0.07);
                p->m_lat = 45 + reachLat * std::cos(i * 1.3e-4 + t) + 0.01 * std::cos(i * 0.05);
                segment->m_points.Add(std::move(p));
            }
            track->m_segments.Add(std::move(segment));
            view.InsertItem(new CMapTrackItem(&doc, doc.GetProject().m_tracks.Add(std::move(track))));
        }
        // A grid of 100 x 50 over the view, half a cell in from its edges.
        for (int i = 0; i < kWaypoints; ++i) {
            auto p = std::make_unique<Waypoint>();
            p->m_lon = 10 + 2 * reachLon * ((i % 100 + 0.5) / 100 - 0.5);
            p->m_lat = 45 + 2 * reachLat * ((i / 100 + 0.5) / 50 - 0.5);
            p->SetName(L"Point " + std::to_wstring(i));
            view.InsertItem(new CMapWptItem(&doc, doc.GetProject().m_waypoints.m_points.Add(std::move(p))));
        }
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
}
BENCHMARK(PaintFullHd)->Unit(benchmark::kMillisecond);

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
BENCHMARK(PrintA4At600Dpi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
