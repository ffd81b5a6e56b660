#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/geo/GeoLine.h"
#include "model/series/PointSeries.h"
#include "model/items/ProjectData.h"

namespace {

// Points on the equator by the great circle: `metres` along it, so distances read plainly.
constexpr double kDegreesPerMetre = 180 / 2.00016e7;
constexpr double kNone = kNoValue;

struct P {
    double metres;
    int64_t time = kNoTime;
    double ele = kNoValue;
    uint16_t heartRate = Waypoint::kNoHeartRate;
    uint16_t cadence = Waypoint::kNoCadence;
    uint16_t power = Waypoint::kNoPower;
};

void Fill(Wpts& list, const std::vector<P>& points)
{
    for (const P& p : points) {
        auto w = std::make_unique<Waypoint>();
        w->m_lon = p.metres * kDegreesPerMetre;
        w->m_time = p.time;
        w->m_ele = p.ele;
        w->m_heartRate = p.heartRate;
        w->m_cadence = p.cadence;
        w->m_power = p.power;
        list.m_points.Add(std::move(w));
    }
}

MetaItem RouteOf(Route& route, const std::vector<P>& points)
{
    Fill(route, points);
    MetaItem item;
    item.SetRoute(&route);
    return item;
}

std::vector<double> Channel(PointSeries& series, int channel)
{
    series.ComputeChannel(channel);
    std::span<const double> values = series.GetChannel(channel);
    return {values.begin(), values.end()};
}

// Compares a channel with a row of expected values (kNone where there is none).
void ExpectChannel(PointSeries& series, int channel, const std::vector<double>& expected,
                   double tolerance = 1e-6)
{
    std::vector<double> actual = Channel(series, channel);
    ASSERT_EQ(actual.size(), expected.size()) << "channel " << channel;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("channel " + std::to_string(channel) + " record " + std::to_string(i));
        if (!HasValue(expected[i]))
            EXPECT_EQ(actual[i], kNone);
        else
            EXPECT_NEAR(actual[i], expected[i], tolerance);
    }
}

} // namespace

TEST(PointSeries, BuildsRecordsForPointListsAndTracks)
{
    ProjectData project;
    Fill(project.m_waypoints, {{0}, {10}});
    Track* track = project.m_tracks.Add(std::make_unique<Track>());
    Fill(*track->m_segments.Add(std::make_unique<TrkSeg>()), {{0}, {10}});
    track->m_segments.Add(std::make_unique<TrkSeg>());
    Fill(*track->m_segments.Add(std::make_unique<TrkSeg>()), {{20}, {30}, {40}});

    PointSeries series;
    MetaItem item;
    item.SetProject(&project);
    EXPECT_EQ(series.Build(item, kGeoGreatCircle, false, 5, 0), 0u);
    EXPECT_EQ(series.GetKind(), MetaItem::kNone);
    item.SetPoint(project.m_waypoints.m_points.GetAt(0));
    EXPECT_EQ(series.Build(item, kGeoGreatCircle, false, 5, 0), 0u);

    item.SetWaypointList(&project.m_waypoints);
    ASSERT_EQ(series.Build(item, kGeoGreatCircle, false, 5, 0), 2u);
    EXPECT_EQ(series.GetKind(), MetaItem::kWaypointList);
    EXPECT_EQ(series.GetRecord(1).m_point, project.m_waypoints.m_points.GetAt(1));
    MetaItem container;
    int index = -1;
    ASSERT_TRUE(series.GetPointItem(1, container, index));
    EXPECT_EQ(container, item);
    EXPECT_EQ(index, 1);

    item.SetTrack(track);
    ASSERT_EQ(series.Build(item, kGeoGreatCircle, false, 5, 0), 5u);
    EXPECT_EQ(series.GetRecord(3).m_segment, 2);
    EXPECT_EQ(series.GetRecord(3).m_index, 1);
    ASSERT_TRUE(series.GetPointItem(3, container, index));
    EXPECT_EQ(container.GetKind(), MetaItem::kTrackSegment);
    EXPECT_EQ(container.GetTrackSegment(), track->m_segments.GetAt(2));
    EXPECT_EQ(container.GetParent(), track);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(series.GetPointItem(5, container, index));
    EXPECT_FALSE(series.GetPointItem(-1, container, index));
    EXPECT_EQ(series.IndexOfPoint(track->m_segments.GetAt(2)->m_points.GetAt(2)), 4);
    EXPECT_EQ(series.IndexOfPoint(project.m_waypoints.m_points.GetAt(0)), -1);
    EXPECT_EQ(series.IndexOfPoint(nullptr), -1);

    // Nothing is computed until asked for, and new parameters drop what was.
    EXPECT_TRUE(series.GetChannel(PointSeries::kDistance).empty());
    series.ComputeChannels({PointSeries::kDistance, 99, -1});
    EXPECT_TRUE(series.IsComputed(PointSeries::kStep));
    EXPECT_TRUE(series.IsComputed(PointSeries::kCourse));
    EXPECT_FALSE(series.IsComputed(PointSeries::kElapsed));
    series.SetParameters(kGeoVincenty, true, 5, 0);
    EXPECT_FALSE(series.IsComputed(PointSeries::kDistance));
    EXPECT_EQ(series.GetValue(0, PointSeries::kDistance), kNone);
    series.Reset();
    EXPECT_EQ(series.GetRecordCount(), 0u);
    EXPECT_EQ(series.GetKind(), MetaItem::kNone);
}

