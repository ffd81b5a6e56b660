#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/TimePlanner.h"
#include "core/detail/WaypointProximity.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/series/EquivalentFlatDistanceCycling.h"

namespace {

constexpr int64_t kStart = 1714557600; // 2024-05-01 10:00 UTC
constexpr double kEquator = 6378137.0; // m: Vincenty's distance along the equator is a * dlon

// A point on the equator `metres` east of longitude 0.
std::unique_ptr<Waypoint> EquatorPoint(double metres, double ele = kNoValue)
{
    auto p = std::make_unique<Waypoint>();
    p->m_lon = metres / kEquator * 180 / M_PI;
    p->m_ele = ele;
    return p;
}

// Points at the given distances east along the equator. A thousandth of a millimetre
// per metre keeps every total just past its round number.
Route EquatorRoute(const std::vector<double>& metres)
{
    Route route;
    for (double m : metres)
        route.m_points.Add(EquatorPoint(m * 1.000001));
    return route;
}

MetaItem ItemOf(Route& route)
{
    MetaItem item;
    item.SetRoute(&route);
    return item;
}

TimePlannerSettings Basic(double speed)
{
    TimePlannerSettings s;
    s.m_StartTime = kStart;
    s.m_AverageSpeed = speed;
    return s;
}

std::vector<int64_t> Plan(const TimePlannerSettings& settings, Route& route, const Wpts& waypoints = {},
                          std::vector<double> gradients = {})
{
    std::vector<int64_t> times;
    EXPECT_TRUE(settings.Plan(ItemOf(route), waypoints, gradients, times));
    for (int64_t& t : times)
        t -= kStart;
    return times;
}

// A model that makes every step cost `extra` metres more.
class FlatModel : public EquivalentFlatDistance {
public:
    explicit FlatModel(double extra) : m_extra(extra) {}
    const std::wstring& GetName() const override { return m_name; }
    bool IsValid() const override { return true; }
    double Compute(double, double, double, double) const override { return m_extra; }
    bool GetFlatPower(double&) const override { return false; }
    std::unique_ptr<EquivalentFlatDistance> Clone() const override
    {
        return std::make_unique<FlatModel>(*this);
    }

private:
    std::wstring m_name = L"flat";
    double m_extra;
};

TEST(TimePlannerSettings, ValidityNeedsStartSpeedModelAndNoNegativeRest)
{
    struct Case {
        const char* what;
        void (*edit)(TimePlannerSettings&);
        bool valid;
    };
    const Case cases[] = {
        {"basic", [](TimePlannerSettings&) {}, true},
        {"start 0", [](TimePlannerSettings& s) { s.m_StartTime = 0; }, false},
        {"speed 0", [](TimePlannerSettings& s) { s.m_AverageSpeed = 0; }, false},
        {"speed negative", [](TimePlannerSettings& s) { s.m_AverageSpeed = -1; }, false},
        {"speed NaN", [](TimePlannerSettings& s) { s.m_AverageSpeed = NAN; }, false},
        {"gradient without model", [](TimePlannerSettings& s) { s.m_EquivalentFlatDistanceEnabled = true; },
         false},
        {"gradient with a model not ready",
         [](TimePlannerSettings& s) {
             s.m_EquivalentFlatDistanceEnabled = true;
             s.SetEquivalentFlatDistanceProfile(std::make_unique<EquivalentFlatDistanceCycling>(0, 0));
         },
         false},
        {"gradient with a ready model",
         [](TimePlannerSettings& s) {
             s.m_EquivalentFlatDistanceEnabled = true;
             s.SetEquivalentFlatDistanceProfile(std::make_unique<EquivalentFlatDistanceCycling>(0, 5));
         },
         true},
        {"negative rest while off", [](TimePlannerSettings& s) { s.m_ExtraTime = -1; }, true},
        {"negative rest", [](TimePlannerSettings& s) { s.m_ExtraTimeEnabled = true, s.m_ExtraTime = -1; },
         false},
        {"negative rest distance",
         [](TimePlannerSettings& s) { s.m_ExtraTimeEnabled = true, s.m_ExtraTimeDistance = -1; }, false},
        {"negative rest period",
         [](TimePlannerSettings& s) { s.m_ExtraTimeEnabled = true, s.m_ExtraTimePeriod = -1; }, false},
        {"negative proximity while off", [](TimePlannerSettings& s) { s.m_ExtraTimePoiProximity = -1; },
         true},
        {"negative point rest",
         [](TimePlannerSettings& s) { s.m_ExtraTimePoiEnabled = true, s.m_ExtraTimePoi = -1; }, false},
        {"negative proximity",
         [](TimePlannerSettings& s) { s.m_ExtraTimePoiEnabled = true, s.m_ExtraTimePoiProximity = -1; },
         false},
        {"negative minimum period",
         [](TimePlannerSettings& s) { s.m_ExtraTimePoiEnabled = true, s.m_ExtraTimePoiMinperiod = -1; },
         false},
    };
    Route route = EquatorRoute({0, 1000});
    for (unsigned i = 0; i < route.m_points.GetCount(); ++i)
        route.m_points.GetAt(i)->m_ele = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimePlannerSettings s = Basic(5);
        c.edit(s);
        EXPECT_EQ(s.IsValid(), c.valid);
        std::vector<int64_t> times;
        const std::vector<double> gradients(2, 0.0);
        EXPECT_EQ(s.Plan(ItemOf(route), Wpts(), gradients, times), c.valid);
    }
}

