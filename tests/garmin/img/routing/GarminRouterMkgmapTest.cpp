// The router on maps that mkgmap compiled from tests/data/garmin/town.osm (a 5 x 5 grid
// of junctions, node id = row and column digit) and twotiles.osm: the car never goes
// straight on from the Zubringer onto the Kirchweg at junction 22 while the bicycle may;
// one-way streets run forward only except for the pedestrian and the default profile;
// a route crosses from one tile into the other; pruning with a small budget still
// routes, a budget of two records keeps nothing, and the queue dumps of three rounds
// are three GPX files; cancelling, placement failures and the route computation's
// statuses.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "formats/FilterGPX.h"
#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/PathProfileCar.h"
#include "garmin/img/routing/PathProfileDefault.h"
#include "garmin/img/routing/PathProfileFoot.h"
#include "garmin/img/routing/PathProfileRacebike.h"
#include "garmin/img/routing/RouteJob.h"
#include "model/geo/GeoLine.h"
#include "model/items/ProjectData.h"
#include "support/TestSupport.h"

namespace {

using lvtest::GarminFixture;

// Every map of the containers, registered with one router.
struct RoutedMaps {
    std::vector<std::unique_ptr<GarminImgFileComplete>> files;
    std::vector<std::unique_ptr<GarminSubImage>> images;
    GarminRouter router;

    void Add(const std::filesystem::path& img)
    {
        auto file = std::make_unique<GarminImgFileComplete>();
        ASSERT_TRUE(file->Open(img)) << img;
        for (auto factory = file->CreateFactory(); factory->HasCurrent(); factory->Next()) {
            if (auto image = factory->CreateSubImage()) {
                router.AddSubImage(image.get());
                images.push_back(std::move(image));
            }
        }
        files.push_back(std::move(file));
    }
};

// Junction rc of town.osm.
GarminLatLon Junction(int rc)
{
    static const double kLon[] = {8.5020, 8.5080, 8.5150, 8.5220, 8.5280};
    return GarminLatLon{47.5020 + 0.004 * (rc / 10 - 1), kLon[rc % 10 - 1]};
}

struct Route {
    RouteSearchResult result = RouteSearchResult::NoPath;
    std::vector<GarminLatLon> points;
    RouteSearchStats stats;

    double Metres() const
    {
        double m = 0;
        for (size_t i = 1; i < points.size(); ++i)
            m += GeoDistance(points[i - 1].longitude, points[i - 1].latitude, points[i].longitude,
                             points[i].latitude, 0);
        return m;
    }
    // The index of the first point within 2 m of the position, or -1.
    int Passes(const GarminLatLon& p) const
    {
        for (size_t i = 0; i < points.size(); ++i) {
            if (GeoDistance(points[i].longitude, points[i].latitude, p.longitude, p.latitude, 0) < 2)
                return static_cast<int>(i);
        }
        return -1;
    }
};

Route Find(GarminRouter& router, const IPathProfile& profile, GarminLatLon from, GarminLatLon to,
           const std::atomic<bool>* cancel = nullptr)
{
    Route r;
    r.result = router.Search(profile, &from.latitude, &from.longitude, &to.latitude, &to.longitude, r.points,
                             cancel, &r.stats);
    return r;
}

class GarminRouterTown : public ::testing::Test {
protected:
    void SetUp() override
    {
        LV_REQUIRE_GARMIN_FIXTURE(town, GarminFixture::Routable);
        m_maps.Add(town.img);
        m_maps.router.SetDiagnostics(L"", L"");
    }
    GarminRouter& Router() { return m_maps.router; }

