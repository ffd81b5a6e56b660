// The Garmin map tools on a large generated map: about a million nodes (LV_BENCH_NODES
// overrides the number) in 5,000 named streets with a point of interest beside each,
// compiled by mkgmap --route when the program starts. Measured, as the minimum over
// repeats of wall time and of the measuring thread's CPU time:
// - the tooltip at random points of a 1000 x 700 view at 1:5,000 (aim: under 5 ms, it
//   runs on mouse moves);
// - a point search for the 50 nearest points of interest (aim: under 200 ms).
// aim: Tooltip/iterations:200 cpu <= 5 ms
// aim: PointSearch/iterations:10 cpu <= 200 ms
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GeneratedMaps.h"
#include "garmin/img/GarminMap.h"
#include "garmin/render/GarminTypStyleSet.h"
#include "garmin/render/tools/GarminMapAnalysis.h"
#include "garmin/render/tools/GarminSearch.h"
#include "mapview/servers/ProjMapServer.h"
#include "platform/NativePath.h"

namespace {

void WriteOsm(const std::filesystem::path& path, uint32_t nodes)
{
    std::ofstream out(path);
    out << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='bench'>\n";
    uint64_t id = 1;
    bench::WriteStreets(
        out, nodes, id,
        [](std::ostream& o, uint32_t s, double lat, double lon0, uint32_t perStreet, uint64_t& next) {
            char line[320];
            std::snprintf(line, sizeof line,
                          "<node id='%llu' lat='%.7f' lon='%.7f' version='1'><tag k='amenity' "
                          "v='restaurant'/><tag k='name' v='Inn %u'/></node>\n",
                          static_cast<unsigned long long>(next++), lat + 0.0003,
                          lon0 + bench::kStreetStep * perStreet / 2, s);
            o << line;
        });
    out << "</osm>\n";
}

struct Product {
    bench::TempFolder folder{"lv-bench-tools-"};
    GarminTypStyleSet styles;
    GarminMap map;
    uint32_t nodes = 0;
    double east = 0;
};

Product* GetProduct()
{
    static std::unique_ptr<Product> product = [] {
        auto p = std::make_unique<Product>();
        p->nodes = bench::GeneratedNodes();
        const auto osm = p->folder.Path() / "bench.osm";
        WriteOsm(osm, p->nodes);
        p->east = bench::StreetsEast(p->nodes);
        if (!bench::CompileMap(p->folder.Path(), {"--route", "--mapname=63250001"}, osm, p->nodes))
            return std::unique_ptr<Product>();
        p->map.SetStyleSet(&p->styles);
        if (!p->map.Open(WidePath(p->folder.Path() / "63250001.img"), L"", false))
            return std::unique_ptr<Product>();
        return p;
    }();
    return product.get();
}

// Minimum wall and thread CPU seconds of `run` over the benchmark's iterations.
template <typename F> void Measure(benchmark::State& state, F&& run)
{
    double wall = 1e9, cpu = 1e9;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        const double cpuStart = bench::ThreadSeconds();
        run();
        cpu = std::min(cpu, bench::ThreadSeconds() - cpuStart);
        wall = std::min(wall, bench::Seconds(start));
    }
    state.counters["min_wall_ms"] = wall * 1000;
    state.counters["min_cpu_ms"] = cpu * 1000;
}

void Tooltip(benchmark::State& state)
{
    Product* p = GetProduct();
    if (!p) {
        state.SkipWithError("no map: mkgmap is missing or failed");
        return;
    }
    ProjMapServer server;
    server.SetProjection(L"+proj=merc +ellps=WGS84 +over +lon_0=0", -180, 180, -90, 90);
    const CRect client(0, 0, 1000, 700);
    server.SetClientRect(&client);
    std::mt19937 random(63);
    std::uniform_real_distribution<double> lat(50.0, 50.2), lon(10.0, p->east);
    server.SetCenter(lon(random), lat(random));
    server.SetScale(5000, 1);
    GarminMapAnalysis analysis(p->map, p->styles.GetTyp());
    std::uniform_int_distribution<int> x(0, 999), y(0, 699);
    std::wstring text;
    size_t found = 0;
    Measure(state, [&] {
        text.clear();
        found += analysis.GetTooltipText(&server, 0, CPoint(x(random), y(random)), text) ? 1 : 0;
    });
    state.counters["with_text"] = static_cast<double>(found);
}

void PointSearch(benchmark::State& state)
{
    Product* p = GetProduct();
    if (!p) {
        state.SkipWithError("no map: mkgmap is missing or failed");
        return;
    }
    std::mt19937 random(64);
    std::uniform_real_distribution<double> lat(50.0, 50.2), lon(10.0, p->east);
    size_t hits = 0;
    Measure(state, [&] {
        GarminSearch search;
        search.Setup(1, 0, L"", false); // Points - All Categories
        search.SetReferencePoint(lat(random), lon(random));
        search.Run(p->map);
        hits = search.GetHits().size();
    });
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["nodes"] = p->nodes;
}

} // namespace

BENCHMARK(Tooltip)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(PointSearch)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