TEST(TimePlannerSettings, CopyClonesTheModelAndResetClearsAll)
{
    TimePlannerSettings s = Basic(4);
    s.m_Summary = L"Plan\n";
    s.m_ExtraTimePoiEnabled = true;
    s.SetEquivalentFlatDistanceProfile(std::make_unique<EquivalentFlatDistanceCycling>(2, 8));
    TimePlannerSettings copy(s);
    ASSERT_NE(copy.GetEquivalentFlatDistanceProfile(), nullptr);
    EXPECT_NE(copy.GetEquivalentFlatDistanceProfile(), s.GetEquivalentFlatDistanceProfile());
    EXPECT_EQ(copy.GetEquivalentFlatDistanceProfile()->GetName(),
              s.GetEquivalentFlatDistanceProfile()->GetName());
    EXPECT_EQ(copy.m_Summary, L"Plan\n");
    EXPECT_TRUE(copy.m_ExtraTimePoiEnabled);
    s.Reset();
    EXPECT_EQ(s.GetEquivalentFlatDistanceProfile(), nullptr);
    EXPECT_EQ(s.m_StartTime, 0);
    EXPECT_EQ(s.m_AverageSpeed, 0);
    EXPECT_FALSE(s.m_ExtraTimePoiEnabled);
    EXPECT_TRUE(s.m_Summary.empty());
    // The copy's model outlives the original's.
    EXPECT_EQ(copy.GetEquivalentFlatDistanceProfile()->GetName(), L"Racing Bike (tops)");
}

TEST(TimePlannerSettings, PeriodicRestsByDistanceAndByTime)
{
    // 10 km at 5 m/s with points every kilometre.
    std::vector<double> metres;
    for (int k = 0; k <= 10; ++k)
        metres.push_back(k * 1000.0);
    Route route = EquatorRoute(metres);

    TimePlannerSettings byDistance = Basic(5);
    byDistance.m_ExtraTimeEnabled = true;
    byDistance.m_ExtraTime = 600;
    byDistance.m_ExtraTimeDistance = 3000;
    // Rests at 3, 6 and 9 km: the time of a point is when the traveller leaves it.
    EXPECT_EQ(Plan(byDistance, route),
              (std::vector<int64_t>{0, 200, 400, 1200, 1400, 1600, 2400, 2600, 2800, 3600, 3800}));

    TimePlannerSettings byTime = Basic(5);
    byTime.m_ExtraTimeEnabled = true;
    byTime.m_ExtraTime = 100;
    byTime.m_ExtraTimePeriod = 500;
    // Due at 500 s planned: the first point at or past it is 600 s (3 km); the next is
    // due 500 s later at 1000 s, reached at 1100 s (5 km); then at 1500 s, reached at
    // 1600 s (7 km); then 2000 s, reached at 2100 s (9 km).
    EXPECT_EQ(Plan(byTime, route),
              (std::vector<int64_t>{0, 200, 400, 700, 900, 1200, 1400, 1700, 1900, 2200, 2400}));

    TimePlannerSettings off = byDistance;
    off.m_ExtraTimeEnabled = false;
    EXPECT_EQ(Plan(off, route).back(), 2000);
}

