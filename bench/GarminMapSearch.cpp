// The searches of a map set on a large generated product: about a million nodes
// (LV_BENCH_NODES overrides the number) in 5,000 named streets with house numbers and
// postal codes, compiled by mkgmap with --route --index --housenumbers --gmapsupp when the
// program starts. Measured: the object search over every level-0 object (every label
// decoded and tested), and the address search for one street among them, with and
// without a house number (aim: under 50 ms).
// aim: SearchAddress/0 cpu <= 50 ms
// aim: SearchAddress/1 cpu <= 50 ms
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GeneratedMaps.h"
#include "garmin/img/GarminMap.h"
#include "garmin/img/search/GarminIndex.h"
#include "platform/NativePath.h"

namespace {

// Every street runs east from its own start; four address nodes beside it.
void WriteOsm(const std::filesystem::path& path, uint32_t nodes)
{
    std::ofstream out(path);
    out << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='bench'>\n";
    uint64_t id = 1;
    out << "<node id='" << id++ << "' lat='50.1' lon='10.1' version='1'><tag k='place' v='town'/>"
        << "<tag k='name' v='Benchdorf'/></node>\n";
    bench::WriteStreets(
        out, nodes, id,
        [](std::ostream& o, uint32_t s, double lat, double lon0, uint32_t perStreet, uint64_t& next) {
            char line[320];
            for (uint32_t k = 0; k < 4; ++k) {
                std::snprintf(
                    line, sizeof line,
                    "<node id='%llu' lat='%.7f' lon='%.7f' version='1'><tag k='addr:street' v='Street %u'/>"
                    "<tag k='addr:housenumber' v='%u'/><tag k='addr:city' v='Benchdorf'/>"
                    "<tag k='addr:postcode' v='%u'/></node>\n",
                    static_cast<unsigned long long>(next++), lat + (k % 2 ? 0.00005 : -0.00005),
                    lon0 + (k + 1) * bench::kStreetStep * perStreet / 6, s, k + 1, 10000 + s % 100);
                o << line;
            }
        });
    out << "</osm>\n";
}

struct Product {
    bench::TempFolder folder{"lv-bench-mapset-"};
    GarminMap map;
    uint32_t nodes = 0;
};

const Product* GetProduct()
{
    static std::unique_ptr<Product> product = [] {
        auto p = std::make_unique<Product>();
        p->nodes = bench::GeneratedNodes();
        const auto osm = p->folder.Path() / "bench.osm";
        WriteOsm(osm, p->nodes);
        if (!bench::CompileMap(p->folder.Path(),
                               {"--route", "--index", "--housenumbers", "--gmapsupp",
                                "--location-autofill=is_in,nearest", "--country-name=Benchland",
                                "--mapname=63240001"},
                               osm, p->nodes))
            return std::unique_ptr<Product>();
        if (!p->map.Open(WidePath(p->folder.Path() / "gmapsupp.img"), L"", false) ||
            !p->map.GetIndex().HasIndex())
            return std::unique_ptr<Product>();
        return p;
    }();
    return product.get();
}

// Looks everywhere, keeps what the pattern matches; counts what it looked at.
class CountingHelper : public GarminFindHelper {
public:
    explicit CountingHelper(const GarminIndex::Expression& pattern) : m_pattern(pattern) {}

    uint64_t tested = 0, hits = 0;

    bool Precedes(const GarminLatLon& a, const GarminLatLon& b) override
    {
        return std::hypot(a.latitude - 50, a.longitude - 10) < std::hypot(b.latitude - 50, b.longitude - 10);
    }
    bool IsCancelled() override { return false; }
    bool AcceptArea(double, double, double, double) override { return true; }
    bool AcceptObject(GarminHitKind, uint32_t, const std::wstring*, const std::wstring& label) override
    {
        ++tested;
        return m_pattern.Match(label);
    }
    bool WantsKind(GarminHitKind) override { return true; }
    bool AddHit(size_t, GarminHitKind, uint32_t, const std::wstring*, const std::wstring&,
                const GarminLatLon&) override
    {
        ++hits;
        return true;
    }

private:
    const GarminIndex::Expression& m_pattern;
};

void SearchObjects(benchmark::State& state)
{
    const Product* p = GetProduct();
    if (!p) {
        state.SkipWithError("no map: mkgmap is missing or failed");
        return;
    }
    const GarminNameExpression pattern(L"=street 2500");
    uint64_t tested = 0, hits = 0;
    for (auto _ : state) {
        CountingHelper h(pattern);
        p->map.SearchObjects(h);
        tested = h.tested;
        hits = h.hits;
    }
    state.counters["nodes"] = p->nodes;
    state.counters["objects"] = static_cast<double>(tested);
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(tested), benchmark::Counter::kIsIterationInvariantRate);
}

void SearchAddress(benchmark::State& state)
{
    const Product* p = GetProduct();
    if (!p) {
        state.SkipWithError("no map: mkgmap is missing or failed");
        return;
    }
    const GarminNameExpression country(L""), city(L"=benchdorf"), street(L"=street 2500");
    const int number = state.range(0) != 0 ? 3 : GarminAddressRecord::kNoNumber;
    uint64_t hits = 0;
    for (auto _ : state) {
        CountingHelper h(street);
        p->map.GetIndex().SearchAddress(h, country, city, street, number);
        hits = h.hits;
    }
    state.counters["hits"] = static_cast<double>(hits);
    if (hits == 0)
        state.SkipWithError("the street was not found");
}

} // namespace

BENCHMARK(SearchObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchAddress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
