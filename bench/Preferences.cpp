// Opening the Preferences sheet on the World Map page: the twenty pages made, the World Map
// page's controls built, both outline sets loaded into its preview, the main projection
// tested and the preview fitted and painted. Aim: under 200 ms.
// aim: OpenOnWorldMap cpu <= 200 ms
#include <algorithm>
#include <vector>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "BenchScenes.h"
#include "BenchSupport.h"
#include "model/settings/Settings.h"
#include "shell/prefs/CPrefSheet.h"
#include "shell/prefs/CPrefWorldMap.h"
#include "views/controls/CWorldMapCtrl.h"

namespace {

constexpr int kWorldMapPage = 3;

double Least(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void OpenOnWorldMap(benchmark::State& state)
{
    Settings copy = DefaultSettings();
    double bestThread = 1e9;
    for (auto _ : state) {
        const double threadStart = bench::ThreadSeconds();
        CPrefSheet sheet(copy, kWorldMapPage);
        sheet.show();
        auto* page = dynamic_cast<CPrefWorldMap*>(sheet.GetPage(kWorldMapPage));
        // The preview as it first shows, painted.
        const QImage image = page->GetPreview()->Grab();
        benchmark::DoNotOptimize(image.constBits());
        QApplication::processEvents();
        bestThread = std::min(bestThread, bench::ThreadSeconds() - threadStart);
    }
    state.counters["thread_cpu_ms_min"] = bestThread * 1000;
}
BENCHMARK(OpenOnWorldMap)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithOffscreenQt<QApplication>(argc, argv);
}
