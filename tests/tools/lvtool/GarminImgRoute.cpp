// img-route: the router over every map of the given containers, for the peer checks that
// hold its routes against a Dijkstra search and against routino.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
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

constexpr const char* kUsage =
    "img-route FILE... PROFILE LAT1 LON1 LAT2 LON2 [--budget TEXT] [--dump PREFIX]";

std::unique_ptr<IPathProfile> MakeProfile(const std::string& name)
{
    if (name == "car")
        return std::make_unique<PathProfileCar>();
    if (name == "racebike")
        return std::make_unique<PathProfileRacebike>();
    if (name == "mountainbike")
        return std::make_unique<PathProfileMountainbike>();
    if (name == "citybike")
        return std::make_unique<PathProfileCitybike>();
    if (name == "foot")
        return std::make_unique<PathProfileFoot>();
    if (name == "default")
        return std::make_unique<PathProfileDefault>();
    return nullptr;
}

bool ParseDegrees(const std::string& text, double& value)
{
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// status RESULT (the router's code, 0 found); cost UNITS or - (no search ran); length
// METRES along the points; expansions N; records N (most alive at once); then point LAT
// LON for each point of the route.
int ImgRoute(const lvtool::Args& argsIn)
{
    lvtool::Args args;
    std::string budget, dump;
    for (size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--budget" && i + 1 < argsIn.size())
            budget = argsIn[++i];
        else if (argsIn[i] == "--dump" && i + 1 < argsIn.size())
            dump = argsIn[++i];
        else
            args.push_back(argsIn[i]);
    }
    if (args.size() < 6)
        return lvtool::Usage(kUsage);
    const size_t files = args.size() - 5;
    std::unique_ptr<IPathProfile> profile = MakeProfile(args[files]);
    double lat1, lon1, lat2, lon2;
    if (!profile || !ParseDegrees(args[files + 1], lat1) || !ParseDegrees(args[files + 2], lon1) ||
        !ParseDegrees(args[files + 3], lat2) || !ParseDegrees(args[files + 4], lon2))
        return lvtool::Usage(kUsage);

    std::vector<std::unique_ptr<GarminImgFileComplete>> containers;
    std::vector<std::unique_ptr<GarminSubImage>> images;
    GarminRouter router;
    router.SetDiagnostics(Utf8ToWide(dump), Utf8ToWide(budget));
    for (size_t i = 0; i < files; ++i) {
        auto file = std::make_unique<GarminImgFileComplete>();
        if (!file->Open(args[i]))
            return lvtool::Fail(args[i] + ": " + WideToUtf8(GetImgErrorText(file->GetError())));
        for (auto factory = file->CreateFactory(); factory->HasCurrent(); factory->Next()) {
            if (auto image = factory->CreateSubImage()) {
                router.AddSubImage(image.get());
                images.push_back(std::move(image));
            }
        }
        containers.push_back(std::move(file));
    }

    std::vector<GarminLatLon> points;
    RouteSearchStats stats;
    const RouteSearchResult result = router.Search(*profile, &lat1, &lon1, &lat2, &lon2, points, nullptr, &stats);
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += GeoDistance(points[i - 1].longitude, points[i - 1].latitude, points[i].longitude,
                              points[i].latitude, 0);
    const bool searched = result == RouteSearchResult::Found && !stats.shortcut;
    std::printf("status\t%d\n", static_cast<int>(result));
    std::printf("cost\t%s\n", searched ? std::to_string(stats.cost).c_str() : "-");
    std::printf("length\t%s\n", lvtool::img::Fixed(length, 1).c_str());
    std::printf("expansions\t%llu\n", static_cast<unsigned long long>(stats.expansions));
    std::printf("records\t%llu\n", static_cast<unsigned long long>(stats.records));
    for (const GarminLatLon& p : points)
        std::printf("point\t%s\t%s\n", lvtool::img::Exact(p.latitude).c_str(), lvtool::img::Exact(p.longitude).c_str());
    return 0;
}

} // namespace

LV_TOOL_COMMAND("img-route", kUsage, ImgRoute);