    RoutedMaps m_maps;
    PathProfileCar m_car;
    PathProfileRacebike m_bike;
    PathProfileFoot m_foot;
    PathProfileDefault m_default;
};

TEST_F(GarminRouterTown, CarNeverTakesTheForbiddenTurn)
{
    // From the middle of the Zubringer (12-22) to junction 32, straight on over 22.
    const GarminLatLon zubringer{47.5040, 8.5080};
    const Route car = Find(Router(), m_car, zubringer, Junction(32));
    EXPECT_EQ(car.result, RouteSearchResult::NoPath) << "the only way on is the forbidden turn";
    const Route bike = Find(Router(), m_bike, zubringer, Junction(32));
    ASSERT_EQ(bike.result, RouteSearchResult::Found);
    ASSERT_GE(bike.Passes(Junction(22)), 0);
    EXPECT_LT(bike.Passes(Junction(22)), bike.Passes(Junction(32)));
    EXPECT_NEAR(bike.Metres(), 445 + 223, 15);
    // From 22 itself nothing forbids the Kirchweg.
    EXPECT_EQ(Find(Router(), m_car, Junction(22), Junction(32)).result, RouteSearchResult::Found);
}

TEST_F(GarminRouterTown, OneWayStreetsRunForwardOnly)
{
    // The Schulweg runs one way from 42 over 43 to 44; the way back by car goes round over
    // the Bahnhofstrasse, the Hauptstrasse and the Kirchweg (about 1420 m instead of 530).
    const struct {
        const IPathProfile* profile;
        int from, to;
        double metres;
    } rows[] = {
        {&m_car, 42, 43, 527},     {&m_car, 43, 42, 1417},  {&m_foot, 43, 42, 527},
        {&m_default, 43, 42, 527}, {&m_bike, 43, 42, 1417},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
        const Route r = Find(Router(), *row.profile, Junction(row.from), Junction(row.to));
        ASSERT_EQ(r.result, RouteSearchResult::Found);
        EXPECT_NEAR(r.Metres(), row.metres, 20);
        ASSERT_GE(r.points.size(), 2u);
        EXPECT_LT(GeoDistance(r.points.front().longitude, r.points.front().latitude,
                              Junction(row.from).longitude, Junction(row.from).latitude, 0),
                  2);
        EXPECT_LT(GeoDistance(r.points.back().longitude, r.points.back().latitude, Junction(row.to).longitude,
                              Junction(row.to).latitude, 0),
                  2);
    }
}

TEST_F(GarminRouterTown, EndpointsWithoutASearch)
{
    const GarminLatLon a = Junction(33);
    Route same = Find(Router(), m_car, a, a);
    EXPECT_EQ(same.result, RouteSearchResult::Found);
    EXPECT_TRUE(same.points.empty());
    // Both points farther from their roads than from each other: an empty route.
    const Route near = Find(Router(), m_foot, {47.5120, 8.5115}, {47.5120, 8.5116});
    EXPECT_EQ(near.result, RouteSearchResult::Found);
    EXPECT_TRUE(near.points.empty());
    // Along one stretch of the Hauptstrasse: the road's own points, no search.
    const Route along = Find(Router(), m_car, {47.5100, 8.5160}, {47.5100, 8.5200});
    ASSERT_EQ(along.result, RouteSearchResult::Found);
    EXPECT_TRUE(along.stats.shortcut);
    EXPECT_NEAR(along.Metres(), 301, 3);
    // Outside every map.
    EXPECT_EQ(Find(Router(), m_car, {10.0, 10.0}, a).result, RouteSearchResult::NoPath);
    GarminRouter empty;
    EXPECT_EQ(Find(empty, m_car, {10.0, 10.0}, a).result, RouteSearchResult::NoRoutingData);
}

TEST_F(GarminRouterTown, CancelDuringPlacement)
{
    std::atomic<bool> cancel{true};
    EXPECT_EQ(Find(Router(), m_car, Junction(11), Junction(55), &cancel).result,
              RouteSearchResult::Cancelled);
}

TEST_F(GarminRouterTown, BudgetPrunesAndRebuildsTheGaps)
{
    const Route unlimited = Find(Router(), m_default, Junction(21), Junction(55));
    ASSERT_EQ(unlimited.result, RouteSearchResult::Found);
    // Budgets of 8 to 13 records: the frame fills again and again, and the path is rebuilt
    // through every gap. 300 bytes pins the records of one gap search that were never
    // given back, which ran the next gap search out of memory.
    for (const wchar_t* budget : {L"288", L"300", L"360", L"400", L"500"}) {
        SCOPED_TRACE(testing::Message() << "budget " << GarminRouter::ParseFrameBytes(budget));
        Router().SetDiagnostics(L"", budget);
        const Route pruned = Find(Router(), m_default, Junction(21), Junction(55));
        ASSERT_EQ(pruned.result, RouteSearchResult::Found);
        EXPECT_GE(pruned.stats.cost, unlimited.stats.cost);
        EXPECT_GE(pruned.stats.rounds, 1u);
        EXPECT_LE(pruned.stats.records, GarminRouter::ParseFrameBytes(budget) / GarminRouter::kRecordBytes);
        // Each frame keeps a record of the skeleton: frames never outnumber the records.
        EXPECT_LT(pruned.stats.rounds, pruned.stats.records);
        EXPECT_NEAR(pruned.Metres(), unlimited.Metres(), 0.01 * unlimited.Metres());
        ASSERT_GE(pruned.Passes(Junction(21)), 0);
        EXPECT_LT(pruned.Passes(Junction(21)), pruned.Passes(Junction(55)));
    }
    // Two records: pruning keeps nothing.
    Router().SetDiagnostics(L"", L"72");
    EXPECT_EQ(Find(Router(), m_default, Junction(21), Junction(55)).result, RouteSearchResult::NoPath);
}

TEST_F(GarminRouterTown, QueueDumpsOfThreeRounds)
{
    lvtest::TempDir dir;
    const std::wstring prefix = (dir.Path() / "q").wstring();
    Router().SetDiagnostics(prefix, L"400");
    ASSERT_EQ(Find(Router(), m_default, Junction(21), Junction(55)).result, RouteSearchResult::Found);
    for (const char* name : {"q.00.gpx", "q.01.gpx", "q.02.gpx"}) {
        SCOPED_TRACE(name);
        ProjectData project;
        ASSERT_TRUE(FilterGPX().Import((dir / name).wstring(), project));
        EXPECT_EQ(project.m_name, L"Links");
        ASSERT_GT(project.m_tracks.GetCount(), 0u);
        const Track& track = *project.m_tracks.GetAt(0);
        if (std::string(name) == "q.00.gpx") {
            EXPECT_EQ(track.m_name.substr(0, 4), L"Src.") << "round 0 holds the start's connectors";
        }
        EXPECT_EQ(track.m_name.substr(track.m_name.size() - 3), L"[m]");
        EXPECT_EQ(track.m_segments.GetAt(0)->m_points.GetCount(), 2u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "q.03.gpx"));
    // Without a prefix nothing is written.
    Router().SetDiagnostics(L"", L"400");
    lvtest::TempDir other;
    Find(Router(), m_default, Junction(21), Junction(55));
    EXPECT_TRUE(std::filesystem::is_empty(other.Path()));
}

TEST(GarminRouterTiles, RoutesFromOneTileIntoTheOther)
{
    LV_REQUIRE_GARMIN_FIXTURE(tiles, GarminFixture::TwoTiles);
    RoutedMaps maps;
    maps.Add(tiles.img);
    ASSERT_EQ(maps.router.GetSubImageCount(), 2u);
    PathProfileCar car;
    // From the Weststrasse (west tile) to the Oststrasse (east tile).
    const Route r = Find(maps.router, car, {47.4750, 8.4600}, {47.4900, 8.5030});
    ASSERT_EQ(r.result, RouteSearchResult::Found);
    const double split = 8.4814453125;
    EXPECT_LT(r.points.front().longitude, split);
    EXPECT_GT(r.points.back().longitude, split);
    EXPECT_NEAR(r.Metres(), 890 + 3235 + 778, 30);
}

// A profile that makes the search slow enough for the caller's polling to be seen.
class SlowProfile : public PathProfileDefault {
public:
    int32_t GetEdgeCost(const RoutingEdge& edge) const override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return PathProfileDefault::GetEdgeCost(edge);
    }
};

