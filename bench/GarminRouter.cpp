// The router on a grid town of about 50,000 roads that mkgmap compiles here (some roads
// one-way, every tenth row and column a faster main road): 100 random pairs of junctions
// without a budget and with "64 K". Reports edge expansions per second and milliseconds
// per route; the aim is at least a million expansions per second and a route across the
// map well under a second.
//   bench_GarminRouter [SIDE]     (junctions per side, default 160)
// aim: expansions /^default, unlimited .*? ([\d.]+) expansions\/s/ >= 1000000 /s
// aim: slowest-route /^default, unlimited .*slowest +([\d.]+) ms/ <= 1000 ms
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/PathProfileCar.h"
#include "garmin/img/routing/PathProfileDefault.h"

namespace {

// Times route searches between junctions of a synthetic street grid and prints a line of figures
// for each combination of path profile and budget. The town is written as OSM text, compiled into
// an image, and the image's subimages are registered with one router that serves all four runs.
// WriteTown and RunPairs both take positions from Junction, so searches start and end at street
// corners up to the rounding of the written coordinates. A failed step before the searches ends
// the program with exit code 1.
constexpr double kLat0 = 46.5, kLon0 = 7.5, kStepLat = 0.0015, kStepLon = 0.002;

GarminLatLon Junction(int row, int column)
{
    return GarminLatLon{kLat0 + row * kStepLat, kLon0 + column * kStepLon};
}

// One way per stretch between neighbouring junctions.
void WriteTown(const std::filesystem::path& path, int side)
{
    std::ofstream out(path);
    out << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='bench'>\n";
    char line[200];
    // The upper bounds use row and column `side`, one step past the last junction (side - 1), so
    // the outermost streets lie inside the box.
    std::snprintf(line, sizeof line, "  <bounds minlat='%.6f' minlon='%.6f' maxlat='%.6f' maxlon='%.6f'/>\n",
                  kLat0 - 0.001, kLon0 - 0.001, Junction(side, side).latitude,
                  Junction(side, side).longitude);
    out << line;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            // Ids count from 1 row by row: with side 160, row 2 and column 3 give 1 + 320 + 3 =
            // 324. The way loop recomputes the same formula, so both must change together.
            std::snprintf(line, sizeof line, "  <node id='%d' version='1' lat='%.7f' lon='%.7f'/>\n",
                          1 + r * side + c, Junction(r, c).latitude, Junction(r, c).longitude);
            out << line;
        }
    }
    // The fixed seed gives the same one-way streets on every run with the same side.
    std::mt19937 random(7);
    int way = 0;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const int a = 1 + r * side + c;
            for (int vertical = 0; vertical < 2; ++vertical) {
                // The last column has no eastern neighbour and the last row no northern one;
                // without the skip a way would refer to a wrong or undefined node.
                if ((vertical ? r : c) + 1 >= side)
                    continue;
                const int b = vertical ? a + side : a + 1;
                // A vertical stretch belongs to its column and a horizontal one to its row, so
                // main roads run unbroken across the town.
                const bool main = (vertical ? c : r) % 10 == 0;
                const char* kind = main ? "secondary" : "residential";
                ++way;
                out << "  <way id='" << way << "' version='1'><nd ref='" << a << "'/><nd ref='" << b
                    << "'/><tag k='highway' v='" << kind << "'/><tag k='name' v='S" << way << "'/>";
                // Main roads stay two-way and draw no random number. A one-way street leads from a
                // to b, so east or north.
                if (!main && random() % 8 == 0)
                    out << "<tag k='oneway' v='yes'/>";
                out << "</way>\n";
            }
        }
    }
    out << "</osm>\n";
}

struct Totals {
    double seconds = 0, slowest = 0;
    uint64_t expansions = 0;
    unsigned found = 0;
    unsigned results[5] = {};
    double cost = 0; // summed over the routes found
};