TEST(PointSeries, TrackDistancesAndSpeedsAcrossSegments)
{
    Track track;
    Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), {{0, 1000}, {100, 1020}});
    Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), {{300, 1100}, {400, 1110}});
    MetaItem item;
    item.SetTrack(&track);
    PointSeries series;
    series.Build(item, kGeoGreatCircle, false, 5, 0);
    // The gap between the segments is a step like any other.
    ExpectChannel(series, PointSeries::kStep, {0, 100, 200, 100});
    ExpectChannel(series, PointSeries::kDistance, {0, 100, 300, 400});
    ExpectChannel(series, PointSeries::kCourse, {0, 90, 90, 90});
    ExpectChannel(series, PointSeries::kElapsed, {0, 20, 100, 110});
    // Apart, the step into the second segment has no speed and adds nothing to the average.
    ExpectChannel(series, PointSeries::kSpeed, {kNone, 5, kNone, 10});
    ExpectChannel(series, PointSeries::kAverageSpeed, {kNone, 5, 5, 200.0 / 30});
    ExpectChannel(series, PointSeries::kAutoSplit, {5, 5, 5, 10});

    series.SetParameters(kGeoGreatCircle, true, 5, 0);
    ExpectChannel(series, PointSeries::kSpeed, {kNone, 5, 2.5, 10});
    ExpectChannel(series, PointSeries::kAverageSpeed, {kNone, 5, 300.0 / 100, 400.0 / 110});
}

// A track long enough that its steps are computed on several threads: each step is the
// solver's from the point before, across the segments' seams too, and the distances add up
// in order.
TEST(PointSeries, LongTrackStepsAreTheSolversWhateverThread)
{
    Track track;
    const size_t perSegment = 70001;
    for (int s = 0; s < 2; ++s) {
        TrkSeg* segment = track.m_segments.Add(std::make_unique<TrkSeg>());
        for (size_t i = 0; i < perSegment; ++i) {
            auto w = std::make_unique<Waypoint>();
            const double k = static_cast<double>(s * perSegment + i);
            w->m_lon = 11.39 + 1.3e-4 * k * std::cos(k * 1e-4);
            w->m_lat = 47.26 + 0.8e-4 * k * std::sin(k * 1e-4);
            segment->m_points.Add(std::move(w));
        }
    }
    MetaItem item;
    item.SetTrack(&track);
    for (int method : {kGeoVincenty, kGeoRhumbLine}) {
        PointSeries series;
        const unsigned n = series.Build(item, method, false, 5, 0);
        const std::vector<double> step = Channel(series, PointSeries::kStep);
        const std::vector<double> total = Channel(series, PointSeries::kDistance);
        const std::vector<double> course = Channel(series, PointSeries::kCourse);
        ASSERT_EQ(step.size(), n);
        EXPECT_EQ(step[0], 0);
        EXPECT_EQ(total[0], 0);
        EXPECT_EQ(course[0], 0);
        double sum = 0;
        size_t wrong = 0;
        for (unsigned i = 1; i < n; ++i) {
            const Waypoint& a = *series.GetRecord(i - 1).m_point;
            const Waypoint& b = *series.GetRecord(i).m_point;
            double distance = 0, azimuth = 0;
            GeoDistanceAzimuth(a.m_lon, a.m_lat, b.m_lon, b.m_lat, distance, azimuth, method);
            sum += distance;
            wrong += step[i] != distance || course[i] != azimuth || total[i] != sum;
        }
        EXPECT_EQ(wrong, 0u) << "method " << method;
    }
}

