#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "model/geo/GeoLine.h"
#include "model/items/MetaItem.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"

namespace {

constexpr double kLon0 = 8.5;
constexpr double kLat0 = 47.25;
constexpr double kAzimuth = 63;

// A point `s` metres from the origin along one geodesic, so that distances along the list
// add up.
std::unique_ptr<Waypoint> At(double s, int method = kGeoVincenty)
{
    auto p = std::make_unique<Waypoint>();
    GeoDestination(kLon0, kLat0, s, kAzimuth, p->m_lon, p->m_lat, method);
    return p;
}

void Fill(Wpts& list, std::initializer_list<double> distances, int method = kGeoVincenty)
{
    for (double s : distances)
        list.m_points.Add(At(s, method));
}

// Each point's distance from the origin.
std::vector<double> Distances(const SmartArray<Waypoint>& points, int method = kGeoVincenty)
{
    std::vector<double> out;
    for (unsigned i = 0; i < points.GetCount(); ++i)
        out.push_back(GeoDistance(kLon0, kLat0, points.GetAt(i)->m_lon, points.GetAt(i)->m_lat, method));
    return out;
}

void ExpectDistances(const SmartArray<Waypoint>& points, const std::vector<double>& expected,
                     int method = kGeoVincenty)
{
    std::vector<double> actual = Distances(points, method);
    ASSERT_EQ(actual.size(), expected.size()) << testing::PrintToString(actual);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << "point " << i;
}

} // namespace

TEST(Densify, SplitsLongStepsEvenly)
{
    for (int method : {kGeoVincenty, kGeoGreatCircle, kGeoRhumbLine}) {
        SCOPED_TRACE(method);
        Route route;
        Fill(route, {0, 250, 300, 550}, method);
        route.m_points.GetAt(1)->SetName(L"B");
        SmartArray<Waypoint> out;
        EXPECT_EQ(route.Densify(out, 100, method, nullptr), 8u);
        ExpectDistances(out, {0, 250.0 / 3, 500.0 / 3, 250, 300, 300 + 250.0 / 3, 300 + 500.0 / 3, 550},
                        method);
        EXPECT_EQ(out.GetAt(3)->Name(), L"B"); // copies are full copies
        EXPECT_FALSE(out.GetAt(1)->HasElevation());
        EXPECT_EQ(route.m_points.GetCount(), 4u);
    }

    // A step exactly as long as the limit stays whole; a previous point counts as the first step.
    Route route;
    Fill(route, {0, 100});
    const Waypoint* a = route.m_points.GetAt(0);
    const Waypoint* b = route.m_points.GetAt(1);
    SmartArray<Waypoint> out;
    EXPECT_EQ(
        route.Densify(out, GeoDistance(a->m_lon, a->m_lat, b->m_lon, b->m_lat, 0), kGeoVincenty, nullptr),
        2u);
    auto before = At(-150);
    EXPECT_EQ(route.Densify(out, 100.5, kGeoVincenty, before.get()), 3u);
    ExpectDistances(out, {0, 100, 75, 0, 100});                  // -75 lies behind the origin
    EXPECT_EQ(route.Densify(out, 0, kGeoVincenty, nullptr), 2u); // no usable limit: copies only
}

TEST(Densify, TrackJoinsSegmentsOnlyWhenAsked)
{
    Track track;
    Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), {0, 100});
    track.m_segments.Add(std::make_unique<TrkSeg>()); // an empty segment in between
    Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), {400, 450});
    SmartArray<Waypoint> joined, apart;
    EXPECT_EQ(track.Densify(joined, 100.5, kGeoVincenty, true), 6u);
    ExpectDistances(joined, {0, 100, 200, 300, 400, 450});
    EXPECT_EQ(track.Densify(apart, 100.5, kGeoVincenty, false), 4u);

    MetaItem item;
    item.SetTrack(&track);
    SmartArray<Waypoint> viaItem;
    EXPECT_EQ(item.Densify(viaItem, 100.5, kGeoVincenty), 6u);
    item.SetTrackSegment(track.m_segments.GetAt(2), &track);
    EXPECT_EQ(item.Densify(viaItem, 10, kGeoVincenty), 6u);
    item.SetTrackList(nullptr);
    EXPECT_EQ(item.Densify(viaItem, 10, kGeoVincenty), 0u);
    EXPECT_EQ(viaItem.GetCount(), 12u);
}

