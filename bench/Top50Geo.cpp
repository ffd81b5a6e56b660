// Top50 georeference: pixel and geographic conversions on a Gauss-Krüger sheet with a
// datum shift (aim: a million a second each way), and elevation look-ups over four
// grids once their tiles are cached (aim: 500 000 a second).
// aim: BM_PixelToGeo counter:items_per_second >= 1 M/s
// aim: BM_GeoToPixel counter:items_per_second >= 1 M/s
// aim: BM_Elevation counter:items_per_second >= 0.5 M/s
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "raster/top50/Top50Header.h"
#include "raster/top50/Top50TileIndex.h"
#include "raster/top50/Top50dgm.h"

namespace {

constexpr int kConversions = 1000000;

// Gauss-Krüger strip 3 on the Potsdam datum, pixel (0, 0) at the given easting and northing.
void PlaceInStrip3(Top50Header& h, double easting, double northing)
{
    h.datum = Top50Header::POTSDAM;
    h.projection = Top50Header::CYL_GK;
    h.meridian = 9;
    h.refPointCount = 1;
    h.refPoints[0] = {0, 0, Top50RefPoint::GK_EN, Top50Header::POTSDAM, easting, northing};
}

// A 4000 x 3000 pixel sheet of 2.5 m pixels, loaded, and a million of its pixels.
bool LoadSheet(Top50Header& h, std::vector<std::pair<double, double>>& pixels)
{
    h.SetGeometry(250, 250, 16, 12, 8);
    PlaceInStrip3(h, 3500000, 5400000);
    h.metresPerPixelRight = h.metresPerPixelUp = 2.5;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> x(0, h.width), y(0, h.height);
    pixels.resize(kConversions);
    for (auto& p : pixels)
        p = {x(random), y(random)};
    return h.InitProjection() && h.InitGeoRef();
}

// Each pair through `convert` (its two outputs, its two inputs, no positions outside).
template <class Convert> void ConvertAll(benchmark::State& state, bool toGeo, Convert convert)
{
    Top50Header h;
    std::vector<std::pair<double, double>> points;
    if (!LoadSheet(h, points)) {
        state.SkipWithError("the sheet does not load");
        return;
    }
    if (!toGeo) {
        for (auto& [x, y] : points)
            h.PixelToGeo(x, y, x, y, false);
    }
    for (auto _ : state) {
        double a = 0, b = 0;
        for (const auto& [u, v] : points) {
            convert(h, a, b, u, v);
            benchmark::DoNotOptimize(a);
        }
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
}

void BM_PixelToGeo(benchmark::State& state)
{
    ConvertAll(state, true, [](const Top50Header& h, double& lon, double& lat, double x, double y) {
        return h.PixelToGeo(lon, lat, x, y, false);
    });
}
BENCHMARK(BM_PixelToGeo)->Unit(benchmark::kMillisecond);

void BM_GeoToPixel(benchmark::State& state)
{
    ConvertAll(state, false, [](const Top50Header& h, double& x, double& y, double lon, double lat) {
        return h.GeoToPixel(x, y, lon, lat, false);
    });
}
BENCHMARK(BM_GeoToPixel)->Unit(benchmark::kMillisecond);

// Four neighbouring 25 m grids of 400 x 400 samples in 100-sample tiles, side by side.
bool WriteGrids(const std::filesystem::path& folder)
{
    for (int n = 0; n < 4; ++n) {
        Top50Header h;
        h.SetTitle("Grid " + std::to_string(n));
        h.content = Top50Header::DHM;
        h.tileWidth = h.tileHeight = 100;
        h.tilesX = h.tilesY = 4;
        h.bitsPerPixel = 16;
        h.ComputeDerived();
        h.datum = Top50Header::POTSDAM;
        h.projection = Top50Header::CYL_GK;
        h.meridian = 9;
        h.dhmX = h.dhmY = 25;
        h.refPointCount = 1;
        h.refPoints[0] = {0,
                          0,
                          Top50RefPoint::GK_EN,
                          Top50Header::POTSDAM,
                          3500000.0 + 10000 * (n % 2),
                          5400000.0 - 10000 * (n / 2)};
        const std::filesystem::path stem = folder / ("grid" + std::to_string(n));
        if (!h.Save(stem.wstring() + L".mph"))
            return false;
        std::vector<Top50TileEntry> index;
        std::string tiles;
        std::uint64_t offset = 16 * Top50TileIndex::kEntrySize;
        for (std::uint32_t t = 0; t < 16; ++t) {
            for (std::uint32_t i = 0; i < 100 * 100; ++i) {
                const auto v = static_cast<std::uint16_t>(500 + (i * 7 + t * 13) % 1500);
                tiles += static_cast<char>(v & 0xFF);
                tiles += static_cast<char>(v >> 8);
            }
            index.push_back({offset, 20000});
            offset += 20000;
        }
        const auto bytes = Top50TileIndex::Encode(index);
        std::ofstream out(stem.string() + ".mpr", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.write(tiles.data(), static_cast<std::streamsize>(tiles.size()));
        if (!out)
            return false;
    }
    return true;
}

void BM_Elevation(benchmark::State& state)
{
    bench::TempFolder folder("top50-bench-");
    Top50dgm dgm;
    if (folder.Path().empty() || !WriteGrids(folder.Path()) ||
        dgm.LoadFolder(folder.Path().wstring(), 16) != 4) {
        state.SkipWithError("cannot write the grids");
        return;
    }
    // A profile that crosses the four grids, point after point as an elevation chart asks.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < kConversions; ++i) {
        const double t = i / static_cast<double>(kConversions);
        const Top50Header& h = dgm.Grid(static_cast<std::size_t>(4 * t)).GetMap()->Header();
        const double along = std::fmod(4 * t, 1.0);
        double lon = 0, lat = 0;
        h.PixelToGeo(lon, lat, 1 + 397 * along, 1 + 397 * std::fmod(along * 9, 1.0), false);
        points.push_back({lat, lon});
    }
    double elevation = 0;
    for (const auto& [lat, lon] : points) // fills the caches
        dgm.GetElevation(elevation, lat, lon);
    std::int64_t found = 0;
    for (auto _ : state) {
        for (const auto& [lat, lon] : points)
            found += dgm.GetElevation(elevation, lat, lon);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * kConversions);
}
BENCHMARK(BM_Elevation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
