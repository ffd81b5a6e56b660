// Decoding every level-0 object of a large Garmin map: a generated .osm of about a million
// nodes (LV_BENCH_NODES overrides the number) is compiled by mkgmap when the program
// starts; each run walks every subdivision of level 0 and decodes every point, polyline
// and polygon, as drawing the whole map at full detail does: with its label (arg 1) or
// without (arg 0), so the two rates show what the labels cost.
// aim: DecodeLevel0/1 rate-vs:DecodeLevel0/0 >= 80 %
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GeneratedMaps.h"
#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"

namespace {

constexpr uint32_t kNodesPerWay = 250;
constexpr double kSpacing = 0.0002; // degrees between the nodes of a way (about 15-20 m)

// Roads on a grid with a name each, a building polygon and a named shop point for every
// tenth road: nodes in all, about `nodes`.
void WriteOsm(const std::filesystem::path& path, uint32_t nodes)
{
    std::ofstream out(path);
    out << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='bench'>\n";
    const uint32_t ways = std::max<uint32_t>(1, nodes / kNodesPerWay);
    uint64_t id = 1;
    char line[256];
    std::vector<uint64_t> ids;
    for (uint32_t w = 0; w < ways; ++w) {
        const double lat = 50.0 + (w % 500) * 0.001, lon0 = 10.0 + (w / 500) * kSpacing * kNodesPerWay * 1.1;
        ids.clear();
        for (uint32_t i = 0; i < kNodesPerWay; ++i) {
            std::snprintf(line, sizeof line, "<node id='%llu' lat='%.7f' lon='%.7f' version='1'/>\n",
                          static_cast<unsigned long long>(id), lat + (i % 2) * 0.00003, lon0 + i * kSpacing);
            out << line;
            ids.push_back(id++);
        }
        out << "<way id='" << id++ << "' version='1'>";
        for (uint64_t n : ids)
            out << "<nd ref='" << n << "'/>";
        out << "<tag k='highway' v='" << (w % 7 == 0 ? "secondary" : "residential") << "'/>"
            << "<tag k='name' v='Street " << w << "'/></way>\n";
        if (w % 10 == 0) {
            const double a = lat + 0.0004, b = lon0 + 0.001;
            uint64_t first = id;
            for (int k = 0; k < 4; ++k) {
                std::snprintf(line, sizeof line, "<node id='%llu' lat='%.7f' lon='%.7f' version='1'/>\n",
                              static_cast<unsigned long long>(id++), a + (k / 2) * 0.0002,
                              b + ((k + k / 2) % 2) * 0.0003);
                out << line;
            }
            out << "<way id='" << id++ << "' version='1'>";
            for (int k = 0; k <= 4; ++k)
                out << "<nd ref='" << first + (k % 4) << "'/>";
            out << "<tag k='building' v='yes'/></way>\n";
            std::snprintf(line, sizeof line,
                          "<node id='%llu' lat='%.7f' lon='%.7f' version='1'><tag k='shop' v='bakery'/>"
                          "<tag k='name' v='Baker %u'/></node>\n",
                          static_cast<unsigned long long>(id++), a - 0.0002, b, w);
            out << line;
        }
    }
    out << "</osm>\n";
}

struct Map {
    bench::TempFolder folder{"lv-bench-objects-"};
    GarminImgFileComplete file;
    std::unique_ptr<GarminSubImage> image;
    uint32_t nodes = 0;
};

// Compiled once for all runs; null (with a message) when mkgmap is missing or fails.
const Map* GetMap()
{
    static std::unique_ptr<Map> map = [] {
        auto m = std::make_unique<Map>();
        m->nodes = bench::GeneratedNodes();
        const auto osm = m->folder.Path() / "bench.osm";
        WriteOsm(osm, m->nodes);
        if (!bench::CompileMap(m->folder.Path(), {"--mapname=63240001"}, osm, m->nodes))
            return std::unique_ptr<Map>();
        if (!m->file.Open(m->folder.Path() / "63240001.img"))
            return std::unique_ptr<Map>();
        auto factory = m->file.CreateFactory();
        m->image = factory->HasCurrent() ? factory->CreateSubImage() : nullptr;
        if (!m->image || !m->image->GetTre())
            return std::unique_ptr<Map>();
        return m;
    }();
    return map.get();
}

template <typename Object>
uint64_t DecodeObject(const Object& object, std::vector<GarminLatLon>& points, bool withLabel)
{
    GarminLabel label;
    GarminLabel* wanted = withLabel ? &label : nullptr;
    uint32_t n = object.Decode(points.data(), static_cast<uint32_t>(points.size()), wanted);
    if (n > points.size()) {
        points.resize(n);
        n = object.Decode(points.data(), n, wanted);
    }
    return n + label.text.size();
}

void DecodeLevel0(benchmark::State& state)
{
    const Map* map = GetMap();
    if (!map) {
        state.SkipWithError("no map: mkgmap is missing or failed");
        return;
    }
    const GarminSubImage& image = *map->image;
    const bool withLabels = state.range(0) != 0;
    std::vector<GarminLatLon> points(1000); // as the map set keeps it
    uint64_t objects = 0, coordinates = 0;
    for (auto _ : state) {
        objects = coordinates = 0;
        for (uint32_t i = 0; i < image.GetSubdivisionCount(0); ++i) {
            GarminPointIterator pois;
            for (pois.Begin(&image, 0, i); !pois.AtEnd(); pois.Next(), ++objects) {
                GarminLatLon at;
                GarminLabel label;
                coordinates +=
                    pois.Current().Decode(at, withLabels ? &label : nullptr) ? 1 + label.text.size() : 0;
            }
            GarminPolylineIterator lines;
            for (lines.Begin(&image, 0, i); !lines.AtEnd(); lines.Next(), ++objects)
                coordinates += DecodeObject(lines.Current(), points, withLabels);
            GarminPolygonIterator areas;
            for (areas.Begin(&image, 0, i); !areas.AtEnd(); areas.Next(), ++objects)
                coordinates += DecodeObject(areas.Current(), points, withLabels);
        }
        benchmark::DoNotOptimize(coordinates);
    }
    state.counters["nodes"] = map->nodes;
    state.counters["subdivisions"] = image.GetSubdivisionCount(0);
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(DecodeLevel0)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