TEST(Milestones, EveryIntervalAlongARoute)
{
    Route route;
    Fill(route, {0, 1200, 2500});
    route.m_points.GetAt(0)->SetName(L"Start");
    SmartArray<Waypoint> out;
    EXPECT_EQ(route.Milestones(out, 1000, kGeoVincenty), 3u);
    ExpectDistances(out, {0, 1000, 2000});
    EXPECT_EQ(out.GetAt(0)->Name(), L"Start");
    EXPECT_EQ(out.GetAt(1)->Name(), L"");

    // A milestone exactly on a point is a new point there.
    Route two;
    Fill(two, {0, 700});
    two.m_points.GetAt(1)->SetName(L"End");
    const Waypoint* start = two.m_points.GetAt(0);
    const Waypoint* end = two.m_points.GetAt(1);
    const double d = GeoDistance(start->m_lon, start->m_lat, end->m_lon, end->m_lat, kGeoVincenty);
    out.DeleteAll();
    EXPECT_EQ(two.Milestones(out, d, kGeoVincenty), 2u);
    EXPECT_EQ(out.GetAt(1)->Name(), L"");
    EXPECT_NEAR(out.GetAt(1)->m_lat, end->m_lat, 1e-12);
    EXPECT_NEAR(out.GetAt(1)->m_lon, end->m_lon, 1e-12);
}

TEST(Milestones, CarryOnAcrossSegmentsAndCalls)
{
    Track track;
    Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), {0, 700});
    Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), {700, 1500});
    SmartArray<Waypoint> out;
    EXPECT_EQ(track.Milestones(out, 1000, kGeoVincenty), 2u);
    ExpectDistances(out, {0, 1000});

    // A gap between segments counts as distance.
    Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), {2100, 2200});
    out.DeleteAll();
    EXPECT_EQ(track.Milestones(out, 1000, kGeoVincenty), 3u);
    ExpectDistances(out, {0, 1000, 2000});

    // The previous point and the distance beyond the last milestone come back.
    Route route;
    Fill(route, {1500, 2600});
    auto start = At(0);
    const Waypoint* previous = start.get();
    double carried = 200;
    out.DeleteAll();
    EXPECT_EQ(route.Milestones(out, 1000, kGeoVincenty, &previous, &carried), 2u);
    ExpectDistances(out, {800, 1800}); // 1000 - 200 from the start, then every 1000
    EXPECT_EQ(previous, route.m_points.GetAt(1));
    EXPECT_NEAR(carried, 2600 + 200 - 2000, 1e-6);
    EXPECT_EQ(route.Milestones(out, 0, kGeoVincenty), 0u);
}

// The walk measures the line as GetLength does, to the last bit, so a caller's limit on the
// count of milestones decides as a length measured first would; it stops before the leg
// that reaches the limit and makes none of that leg's points.
TEST(Milestones, WalkMeasuresTheLineAndStopsAtTheLimit)
{
    for (int method : {kGeoVincenty, kGeoGreatCircle, kGeoRhumbLine}) {
        SCOPED_TRACE(method);
        Track track;
        Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), {0, 700.3, 1333.3}, method);
        track.m_segments.Add(std::make_unique<TrkSeg>());
        Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), {1900.7, 2500, 3210.9}, method);
        SmartArray<Waypoint> out;
        MilestoneWalk walk;
        EXPECT_EQ(track.Milestones(out, 1000, method, walk), 4u);
        EXPECT_FALSE(walk.stopped);
        EXPECT_EQ(walk.along, track.GetLength(GeoDistanceFunction(method)));

        // 3.2109 intervals in all: a limit of 2.4 stops before the leg from 1900.7 to 2500.
        out.DeleteAll();
        walk = MilestoneWalk();
        walk.maxIntervals = 2.4;
        EXPECT_EQ(track.Milestones(out, 1000, method, walk), 2u);
        EXPECT_TRUE(walk.stopped);
        EXPECT_NEAR(walk.along, 1900.7, 1e-6);
        ExpectDistances(out, {0, 1000}, method);
        walk.maxIntervals = HUGE_VAL;
        EXPECT_EQ(track.Milestones(out, 1000, method, walk), 0u); // a stopped walk stays stopped
    }
}