// Reseeds on each call, so every profile and budget gets the same pairs and their costs can be
// compared. Only the search itself is timed.
Totals RunPairs(GarminRouter& router, const IPathProfile& profile, int side, unsigned pairs)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, side - 1);
    Totals t;
    std::vector<GarminLatLon> points;
    for (unsigned i = 0; i < pairs; ++i) {
        const GarminLatLon a = Junction(pick(random), pick(random)), b = Junction(pick(random), pick(random));
        RouteSearchStats stats;
        const auto start = bench::Clock::now();
        const RouteSearchResult result = router.Search(profile, &a.latitude, &a.longitude, &b.latitude,
                                                       &b.longitude, points, nullptr, &stats);
        const double s = bench::Seconds(start);
        t.seconds += s;
        t.slowest = std::max(t.slowest, s);
        t.expansions += stats.expansions;
        t.found += result == RouteSearchResult::Found;
        // The remainder keeps the index inside the five counters.
        ++t.results[static_cast<unsigned>(result) % 5];
        if (result == RouteSearchResult::Found)
            t.cost += stats.cost;
    }
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    const int side = argc > 1 ? std::atoi(argv[1]) : 160;
    bench::TempFolder dir("lv-bench-router-");
    if (dir.Path().empty() || side < 2)
        return 1;
    WriteTown(dir.Path() / "grid.osm", side);
    double seconds = 0;
    long peak = 0;
    const std::string log = (dir.Path() / "mkgmap.log").string();
    if (!bench::Run({"mkgmap", "--style-file=" LV_SOURCE_DIR "/tests/data/garmin/style",
                     "--output-dir=" + dir.Path().string(), "--route", "--levels=0:24,1:21",
                     "--mapname=40000001", (dir.Path() / "grid.osm").string()},
                    seconds, peak, log.c_str())) {
        std::fprintf(stderr, "mkgmap failed (is it installed?); see its log\n");
        return 1;
    }
    std::printf("grid of %d x %d junctions, %d roads: mkgmap %.1f s\n", side, side, 2 * side * (side - 1),
                seconds);

    GarminImgFileComplete file;
    if (!file.Open(dir.Path() / "40000001.img"))
        return 1;
    // The router gets raw pointers while this vector owns the subimages. Declared before the
    // router, it outlives it.
    std::vector<std::unique_ptr<GarminSubImage>> images;
    GarminRouter router;
    for (auto factory = file.CreateFactory(); factory->HasCurrent(); factory->Next()) {
        if (auto image = factory->CreateSubImage()) {
            router.AddSubImage(image.get());
            images.push_back(std::move(image));
        }
    }
    PathProfileDefault shortest;
    PathProfileCar car;
    // An unlimited run must precede the 64 K run of its profile, because unlimitedCost carries
    // over from one to the other.
    const struct {
        const char* name;
        const IPathProfile* profile;
        const wchar_t* budget;
    } runs[] = {
        {"default, unlimited", &shortest, L""},
        {"default, 64 K", &shortest, L"64 K"},
        {"car, unlimited", &car, L""},
        {"car, 64 K", &car, L"64 K"},
    };
    constexpr unsigned kPairs = 100;
    double unlimitedCost = 0;
    for (const auto& run : runs) {
        router.SetDiagnostics(L"", run.budget);
        const Totals t = RunPairs(router, *run.profile, side, kPairs);
        // Sums of 1000 unlimited and 1020 limited print +2.0 %. Only found routes add cost, so the
        // figure compares like with like when both runs find the same pairs.
        if (!*run.budget)
            unlimitedCost = t.cost;
        else if (unlimitedCost > 0)
            std::printf("%-20s summed cost %+.1f %% over the unlimited search\n", run.name,
                        100 * (t.cost / unlimitedCost - 1));
        std::printf("%-20s %3u of %u found (no memory %u, no path %u)  %8.0f expansions/s  %7.1f ms/route  "
                    "slowest %7.1f ms\n",
                    run.name, t.found, kPairs, t.results[1], t.results[3], t.expansions / t.seconds,
                    1000 * t.seconds / kPairs, 1000 * t.slowest);
    }
    return 0;
}
