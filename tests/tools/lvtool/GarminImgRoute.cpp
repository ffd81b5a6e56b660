// img-route: the router over every map of the given containers, for the peer checks that
// hold its routes against a Dijkstra search and against routino.
#include <charconv>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GarminImgText.h"
#include "Lvtool.h"
#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/PathProfileCar.h"
#include "garmin/img/routing/PathProfileCitybike.h"
#include "garmin/img/routing/PathProfileDefault.h"
#include "garmin/img/routing/PathProfileFoot.h"
#include "garmin/img/routing/PathProfileMountainbike.h"
#include "garmin/img/routing/PathProfileRacebike.h"
#include "model/geo/GeoLine.h"
#include "model/text/TextEncoding.h"

namespace {

// Loads the maps of all the given containers into one router and prints each search as
// tab-separated records. ImgRoute sorts the arguments, makes the profile and opens every container
// before the first query; PrintRoute then runs one search and prints its outcome. The router is
// handed plain pointers to the map images, so the images and their containers stay in vectors
// beside it until the last query is answered. A query comes from the arguments or, with '-', line
// by line from standard input.
constexpr const char* kUsage =
    "img-route FILE... PROFILE LAT1 LON1 LAT2 LON2 [--budget TEXT] [--dump PREFIX] | "
    "img-route FILE... PROFILE - [--budget TEXT] [--dump PREFIX]   (PROFILE: car, racebike, mountainbike, "
    "citybike, foot or default; with '-' one 'LAT1 LON1 LAT2 LON2' a line from standard input, each route "
    "ended by a line 'end')";

// Every instance has the same plain signature, so the table in MakeProfile can hold them as
// function pointers and construct only the profile asked for.
template <typename Profile> std::unique_ptr<IPathProfile> Make()
{
    return std::make_unique<Profile>();
}

// The match is exact: "car" finds its entry, while "Car" gives null, which ImgRoute answers with
// the usage text.
std::unique_ptr<IPathProfile> MakeProfile(const std::string& name)
{
    static const std::pair<const char*, std::unique_ptr<IPathProfile> (*)()> kProfiles[] = {
        {"car", Make<PathProfileCar>},
        {"racebike", Make<PathProfileRacebike>},
        {"mountainbike", Make<PathProfileMountainbike>},
        {"citybike", Make<PathProfileCitybike>},
        {"foot", Make<PathProfileFoot>},
        {"default", Make<PathProfileDefault>},
    };
    for (const auto& [key, make] : kProfiles) {
        if (name == key)
            return make();
    }
    return nullptr;
}

// The number must take up the whole text: "48.1" passes, "48.1N" stops at the N and fails. Empty
// text, a leading blank and a leading '+' fail too, as from_chars skips none of them.
bool ParseDegrees(const std::string& text, double& value)
{
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// status RESULT (the router's code, 0 found); cost UNITS or - (no search ran); length
// METRES along the points; expansions N; records N (most alive at once); rounds N (frames
// filled and pruned); then point LAT LON for each point of the route.
void PrintRoute(GarminRouter& router, const IPathProfile& profile, double lat1, double lon1, double lat2,
                double lon2)
{
    std::vector<GarminLatLon> points;
    RouteSearchStats stats;
    const RouteSearchResult result =
        router.Search(profile, &lat1, &lon1, &lat2, &lon2, points, nullptr, &stats);
    // Starting at 1 pairs each point with the one before it; with no point or a single one the
    // length stays 0.
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += GeoDistance(points[i - 1].longitude, points[i - 1].latitude, points[i].longitude,
                              points[i].latitude, 0);
    // A route found by the shortcut has no search cost, so it prints '-' as a failed search does;
    // the status line tells the two apart.
    const bool searched = result == RouteSearchResult::Found && !stats.shortcut;
    std::printf("status\t%d\n", static_cast<int>(result));
    std::printf("cost\t%s\n", searched ? std::to_string(stats.cost).c_str() : "-");
    std::printf("length\t%s\n", lvtool::img::Fixed(length, 1).c_str());
    std::printf("expansions\t%llu\n", static_cast<unsigned long long>(stats.expansions));
    std::printf("records\t%llu\n", static_cast<unsigned long long>(stats.records));
    std::printf("rounds\t%u\n", stats.rounds);
    for (const GarminLatLon& p : points)
        std::printf("point\t%s\t%s\n", lvtool::img::Exact(p.latitude).c_str(),
                    lvtool::img::Exact(p.longitude).c_str());
}

int ImgRoute(const lvtool::Args& argsIn)
{
    lvtool::Args args;
    std::string budget, dump;
    // Options may stand anywhere. One without its value stays among the positional arguments and
    // shifts them: in "F car 1 2 3 4 --budget" the profile is then looked up as "1", which ends in
    // the usage text.
    for (size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--budget" && i + 1 < argsIn.size())
            budget = argsIn[++i];
        else if (argsIn[i] == "--dump" && i + 1 < argsIn.size())
            dump = argsIn[++i];
        else
            args.push_back(argsIn[i]);
    }
    const bool batch = args.size() >= 3 && args.back() == "-";
    if (args.size() < (batch ? 3u : 6u))
        return lvtool::Usage(kUsage);
    // Counted from the end, because the number of files is open: with two files and one query, 7 -
    // 5 = 2, so args[2] is the profile. The minimum checked above leaves at least one file.
    const size_t files = args.size() - (batch ? 2 : 5);
    std::unique_ptr<IPathProfile> profile = MakeProfile(args[files]);
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    if (!profile ||
        (!batch && (!ParseDegrees(args[files + 1], lat1) || !ParseDegrees(args[files + 2], lon1) ||
                    !ParseDegrees(args[files + 3], lat2) || !ParseDegrees(args[files + 4], lon2))))
        return lvtool::Usage(kUsage);

    // Locals are destroyed in reverse order: the router first, then the images it points to, then
    // the containers. Keep these declarations in this order.
    std::vector<std::unique_ptr<GarminImgFileComplete>> containers;
    std::vector<std::unique_ptr<GarminSubImage>> images;
    GarminRouter router;
    router.SetDiagnostics(lvtool::PathArg(dump), Utf8ToWide(budget));
    for (size_t i = 0; i < files; ++i) {
        auto file = std::make_unique<GarminImgFileComplete>();
        if (!file->Open(args[i]))
            return lvtool::Fail(args[i] + ": " + WideToUtf8(GetImgErrorText(file->GetError())));
        for (auto factory = file->CreateFactory(); factory->HasCurrent(); factory->Next()) {
            if (auto image = factory->CreateSubImage()) {
                // Moving the unique_ptr afterwards does not move the image, so the pointer given
                // to the router stays valid.
                router.AddSubImage(image.get());
                images.push_back(std::move(image));
            }
        }
        containers.push_back(std::move(file));
    }

    // The exit status is 0 even when no route was found; callers must read the status line.
    if (!batch) {
        PrintRoute(router, *profile, lat1, lon1, lat2, lon2);
        return 0;
    }
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        std::istringstream in(line);
        std::string a, b, c, d;
        if (!(in >> a >> b >> c >> d) || !ParseDegrees(a, lat1) || !ParseDegrees(b, lon1) ||
            !ParseDegrees(c, lat2) || !ParseDegrees(d, lon2))
            return lvtool::Fail(std::string("not LAT1 LON1 LAT2 LON2: ") + line);
        PrintRoute(router, *profile, lat1, lon1, lat2, lon2);
        // The flush lets a caller that waits for 'end' before it sends the next query go on;
        // output to a pipe would otherwise stay in the buffer.
        std::printf("end\n");
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

LV_TOOL_COMMAND("img-route", kUsage, ImgRoute);
