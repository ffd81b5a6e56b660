// The panes' charts: four charts filled from the series of a 200,000-point track, as the
// diagrams pane rebuilds them (aim: under 150 ms), and one 1920 x 300 chart of that track
// redrawn with its axes, grid, labels and legend (aim: under 10 ms).
// aim: RebuildFourSlots cpu <= 150 ms
// aim: Redraw cpu <= 10 ms
#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"
#include "model/series/PointSeries.h"
#include "platform/qt/BitmapDC.h"
#include "views/controls/ElevationChart.h"

namespace {

constexpr int kPoints = 200000;

// Builds the same track every time: one segment, 2 s and 0.0001 degrees of longitude between
// points, with latitude, elevation and heart rate following sines so that the curves are not flat.
std::unique_ptr<Track> MakeTrack()
{
    auto track = std::make_unique<Track>();
    // Add takes the segment over and hands back a plain pointer to it, which stays usable while
    // the track lives.
    auto* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    for (int i = 0; i < kPoints; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lon = 8 + i * 1e-4;
        p->m_lat = 47 + 0.01 * std::sin(i * 1e-3);
        p->m_ele = 500 + 200 * std::sin(i * 2e-4) + 5 * std::sin(i * 0.1);
        p->m_time = 1700000000 + i * 2;
        // The sine keeps this between 90 and 150, well inside 16 bits.
        p->m_heartRate = static_cast<uint16_t>(120 + 30 * std::sin(i * 1e-3));
        segment->m_points.Add(std::move(p));
    }
    return track;
}

// Expects a series whose kDistance and `channel` are already computed. Clearing first lets the
// same chart be filled again on each pass without curves piling up.
void Fill(ElevationChart& chart, PointSeries& series, int channel)
{
    chart.ClearCurves();
    unsigned n = series.GetRecordCount();
    int curve = chart.AddCurve(L"Track", static_cast<int>(n), 255, 0, true, false);
    auto x = series.GetChannel(PointSeries::kDistance);
    auto y = series.GetChannel(channel);
    // Values that are not finite, such as NaN, become the chart's no-value mark, so they are not
    // plotted as numbers.
    for (unsigned i = 0; i < n; ++i)
        chart.SetPoint(curve, static_cast<int>(i), x[i], std::isfinite(y[i]) ? y[i] : kChartNoValue);
    chart.RecalcRanges(7);
}

void RebuildFourSlots(benchmark::State& state)
{
    auto track = MakeTrack();
    MetaItem item;
    // The item gets a plain pointer; `track` is declared before it and so outlives it.
    item.SetTrack(track.get());
    ElevationChart charts[4];
    const int channels[4] = {PointSeries::kElevation, PointSeries::kGradient, PointSeries::kAverage100m,
                             PointSeries::kHeartRate};
    for (auto _ : state) {
        // The series is built anew in each pass, so its building and channels are timed along with
        // the filling; the four charts are reused.
        PointSeries series;
        series.Build(item, 0, false, 5, 0);
        series.ComputeChannels(
            {PointSeries::kStep, PointSeries::kDistance, channels[0], channels[1], channels[2], channels[3]});
        for (int i = 0; i < 4; ++i)
            Fill(charts[i], series, channels[i]);
    }
}
BENCHMARK(RebuildFourSlots)->Unit(benchmark::kMillisecond);

// All the setup stays outside the loop; only Draw is timed.
void Redraw(benchmark::State& state)
{
    auto track = MakeTrack();
    MetaItem item;
    item.SetTrack(track.get());
    PointSeries series;
    series.Build(item, 0, false, 5, 0);
    series.ComputeChannels({PointSeries::kStep, PointSeries::kDistance, PointSeries::kElevation});
    ElevationChart chart;
    Fill(chart, series, PointSeries::kElevation);
    chart.SetTitle(L"Elevation");
    chart.SetXAxis(0.001, L"km", 1);
    chart.SetYAxis(1, L"m", 4);
    chart.m_plotVisible = true;
    chart.m_gridFlags = 3;
    for (int i = 0; i < 20; ++i)
        chart.AddLabel(L"Hut", i * 1000.0, 0x7F00, 0, ChartLabel::kVertical, 0);
    chart.SetClientSize(CSize(1920, 300));
    CBitmapDC dc(1920, 300, nullptr, RGB(255, 255, 255));
    for (auto _ : state)
        chart.Draw(dc);
}
BENCHMARK(Redraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object exists, since Qt picks its platform plugin while
    // constructing it. The charts then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