TEST(InsertIntermediatePoints, LongestStepsFirstUntilTheLimit)
{
    Route route;
    Fill(route, {0, 300, 450});
    Waypoint& a = *route.m_points.GetAt(0);
    Waypoint& b = *route.m_points.GetAt(1);
    a.m_ele = 100;
    b.m_ele = 400;
    a.m_time = 1000;
    b.m_time = 1031;

    // Without a limit, in place: the 300 m step gets 100 and then the middle of the rest.
    EXPECT_EQ(route.InsertIntermediatePoints(route, 100.5, kGeoVincenty, -1), 6u);
    ExpectDistances(route.m_points, {0, 100, 200, 300, 375, 450});
    EXPECT_NEAR(route.m_points.GetAt(1)->m_ele, 200, 1e-6);
    EXPECT_NEAR(route.m_points.GetAt(2)->m_ele, 300, 1e-6);
    EXPECT_EQ(route.m_points.GetAt(1)->m_time, 1010);      // 10.33 s rounded
    EXPECT_EQ(route.m_points.GetAt(2)->m_time, 1021);      // 1010 + 10.5 s rounded up
    EXPECT_FALSE(route.m_points.GetAt(4)->HasElevation()); // the last point has none
    EXPECT_FALSE(route.m_points.GetAt(4)->HasTime());

    // A limit of one more point: it goes into the longest step; the rest are only counted.
    Route source;
    Fill(source, {0, 150, 450});
    Route target;
    Fill(target, {9999});
    EXPECT_EQ(source.InsertIntermediatePoints(target, 100.5, kGeoVincenty, 4), 3u + 1 + 1 + 1);
    ExpectDistances(target.m_points, {0, 150, 250, 450});

    // A limit below the count: nothing inserted, the count tells what was wanted.
    EXPECT_EQ(source.InsertIntermediatePoints(target, 100.5, kGeoVincenty, 2), 3u + 1 + 2);
    ExpectDistances(target.m_points, {0, 150, 450});

    Route empty;
    EXPECT_EQ(empty.InsertIntermediatePoints(target, 100, kGeoVincenty, -1), 0u);
    EXPECT_EQ(target.m_points.GetCount(), 0u);
}

TEST(MetaItemResample, SpacingThatIsNoLengthInsertsNothing)
{
    Track track;
    auto* first = track.m_segments.Add(std::make_unique<TrkSeg>());
    Fill(*first, {0, 1000});
    auto* second = track.m_segments.Add(std::make_unique<TrkSeg>());
    Fill(*second, {2000, 2250});
    second->m_points.GetAt(0)->m_ele = 500;
    MetaItem item;
    item.SetTrack(&track);
    const struct {
        double spacing;
        unsigned count;
    } rows[] = {{300, 4 + 3 + 3}, {0, 4}, {-5, 4}, {NAN, 4}, {INFINITY, 4}, {DBL_MAX, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.spacing);
        Wpts target;
        EXPECT_EQ(item.Resample(target, row.spacing, kGeoVincenty), row.count);
        ASSERT_EQ(target.m_points.GetCount(), row.count);
        if (row.spacing == 300) {
            // The gap between the segments is filled too; inserted points carry no elevation.
            auto d = Distances(target.m_points);
            for (size_t i = 1; i < d.size(); ++i)
                EXPECT_LE(d[i] - d[i - 1], 300 + 1e-6);
            EXPECT_FALSE(target.m_points.GetAt(1)->HasElevation());
        }
    }
}