// Channels asked for together on a long item are computed side by side on several threads:
// each column is the one a single request gives, to the last bit, whatever else was asked
// for or computed before, and groups nobody asked for stay uncomputed.
TEST(PointSeries, ChannelsComputedTogetherAreTheOnesComputedAlone)
{
    Track track;
    const size_t perSegment = PointSeries::kConcurrentRecords / 2 + 1000;
    double lon = 11.39, lat = 47.26;
    for (size_t s = 0; s < 2; ++s) {
        TrkSeg* segment = track.m_segments.Add(std::make_unique<TrkSeg>());
        for (size_t i = 0; i < perSegment; ++i) {
            auto w = std::make_unique<Waypoint>();
            const size_t j = s * perSegment + i;
            const double k = static_cast<double>(j);
            // Stops (repeated points), and values missing now and then.
            if (j % 97 >= 3) {
                lon += 1.1e-4 * std::cos(k * 1e-3);
                lat += 0.7e-4;
            }
            w->m_lon = lon;
            w->m_lat = lat;
            w->m_time = j % 1009 == 5 ? kNoTime : 1700000000 + 2 * static_cast<int64_t>(j);
            w->m_ele = j % 211 == 7 ? kNoValue : 600 + 150 * std::sin(k * 7e-4) + 3 * std::sin(k * 0.3);
            w->m_heartRate = j % 89 == 1 ? Waypoint::kNoHeartRate : static_cast<uint16_t>(130 + j % 23);
            w->m_power = j % 5 == 0 ? Waypoint::kNoPower : static_cast<uint16_t>(200 + j % 41);
            w->m_cadence = 85;
            segment->m_points.Add(std::move(w));
        }
    }
    MetaItem item;
    item.SetTrack(&track);
    std::vector<int> all(PointSeries::kChannelCount);
    std::iota(all.begin(), all.end(), 0);
    struct Case {
        const char* what;
        double smoothingWidth;
        std::vector<int> before, together;
    };
    const Case cases[] = {
        {"every channel", 0, {}, all},
        {"smoothed elevation, which reads the distance", 40, {}, all},
        {"speeds computed before", 0, {PointSeries::kSpeed}, all},
        {"two groups and what they read", 0, {}, {PointSeries::kAscent, PointSeries::kPowerSmoothed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointSeries alone, together;
        ASSERT_GE(alone.Build(item, kGeoVincenty, false, 5, c.smoothingWidth),
                  PointSeries::kConcurrentRecords);
        together.Build(item, kGeoVincenty, false, 5, c.smoothingWidth);
        together.ComputeChannels(c.before);
        together.ComputeChannels(c.together);
        for (int channel : c.together)
            alone.ComputeChannel(channel);
        for (int channel = 0; channel < PointSeries::kChannelCount; ++channel) {
            SCOPED_TRACE("channel " + std::to_string(channel));
            const std::span<const double> expected = alone.GetChannel(channel);
            const std::span<const double> actual = together.GetChannel(channel);
            ASSERT_EQ(together.IsComputed(channel), alone.IsComputed(channel));
            if (!alone.IsComputed(channel))
                continue;
            ASSERT_EQ(actual.size(), expected.size());
            EXPECT_EQ(std::memcmp(actual.data(), expected.data(), expected.size_bytes()), 0);
        }
        EXPECT_EQ(together.GetMinGradient(), alone.GetMinGradient());
        EXPECT_EQ(together.GetMaxGradient(), alone.GetMaxGradient());
    }
}

TEST(PointSeries, SpeedOfStopsAndRepeatedPoints)
{
    Route route;
    PointSeries series;
    series.Build(RouteOf(route, {{0, 1000},
                                 {50, 1010},
                                 {50, 1010},
                                 {50, 1070},
                                 {100, 1080},
                                 {150, 1080},
                                 {200, kNoTime},
                                 {250, 1090},
                                 {300, 1085}}),
                 kGeoGreatCircle, false, 5, 0);
    // Same time and place: the speed before; a stop: 0, the average unchanged. No speed for
    // 50 m in no time, without a time on either end, or with the time going back.
    ExpectChannel(series, PointSeries::kSpeed, {kNone, 5, 5, 0, 5, kNone, kNone, kNone, kNone});
    ExpectChannel(series, PointSeries::kAverageSpeed, {kNone, 5, 5, 5, 5, 5, 5, 5, 5});
    ExpectChannel(series, PointSeries::kElapsed, {0, 10, 10, 70, 80, 80, kNone, 90, 85});
}

TEST(PointSeries, MovingAveragesAndSplits)
{
    // Steps of 30 m: four at 3 m/s, then four at 6 m/s.
    Route route;
    PointSeries series;
    series.Build(RouteOf(route, {{0, 1000},
                                 {30, 1010},
                                 {60, 1020},
                                 {90, 1030},
                                 {120, 1040},
                                 {150, 1045},
                                 {180, 1050},
                                 {210, 1055},
                                 {240, 1060}}),
                 kGeoGreatCircle, false, 5, 0);
    // The window keeps the fewest last steps that still exceed its length.
    ExpectChannel(series, PointSeries::kAverage100m, {kNone, 3, 3, 3, 3, 120.0 / 35, 4, 4.8, 6});
    ExpectChannel(series, PointSeries::kAverage1000m, {kNone, 3, 3, 3, 3, 150.0 / 45, 3.6, 210.0 / 55, 4});
    // Splits end at the first record at or past each 100 m, and at the last record.
    ExpectChannel(series, PointSeries::kSplit100m, {3, 3, 3, 3, 3, 6, 6, 6, 6});
    ExpectChannel(series, PointSeries::kSplit100yd, {3, 3, 3, 3, 3, 6, 6, 6, 6});
    ExpectChannel(series, PointSeries::kSplit1000m, std::vector<double>(9, 4));
    ExpectChannel(series, PointSeries::kAutoSplit, std::vector<double>(9, 4));
}

TEST(PointSeries, AscentDescentAndPointValues)
{
    Route route;
    PointSeries series;
    series.Build(RouteOf(route, {{0, kNoTime, kNoValue, 0, 0xFFFF, 0},
                                 {10, kNoTime, 500, 120, 80, 0xFFFF},
                                 {20, kNoTime, 490, 0, 0, 250},
                                 {30, kNoTime, 497, 0, 0xFFFF, 0xFFFF}}),
                 kGeoGreatCircle, false, 5, 0);
    ExpectChannel(series, PointSeries::kAscent, {kNone, 0, 0, 7});
    ExpectChannel(series, PointSeries::kDescent, {kNone, 0, -10, -10});
    // No heart rate is 0; no cadence or power is 0xFFFF, and 0 is a value.
    ExpectChannel(series, PointSeries::kHeartRate, {kNone, 120, kNone, kNone});
    ExpectChannel(series, PointSeries::kCadence, {kNone, 80, 0, kNone});
    ExpectChannel(series, PointSeries::kPower, {0, kNone, 250, kNone});
    ExpectChannel(series, PointSeries::kTemperature, {kNone, kNone, kNone, kNone});
    // One heart rate alone makes no spline: the raw values stand.
    ExpectChannel(series, PointSeries::kHeartRateSmoothed, {kNone, 120, kNone, kNone});
}

TEST(PointSeries, SmoothedHeartRateFollowsALinearRise)
{
    std::vector<P> points;
    for (int i = 0; i <= 40; ++i)
        points.push_back({i * 10.0, kNoTime, kNoValue, static_cast<uint16_t>(i == 20 ? 0 : 100 + i)});
    Route route;
    PointSeries series;
    series.Build(RouteOf(route, points), kGeoGreatCircle, false, 5, 0);
    std::vector<double> smoothed = Channel(series, PointSeries::kHeartRateSmoothed);
    // Away from the ends the average of a straight line is the line, the gap filled.
    for (int i = 6; i <= 34; ++i)
        EXPECT_NEAR(smoothed[i], 100 + i, 1e-6) << i;
}

TEST(PointSeries, GradientLimits)
{
    struct Case {
        const char* what;
        std::vector<double> metres, elevations;
        double minGradient, maxGradient;
    };
    const std::vector<Case> cases = {
        {"ramp", {0, 100, 200, 300, 400, 500}, {500, 505, 510, 515, 520, 525}, 5, 5},
        // All negative: the largest gradient is still reported.
        {"descent below sea level", {0, 100, 200, 300}, {-100, -110, -120, -130}, -10, -10},
        // Regression: the elevation jumps 20 m during a stop, which made two knots at one
        // distance and lost the whole gradient; now the climb shows on the next steps.
        {"vertical step", {0, 100, 100, 200, 300}, {100, 100, 120, 120, 120}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<P> points;
        for (size_t i = 0; i < c.elevations.size(); ++i)
            points.push_back({c.metres[i], kNoTime, c.elevations[i]});
        Route route;
        PointSeries series;
        series.Build(RouteOf(route, points), kGeoGreatCircle, false, 5, 0);
        EXPECT_EQ(series.GetMinGradient(), kNone);
        for (double g : Channel(series, PointSeries::kGradient))
            EXPECT_NE(g, kNone);
        EXPECT_NEAR(series.GetMinGradient(), c.minGradient, 1e-6);
        EXPECT_NEAR(series.GetMaxGradient(), c.maxGradient, 1e-6);
    }
}

TEST(PointSeries, ReductionToleranceFromTheRealRangeBelowSeaLevel)
{
    // A descent of 300 m at -10 % with one point 12.1 m too high: the range of 300 m makes a
    // tolerance of 10 m, so the point stays a knot of the reduced profile (a range counted
    // from 0 would make 13.3 m and drop it).
    std::vector<P> points;
    for (int i = 0; i <= 30; ++i)
        points.push_back({i * 100.0, kNoTime, -100 - 10.0 * i + (i == 15 ? 12.1 : 0)});
    Route route;
    PointSeries series;
    series.Build(RouteOf(route, points), kGeoGreatCircle, false, 5, 0);
    EXPECT_NEAR(Channel(series, PointSeries::kReducedElevation)[15], -237.9, 1e-6);
    EXPECT_EQ(Channel(series, PointSeries::kElevation)[15], -237.9);
}

TEST(PointSeries, GradientNeedsTwoElevations)
{
    Route route;
    PointSeries series;
    series.Build(RouteOf(route, {{0, kNoTime, 500}, {100}, {200}}), kGeoGreatCircle, false, 5, 0);
    ExpectChannel(series, PointSeries::kGradient, {kNone, kNone, kNone});
    ExpectChannel(series, PointSeries::kReducedElevation, {500, kNone, kNone});
    EXPECT_EQ(series.GetMaxGradient(), kNone);
}

TEST(PointSeries, SmoothedElevationFeedsAscent)
{
    // A spike of 100 m at 50 m smoothed over 30 m either side: the middle weight remains.
    std::vector<P> points;
    for (int i = 0; i <= 10; ++i)
        points.push_back({i * 10.0, kNoTime, i == 5 ? 100.0 : 0.0});
    Route route;
    PointSeries series;
    series.Build(RouteOf(route, points), kGeoGreatCircle, false, 5, 30);
    std::vector<double> elevation = Channel(series, PointSeries::kElevation);
    EXPECT_NEAR(elevation[5], 21.4607, 1e-6);
    EXPECT_NEAR(elevation[4], 18.9879, 1e-6);
    EXPECT_NEAR(elevation[2], 7.1303, 1e-6);
    EXPECT_NEAR(elevation[0], 0, 1e-9);
    EXPECT_NEAR(Channel(series, PointSeries::kAscent).back(), 21.4607, 1e-6);
}

TEST(PointSeries, FindByDistanceAndTimeAtDistance)
{
    Route route;
    PointSeries series;
    EXPECT_EQ(series.FindByDistance(0), -1);
    EXPECT_EQ(series.TimeAtDistance(0), -1);
    series.Build(RouteOf(route, {{0, 1000}, {100, 1020}, {100, 1030}, {300, kNoTime}, {400, 1100}}),
                 kGeoGreatCircle, false, 5, 0);
    // Distances from the series itself, so that a tie is a tie.
    const std::vector<double> t = Channel(series, PointSeries::kDistance);
    struct Case {
        double distance;
        int index;
        double time;
    };
    const Case cases[] = {
        {-1, -1, kNone},
        {0, 0, 0},
        {t[1] / 4, 0, 5},
        {t[1] / 2, 0, 10}, // halfway: the lower one
        {t[1] * 0.6, 1, 12},
        {t[1], 1, 20},                        // the first of two records at that distance
        {t[2] + (t[3] - t[2]) / 4, 2, kNone}, // the record after has no time
        {t[3] + (t[4] - t[3]) / 10, 3, kNone},
        {t[4], 4, 100},
        {t[4] + 1, 4, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(series.FindByDistance(c.distance), c.index);
        if (HasValue(c.time))
            EXPECT_NEAR(series.TimeAtDistance(c.distance), c.time, 1e-6);
        else
            EXPECT_EQ(series.TimeAtDistance(c.distance), kNone);
    }
    // No time at the start: no time anywhere.
    route.m_points.GetAt(0)->m_time = kNoTime;
    series.SetParameters(kGeoGreatCircle, false, 5, 0);
    EXPECT_EQ(series.TimeAtDistance(t[1] / 2), kNone);
}