TEST(TimePlannerSettings, RestsAtPointsOfInterest)
{
    // Points every 100 m; waypoints at 0 (the start), 300 and 400 m.
    std::vector<double> metres;
    for (int k = 0; k <= 6; ++k)
        metres.push_back(k * 100.0);
    Route route = EquatorRoute(metres);
    Wpts waypoints;
    for (double m : {0.0, 300.0, 400.0})
        waypoints.m_points.Add(EquatorPoint(m * 1.000001));

    TimePlannerSettings s = Basic(1);
    s.m_ExtraTimePoiEnabled = true;
    s.m_ExtraTimePoi = 50;
    s.m_ExtraTimePoiProximity = 20;
    // The start at a waypoint gets nothing; 300 m is the first point near one after being
    // away; 400 m is near one too but follows at once, so the flag is still set.
    EXPECT_EQ(Plan(s, route, waypoints), (std::vector<int64_t>{0, 100, 200, 350, 450, 550, 650}));

    // With the minimum period no rest is due before 360 s planned: none at 300 m, and at
    // 400 m (reached at 400 s) the flag was cleared by the early arrival at 300 m.
    s.m_ExtraTimePoiMinperiod = 360;
    EXPECT_EQ(Plan(s, route, waypoints), (std::vector<int64_t>{0, 100, 200, 300, 450, 550, 650}));

    // Beside a periodic rest the longer one counts, not both.
    s.m_ExtraTimePoiMinperiod = 0;
    s.m_ExtraTimeEnabled = true;
    s.m_ExtraTime = 30;
    s.m_ExtraTimeDistance = 300;
    EXPECT_EQ(Plan(s, route, waypoints), (std::vector<int64_t>{0, 100, 200, 350, 450, 550, 680}));
}

TEST(TimePlannerSettings, GradientNeedsValuesAndTimesNeverFall)
{
    Route route = EquatorRoute({0, 100, 200, 300});
    for (unsigned i = 0; i < route.m_points.GetCount(); ++i)
        route.m_points.GetAt(i)->m_ele = 100;
    TimePlannerSettings s = Basic(1);
    s.m_EquivalentFlatDistanceEnabled = true;
    s.SetEquivalentFlatDistanceProfile(std::make_unique<FlatModel>(50));
    const std::vector<double> level(4, 0.0);
    EXPECT_EQ(Plan(s, route, {}, level), (std::vector<int64_t>{0, 150, 300, 450}));

    std::vector<int64_t> times;
    EXPECT_FALSE(s.Plan(ItemOf(route), Wpts(), std::vector<double>(3, 0.0), times)) << "one gradient short";
    std::vector<double> gap = level;
    gap[2] = kNoValue;
    EXPECT_FALSE(s.Plan(ItemOf(route), Wpts(), gap, times)) << "a point without gradient";
    route.m_points.GetAt(1)->m_ele = kNoValue;
    EXPECT_FALSE(s.Plan(ItemOf(route), Wpts(), level, times)) << "a point without elevation";
    route.m_points.GetAt(1)->m_ele = 100;

    // A model that saves more than the step takes would run the clock back: the times hold.
    s.SetEquivalentFlatDistanceProfile(std::make_unique<FlatModel>(-150));
    EXPECT_EQ(Plan(s, route, {}, level), (std::vector<int64_t>{0, 0, 0, 0}));
}

