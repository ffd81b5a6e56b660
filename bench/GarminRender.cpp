// The Garmin map server drawing a generated town (a grid of named streets with a forest,
// a lake or housing in every block, compiled by mkgmap when the program starts): 256-pixel
// tiles at 1:10,000 walked across the map, each rendered to completion (the aim: at least
// 100 tiles a second on the render thread's one core), and a 1920 x 1080 view, whole (aim
// under 150 ms) and up to the moment the first paint returns with its points (aim under
// 20 ms plus the paint's 50 ms wait). gdal_rasterize of the same areas, when installed,
// is timed beside for scale.
//   bench_GarminRender [SIDE]     (junctions per side, default 60)
// aim: tiles /at 1:10,000: ([\d.]+) tiles\/s/ >= 100 tiles/s
// aim: view-whole /whole ([\d.]+) ms/ <= 150 ms
// aim: view-first-paint /first paint \(points and up to 50 ms\) ([\d.]+) ms/ <= 70 ms
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <QGuiApplication>

#include "BenchSupport.h"
#include "garmin/render/GarminMapServer.h"
#include "platform/qt/BitmapDC.h"

namespace {

constexpr double kLat0 = 46.5, kLon0 = 7.5, kStepLat = 0.002, kStepLon = 0.003;
constexpr const wchar_t* kMercator = L"+proj=merc +ellps=WGS84 +over +lon_0=0";

void WriteTown(const std::filesystem::path& path, int side)
{
    std::ofstream out(path);
    out << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='bench'>\n";
    char line[200];
    auto node = [&](int id, double lat, double lon) {
        std::snprintf(line, sizeof line, "  <node id='%d' version='1' lat='%.7f' lon='%.7f'/>\n", id, lat,
                      lon);
        out << line;
    };
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            node(1 + r * side + c, kLat0 + r * kStepLat, kLon0 + c * kStepLon);
    int way = 0;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const int a = 1 + r * side + c;
            for (int vertical = 0; vertical < 2; ++vertical) {
                if ((vertical ? r : c) + 1 >= side)
                    continue;
                ++way;
                out << "  <way id='" << way << "' version='1'><nd ref='" << a << "'/><nd ref='"
                    << (vertical ? a + side : a + 1) << "'/><tag k='highway' v='"
                    << ((vertical ? c : r) % 10 == 0 ? "secondary" : "residential") << "'/><tag k='name' v='S"
                    << way << "'/></way>\n";
            }
        }
    }
    // An area inside every block, its corners 20 % in from the streets.
    const char* areas[] = {"k='landuse' v='forest'", "k='natural' v='water'", "k='landuse' v='residential'"};
    int id = side * side + 1;
    for (int r = 0; r + 1 < side; ++r) {
        for (int c = 0; c + 1 < side; ++c) {
            const double s = kLat0 + (r + 0.2) * kStepLat, n = kLat0 + (r + 0.8) * kStepLat;
            const double w = kLon0 + (c + 0.2) * kStepLon, e = kLon0 + (c + 0.8) * kStepLon;
            node(id, s, w);
            node(id + 1, s, e);
            node(id + 2, n, e);
            node(id + 3, n, w);
            ++way;
            out << "  <way id='" << way << "' version='1'>";
            for (int k : {0, 1, 2, 3, 0})
                out << "<nd ref='" << id + k << "'/>";
            out << "<tag " << areas[(r * 7 + c) % 3] << "/><tag k='name' v='A" << way << "'/></way>\n";
            id += 4;
        }
    }
    out << "</osm>\n";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int side = argc > 1 ? std::atoi(argv[1]) : 60;
    bench::TempFolder dir("lv-bench-render-");
    if (dir.Path().empty() || side < 3)
        return 1;
    WriteTown(dir.Path() / "town.osm", side);
    double seconds = 0;
    long peak = 0;
    const std::string log = (dir.Path() / "mkgmap.log").string();
    if (!bench::Run({"mkgmap", "--style-file=" LV_SOURCE_DIR "/tests/data/garmin/style",
                     "--output-dir=" + dir.Path().string(), "--levels=0:24,1:22,2:20", "--mapname=40000062",
                     (dir.Path() / "town.osm").string()},
                    seconds, peak, log.c_str())) {
        std::fprintf(stderr, "mkgmap failed (is it installed?); see its log\n");
        return 1;
    }
    std::printf("town of %d x %d junctions: mkgmap %.1f s\n", side, side, seconds);

    GarminMapServer server;
    server.SetMeasureDC(std::make_unique<CBitmapDC>(1, 1, nullptr, RGB(255, 255, 255)));
    server.SetProjection(kMercator, -180, 180, -90, 90);
    server.SetShowGraticule(false);
    if (!server.LoadMaps((dir.Path() / "40000062.img").wstring(), L"", false)) {
        std::fprintf(stderr, "the map does not load\n");
        return 1;
    }
    server.SetLevel(0);
    server.LockLevel(true);
    server.SetScale(10000, 1);

    // Tiles: a walk along the grid's diagonal, each tile a new view.
    const CRect tile(0, 0, 256, 256);
    server.SetClientRect(&tile);
    CBitmapDC tileDC(256, 256, nullptr, RGB(255, 255, 255));
    const int tiles = 200;
    const auto start = bench::Clock::now();
    for (int i = 0; i < tiles; ++i) {
        const double t = (i % 100) / 100.0;
        server.SetCenter(kLon0 + t * (side - 1) * kStepLon, kLat0 + t * (side - 1) * kStepLat);
        server.Draw(&tileDC, nullptr);
    }
    const double tileSeconds = bench::Seconds(start);
    const GarminMapRendering::Counts counts = server.GetRendering().GetLastCounts();
    std::printf("256-px tiles at 1:10,000: %.0f tiles/s (last: %u polygons, %u polylines, %u labels)\n",
                tiles / tileSeconds, counts.polygons, counts.polylines, counts.labels);

    // A full-HD view: whole, and up to the first paint's return.
    const CRect hd(0, 0, 1920, 1080);
    server.SetClientRect(&hd);
    const double lon = kLon0 + (side - 1) * kStepLon / 2, lat = kLat0 + (side - 1) * kStepLat / 2;
    double whole = 1e9, first = 1e9;
    for (int i = 0; i < 3; ++i) {
        CBitmapDC view(1920, 1080, nullptr, RGB(255, 255, 255));
        server.SetCenter(lon + i * 1e-4, lat);
        auto t0 = bench::Clock::now();
        server.Draw(&view, nullptr);
        whole = std::min(whole, bench::Seconds(t0));
        server.SetCenter(lon - i * 1e-4, lat);
        bool pending = false;
        t0 = bench::Clock::now();
        server.Draw(&view, &pending);
        first = std::min(first, bench::Seconds(t0));
        server.Draw(&view, nullptr);
    }
    std::printf("1920 x 1080 at 1:10,000: whole %.1f ms, first paint (points and up to 50 ms) %.1f ms\n",
                1000 * whole, 1000 * first);

    if (std::system("command -v gdal_rasterize >/dev/null && command -v ogr2ogr >/dev/null") == 0) {
        const std::string d = dir.Path().string();
        const std::string convert = "ogr2ogr -q -f GPKG -t_srs '+proj=merc +ellps=WGS84 +over +lon_0=0' " +
                                    d + "/areas.gpkg " + d + "/town.osm multipolygons 2>/dev/null";
        if (std::system(convert.c_str()) == 0 &&
            bench::Run({"gdal_rasterize", "-q", "-l", "multipolygons", "-burn", "255", "-ot", "Byte", "-ts",
                        "1920", "1080", d + "/areas.gpkg", d + "/areas.tif"},
                       seconds, peak))
            std::printf("gdal_rasterize of the areas, whole map into 1920 x 1080: %.1f ms\n", 1000 * seconds);
    }
    return 0;
}