TEST_F(GarminRouterTown, ComputeRouteAnswers)
{
    const GarminLatLon a = Junction(21), b = Junction(55);
    const double from[] = {a.latitude, a.longitude}, to[] = {b.latitude, b.longitude};
    RouteAnswer answer = ComputeRoute(Router(), from, to, &m_default, nullptr, nullptr);
    ASSERT_TRUE(answer.offer);
    const unsigned count = answer.offer->GetCount();
    ASSERT_GT(count, 2u);
    double lat = 1, lon = 1;
    EXPECT_TRUE(answer.offer->GetPoint(count - 1, &lat, &lon));
    EXPECT_NEAR(lat, b.latitude, 1e-4);
    lat = lon = 1;
    EXPECT_FALSE(answer.offer->GetPoint(count, &lat, &lon));
    EXPECT_EQ(lat, 1);
    EXPECT_EQ(answer.offer->PointAt(0), answer.offer->GetPointRef(0));

    // Start equal to goal: an offer of no points, not a status.
    answer = ComputeRoute(Router(), from, from, &m_default, nullptr, nullptr);
    ASSERT_TRUE(answer.offer);
    EXPECT_EQ(answer.offer->GetCount(), 0u);

    // A callback that answers false at once cancels the search.
    SlowProfile slow;
    int calls = 0;
    answer = ComputeRoute(
        Router(), from, to, &slow,
        [](int, int, void* data) {
            ++*static_cast<int*>(data);
            return false;
        },
        &calls);
    EXPECT_FALSE(answer.offer);
    EXPECT_EQ(answer.status, RouteStatus::Cancelled);
    EXPECT_EQ(calls, 1);

    // Statuses: two records run out while the seeds are made.
    Router().SetDiagnostics(L"", L"36");
    answer = ComputeRoute(Router(), from, to, &m_default, nullptr, nullptr);
    EXPECT_FALSE(answer.offer);
    EXPECT_EQ(answer.status, RouteStatus::OutOfMemory);
    EXPECT_NE(answer.memoryStatus.find(L"dwAvailPhys:"), std::wstring::npos);
    GarminRouter empty;
    EXPECT_EQ(ComputeRoute(empty, from, to, &m_default, nullptr, nullptr).status, RouteStatus::NoRoutingData);
    const double nowhere[] = {10.0, 10.0};
    EXPECT_EQ(ComputeRoute(Router(), nowhere, to, &m_default, nullptr, nullptr).status, RouteStatus::NoPath);
}

} // namespace