TEST(TimePlannerSettings, TrackRunsOnAcrossSegments)
{
    Track track;
    for (int s = 0; s < 2; ++s) {
        auto segment = std::make_unique<TrkSeg>();
        for (int k = 0; k < 3; ++k)
            segment->m_points.Add(EquatorPoint((s * 5 + k) * 100 * 1.000001));
        track.m_segments.Add(std::move(segment));
    }
    MetaItem item;
    item.SetTrack(&track);
    std::vector<int64_t> times;
    ASSERT_TRUE(Basic(2).Plan(item, Wpts(), {}, times));
    EXPECT_EQ(times, (std::vector<int64_t>{kStart, kStart + 50, kStart + 100, kStart + 250, kStart + 300,
                                           kStart + 350}));
}

TEST(TimePlannerSettings, SummaryReplacesItsBlockOrIsAppended)
{
    struct Case {
        const wchar_t* before;
        const wchar_t* after;
    };
    const Case cases[] = {
        {L"", L"Time Planner\nNEW\n--\n"},
        {L"Hilly", L"Hilly\nTime Planner\nNEW\n--\n"},
        {L"Hilly\n", L"Hilly\nTime Planner\nNEW\n--\n"},
        {L"A\nTime Planner\nold 1\nold 2\n--\nB", L"A\nTime Planner\nNEW\n--\nB"},
        {L"Time Planner\nold\n--\n", L"Time Planner\nNEW\n--\n"},
        // A head without its end is no block.
        {L"Time Planner\nold", L"Time Planner\nold\nTime Planner\nNEW\n--\n"},
    };
    TimePlannerSettings s;
    s.m_Summary = L"NEW\n";
    for (const Case& c : cases) {
        std::wstring comment = c.before;
        s.AddSummaryToComment(comment);
        EXPECT_EQ(comment, c.after) << std::wstring(c.before).size();
    }
    s.m_Summary.clear();
    std::wstring comment = L"untouched";
    s.AddSummaryToComment(comment);
    EXPECT_EQ(comment, L"untouched");
}

TEST(WaypointProximity, GridAnswersAsTestingEachWaypoint)
{
    std::mt19937 random(32);
    std::uniform_real_distribution<double> unit(0, 1);
    for (double radius : {0.0, 5.0, 150.0, 20000.0}) {
        // Clusters near a pole, the antimeridian and the equator, where cubes meet.
        SmartArray<Waypoint> waypoints;
        const double centres[][2] = {{179.99, 89.99}, {-179.99, 0}, {8, 47}, {0, 0}};
        for (int i = 0; i < 200; ++i) {
            auto w = std::make_unique<Waypoint>();
            const double* c = centres[i % 4];
            w->m_lon = c[0] + (unit(random) - 0.5) * 0.02;
            w->m_lat = std::min(90.0, c[1] + (unit(random) - 0.5) * 0.02);
            waypoints.Add(std::move(w));
        }
        core::detail::WaypointProximity near(waypoints, radius);
        int hits = 0;
        for (int q = 0; q < 800; ++q) {
            const double* c = centres[q % 4];
            double lon = c[0] + (unit(random) - 0.5) * 0.03;
            const double lat = std::min(90.0, c[1] + (unit(random) - 0.5) * 0.03);
            if (lon > 180)
                lon -= 360;
            if (q % 50 == 0) { // exactly on a waypoint
                lon = waypoints.GetAt(q % 200)->m_lon;
                const bool expected = near.AnyWithinLinear(lon, waypoints.GetAt(q % 200)->m_lat);
                EXPECT_TRUE(expected);
                EXPECT_EQ(near.AnyWithin(lon, waypoints.GetAt(q % 200)->m_lat), expected);
                continue;
            }
            const bool expected = near.AnyWithinLinear(lon, lat);
            hits += expected;
            ASSERT_EQ(near.AnyWithin(lon, lat), expected) << radius << " " << lon << " " << lat;
        }
        if (radius >= 150) {
            EXPECT_GT(hits, 0);
        }
    }
}

} // namespace
