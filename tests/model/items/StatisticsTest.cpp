/*
 * Checks distance, time and sensor sums over point lists and tracks, the arithmetic on optional
 * values, the ascent count, and the figures a command-line tool prints. The tests that call the
 * model directly replace the distance function with a difference of latitudes, so expected sums
 * can be worked out by hand. Fill turns short literals into waypoints, Stats evaluates a single
 * list, and TwoSegments builds a track with a gap. An unknown result is kNoValue throughout, which
 * is not the same as 0.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/items/AscentAccumulator.h"
#include "model/items/Track.h"
#include "model/items/TrackStatistics.h"
#include "model/items/Wpts.h"
#include "support/TestSupport.h"

namespace {

// Distances made easy to read: the latitude stands for metres along a line.
double Metres(double, double lat1, double, double lat2)
{
    return std::fabs(lat2 - lat1);
}

// 1 km/h in metres per second, about 0.278. Slower steps are left out of the moving figures.
const double kMinSpeed = 1 / 3.6;

// One point in short form. Time 0 stands for no time, and fields left out keep their no-value
// defaults, so {50, 0} is a point at 50 m with nothing measured.
struct P {
    double metres;
    int64_t time;
    double ele = kNoValue;
    uint16_t heartRate = Waypoint::kNoHeartRate;
    uint16_t cadence = Waypoint::kNoCadence;
    uint16_t power = Waypoint::kNoPower;
};

void Fill(Wpts& list, std::initializer_list<P> points)
{
    for (const P& p : points) {
        auto w = std::make_unique<Waypoint>();
        w->m_lat = p.metres;
        w->m_time = p.time;
        w->m_ele = p.ele;
        w->m_heartRate = p.heartRate;
        w->m_cadence = p.cadence;
        w->m_power = p.power;
        list.m_points.Add(std::move(w));
    }
}

TrackStatistics Stats(std::initializer_list<P> points)
{
    Wpts list;
    Fill(list, points);
    TrackStatistics s;
    s.m_distance = -1; // every field is set afresh
    list.ComputeStatistics(s, kMinSpeed, Metres);
    return s;
}

// Add returns the stored segment, which is filled in place while the track owns it. The gap runs
// from the last point of the first segment to the first point of the second, across the empty one.
Track TwoSegments(std::initializer_list<P> first, std::initializer_list<P> second)
{
    Track track;
    Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), first);
    track.m_segments.Add(std::make_unique<TrkSeg>()); // empty segments are skipped
    Fill(*track.m_segments.Add(std::make_unique<TrkSeg>()), second);
    return track;
}

// The doubles are compared exactly: two ways of computing must reach identical sums, not merely
// close ones. Two unknown figures count as equal.
void ExpectSameStatistics(const TrackStatistics& a, const TrackStatistics& b)
{
    EXPECT_EQ(a.m_distance, b.m_distance);
    EXPECT_EQ(a.m_duration, b.m_duration);
    EXPECT_EQ(a.m_speedDistance, b.m_speedDistance);
    EXPECT_EQ(a.m_speedTime, b.m_speedTime);
    EXPECT_EQ(a.m_movingDistance, b.m_movingDistance);
    EXPECT_EQ(a.m_movingTime, b.m_movingTime);
    EXPECT_EQ(a.m_heartbeats, b.m_heartbeats);
    EXPECT_EQ(a.m_heartRateTime, b.m_heartRateTime);
    EXPECT_EQ(a.m_revolutions, b.m_revolutions);
    EXPECT_EQ(a.m_cadenceTime, b.m_cadenceTime);
    EXPECT_EQ(a.m_energy, b.m_energy);
    EXPECT_EQ(a.m_powerTime, b.m_powerTime);
}

} // namespace

TEST(Statistics, PointListTimes)
{
    struct Case {
        const char* what;
        std::vector<P> points;
        double distance, duration, speedDistance, speedTime, movingDistance, movingTime;
    };
    const double none = kNoValue;
    // One missing or falling time makes the time figures of the whole list unknown, even when
    // other steps are timed: times 100, 110, 0 keep the 80 m but give no duration. Equal times are
    // allowed, and their 40 m count as moving although no time passes. In the slow case 30 / 120 =
    // 0.25 m/s is under the limit, which leaves 200 m in 20 + 20 s.
    const std::vector<Case> cases = {
        {"empty", {}, 0, none, 0, none, 0, none},
        {"one point without time", {{0, 0}}, 0, none, 0, none, 0, none},
        {"one point with time", {{0, 100}}, 0, 0, 0, 0, 0, 0},
        {"no times", {{0, 0}, {50, 0}}, 50, none, 0, none, 0, none},
        {"second earlier", {{0, 200}, {50, 100}, {80, 300}}, 80, none, 0, none, 0, none},
        {"a time missing later", {{0, 100}, {50, 110}, {80, 0}}, 80, none, 0, none, 0, none},
        // 30 m in 120 s is below 1 km/h: a pause for the moving figures only.
        {"slow step", {{0, 100}, {100, 120}, {130, 240}, {230, 260}}, 230, 160, 230, 160, 200, 40},
        {"equal times", {{0, 100}, {40, 100}, {100, 110}}, 100, 10, 100, 10, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wpts list;
        // A vector does not convert to an initializer_list, so the points are appended one per
        // call.
        for (const P& p : c.points)
            Fill(list, {p});
        TrackStatistics s;
        list.ComputeStatistics(s, kMinSpeed, Metres);
        EXPECT_EQ(s.m_distance, c.distance);
        EXPECT_EQ(s.m_duration, c.duration);
        EXPECT_EQ(s.m_speedDistance, c.speedDistance);
        EXPECT_EQ(s.m_speedTime, c.speedTime);
        EXPECT_EQ(s.m_movingDistance, c.movingDistance);
        EXPECT_EQ(s.m_movingTime, c.movingTime);
        EXPECT_EQ(list.GetLength(Metres), c.distance);
    }
}

TEST(Statistics, HeartRateCadenceAndPowerSums)
{
    // Each step counts with the values of its later point, and only when both ends have a
    // time that increases.
    TrackStatistics s = Stats({
        {0, 0, kNoValue, 150, 90, 300}, // no time: its next step adds nothing
        {10, 1000, kNoValue, 120, 80, 200},
        {20, 1060, kNoValue, 120, 0, 0},    // cadence 0 adds nothing; power 0 adds its time
        {30, 1090, kNoValue, 0, 60, 100},   // heart rate 0 is no reading
        {40, 1090, kNoValue, 180, 60, 100}, // no time passes
        {50, 1120, kNoValue, 140, Waypoint::kNoCadence, Waypoint::kNoPower},
    });
    // The step to 1060 gives 120 beats in 60 s and the step to 1120 gives 70 in 30 s, together 190
    // in 90 s. A step without a reading drops out of both the sum and its time, so an average is
    // not pulled down.
    EXPECT_DOUBLE_EQ(s.m_heartbeats, 120 * 60 / 60.0 + 140 * 30 / 60.0);
    EXPECT_EQ(s.m_heartRateTime, 90);
    EXPECT_DOUBLE_EQ(s.m_revolutions, 60 * 30 / 60.0);
    EXPECT_EQ(s.m_cadenceTime, 30);
    // A power of 0 is a real reading, unlike a cadence of 0: its 60 s join the 30 s at 100, so
    // 3000 is spread over 90 s.
    EXPECT_EQ(s.m_energy, 0 * 60 + 100 * 30);
    EXPECT_EQ(s.m_powerTime, 90);
    EXPECT_EQ(s.m_duration, kNoValue); // the first point has no time
}

TEST(Statistics, TrackAddsGapsToDistanceAndDurationOnly)
{
    // 100 m in 100 s, a pause of 200 s while moving 10 m, then 50 m in 50 s.
    Track track = TwoSegments({{0, 1000, 100, 120}, {100, 1100, 105, 120}},
                              {{110, 1300, 90, 130}, {160, 1350, 96, 130}});
    TrackStatistics s;
    track.ComputeStatistics(s, kMinSpeed, Metres);
    EXPECT_EQ(s.m_distance, 160);
    // Duration runs from first to last time, 1350 - 1000, with the 200 s gap inside, as distance
    // has the 10 m gap inside. The speed, moving and heart rate figures add the segments alone,
    // 100 + 50.
    EXPECT_EQ(s.m_duration, 350);
    EXPECT_EQ(s.m_speedDistance, 150);
    EXPECT_EQ(s.m_speedTime, 150);
    EXPECT_EQ(s.m_movingDistance, 150);
    EXPECT_EQ(s.m_movingTime, 150);
    EXPECT_EQ(s.m_heartRateTime, 150);
    EXPECT_EQ(track.GetLength(Metres), 160);
    EXPECT_EQ(track.GetLengthByParts(Metres), 150);

    // A second segment without times: no time figures, the distance still in full.
    Track untimed = TwoSegments({{0, 1000}, {100, 1100}}, {{110, 0}, {160, 0}});
    // s still holds the previous figures, so each must be overwritten, the unknown ones included.
    untimed.ComputeStatistics(s, kMinSpeed, Metres);
    EXPECT_EQ(s.m_distance, 160);
    EXPECT_EQ(s.m_duration, kNoValue);
    EXPECT_EQ(s.m_speedTime, kNoValue);
    EXPECT_EQ(s.m_movingTime, kNoValue);
    // These 100 m come from the timed first segment, while the time that belongs to them is
    // unknown because the other segment has none.
    EXPECT_EQ(s.m_speedDistance, 100);

    // A segment that starts before the previous one ended.
    Track overlapping = TwoSegments({{0, 1000}, {100, 1100}}, {{110, 1050}, {160, 1090}});
    overlapping.ComputeStatistics(s, kMinSpeed, Metres);
    // Each segment is in order by itself, but 1050 lies before 1100, which leaves the track as a
    // whole without times.
    EXPECT_EQ(s.m_duration, kNoValue);
    EXPECT_EQ(s.m_movingTime, kNoValue);
    EXPECT_EQ(s.m_distance, 160);

    // The same from the segments' own statistics.
    for (const Track* t : {&track, &untimed, &overlapping}) {
        // One entry per segment, the empty one included, so parts[i] belongs to segment i. The
        // gaps are in no segment's figures, so combining them still takes the distance function.
        std::vector<TrackStatistics> parts(t->m_segments.GetCount());
        for (unsigned i = 0; i < parts.size(); ++i)
            t->m_segments.GetAt(i)->ComputeStatistics(parts[i], kMinSpeed, Metres);
        TrackStatistics whole, combined;
        t->ComputeStatistics(whole, kMinSpeed, Metres);
        t->CombineStatistics(combined, parts, Metres);
        ExpectSameStatistics(whole, combined);
    }
}

TEST(Statistics, AddAndOptionalArithmetic)
{
    TrackStatistics a = Stats({{0, 100}, {100, 200}});
    TrackStatistics b = Stats({{0, 0}, {50, 0}});
    a.Add(b);
    EXPECT_EQ(a.m_distance, 150);
    EXPECT_EQ(a.m_duration, 100); // an unknown time adds nothing
    TrackStatistics none;
    none.Add(Stats({{0, 100}, {30, 130}}));
    EXPECT_EQ(none.m_duration, 30); // a sum without a value takes the first known one

    // A dividend of 0 gives 0 even over an unknown divisor. For any other dividend, an unknown
    // operand or a divisor of 0 makes the result unknown.
    EXPECT_EQ(SafeDivide(0, kNoValue), 0);
    EXPECT_EQ(SafeDivide(5, 0), kNoValue);
    EXPECT_EQ(SafeDivide(kNoValue, 2), kNoValue);
    EXPECT_EQ(SafeDivide(5, kNoValue), kNoValue);
    EXPECT_EQ(SafeDivide(5, 2), 2.5);

    EXPECT_EQ(CompareOptional(kNoValue, 0), -1);
    EXPECT_EQ(CompareOptional(0, kNoValue), 1);
    EXPECT_EQ(CompareOptional(kNoValue, kNoValue), 0);
    EXPECT_EQ(CompareOptional(-1, 2), -1);
    EXPECT_EQ(CompareOptional(2, 2), 0);
    // NaN ranks as unknown, below a number and equal to kNoValue. Plain comparisons with NaN are
    // all false and would give no consistent order.
    EXPECT_EQ(CompareOptional(NAN, 1), -1);
    EXPECT_EQ(CompareOptional(NAN, kNoValue), 0);
}

TEST(Statistics, AscentWithHysteresis)
{
    AscentAccumulator ascent(5);
    EXPECT_EQ(ascent.GetAscent(), kNoValue);
    // With a threshold of 5, 103 is only 3 above the reference 100 and is held back. 106 is 6
    // above it, so the ascent becomes 6 and 106 the new reference. 104 is again too close, and 100
    // lies 6 below, which gives the descent of -6. The missing elevation counts as a sample but
    // leaves the reference alone.
    for (double e : {100.0, 103.0, kNoValue, 106.0, 104.0, 100.0})
        ascent.Add(e);
    EXPECT_EQ(ascent.GetAscent(), 6);
    EXPECT_EQ(ascent.GetDescent(), -6);
    EXPECT_EQ(ascent.GetMinimum(), 100);
    EXPECT_EQ(ascent.GetMaximum(), 106);
    EXPECT_EQ(ascent.GetSampleCount(), 6);
    EXPECT_EQ(ascent.GetValidCount(), 5);

    // By parts the first elevation of the next segment is a new reference: the drop
    // between the segments is no descent.
    Track track = TwoSegments({{0, 0, 100}, {1, 0, 110}}, {{2, 0, 50}, {3, 0, 60}});
    AscentAccumulator byParts(5);
    track.FeedElevationsByParts(byParts);
    EXPECT_EQ(byParts.GetAscent(), 20);
    EXPECT_EQ(byParts.GetDescent(), 0);
    EXPECT_EQ(byParts.GetMinimum(), 50);
    AscentAccumulator whole(5);
    track.FeedElevations(whole);
    EXPECT_EQ(whole.GetAscent(), 20);
    // Fed as one series, the step from 110 to 50 counts as descent, while the ascent stays 10 +
    // 10.
    EXPECT_EQ(whole.GetDescent(), -60);

    whole.Reset();
    EXPECT_EQ(whole.GetAscent(), kNoValue);
    EXPECT_EQ(whole.GetSampleCount(), 0);
    EXPECT_EQ(whole.GetThreshold(), 5);
}

// The figures as lvtool prints them, on the equator where 0.001 degrees are 111.12 m of
// the great circle.
TEST(Statistics, LvtoolStats)
{
    struct Case {
        const char* what;
        const char* csv;
        const char* figures;
    };
    // A blank line starts a new segment, and trailing columns may be left out. In the first case
    // 0.0035 degrees give 388.920 m with the gap and 333.360 m without it. The ascent is taken by
    // parts, 10 + 5, so the drop from 110 to 90 is no descent. In the second case unknown times
    // and elevations print as empty fields, but sums without readings print as 0.000.
    const Case cases[] = {
        {"two timed segments",
         "# lon,lat,ele,time,heartrate,cadence,power\n"
         "0,0,100,1000,120,80,200\n"
         "0.001,0,103,1060,130,0,0\n"
         "0.002,0,110,1120,,,\r\n"
         "\n"
         "0.0025,0,90,1300\n"
         "0.0035,0,95,1360\n",
         "388.920\t360.000\t333.360\t180.000\t333.360\t180.000\t130.000\t60.000\t0.000\t0.000\t"
         "0.000\t60.000\t15.000\t0.000\t90.000\t110.000"},
        {"no times, no elevations",
         "0,0,,\n"
         "0.001,0\n",
         "111.120\t\t0.000\t\t0.000\t\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t\t\t\t"},
    };
    lvtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lvtest::WriteFileBytes(dir / "track.csv", c.csv);
        std::string output;
        ASSERT_EQ(lvtest::RunCommand(lvtest::LvtoolPath() + " stats -m greatcircle '" +
                                         (dir / "track.csv").string() + "'",
                                     &output),
                  0);
        auto newline = output.find('\n');
        // Without a newline, npos + 1 would wrap to 0 and the whole output would be taken for the
        // figures.
        ASSERT_NE(newline, std::string::npos);
        EXPECT_EQ(output.substr(0, output.find('\t')), "distance");
        EXPECT_EQ(output.substr(newline + 1), std::string(c.figures) + "\n");
    }
    lvtest::WriteFileBytes(dir / "bad.csv", "0,0\n200,0\n");
    // The longitude of 200 is out of range, and this one row fails the run although the row before
    // it is valid.
    EXPECT_EQ(
        lvtest::RunCommand(lvtest::LvtoolPath() + " stats '" + (dir / "bad.csv").string() + "' 2>/dev/null"),
        1);
}
