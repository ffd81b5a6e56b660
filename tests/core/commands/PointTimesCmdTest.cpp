// Times from a start and a speed, and time offsets: the rounding, the running distance
// across a track's segments, the limits that make a command fail or do nothing, and what
// Do, Undo and redo give back.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "PointCmdsTestUtil.h"
#include "ReshapeCmdTestUtil.h"
#include "core/CmdProcessor.h"
#include "core/services/UpdateCode.h"
#include "core/commands/CmdSetTimestamps.h"
#include "core/commands/CmdTimeStampOffset.h"
#include "model/geo/GeoLine.h"

using namespace lvtest;
using namespace pointtest;

namespace {

constexpr int64_t kStart = 1714557600; // 2024-05-01T10:00:00Z

// The point `metres` from (lat, lon) on the azimuth, by Vincenty's direct solution.
std::pair<double, double> Away(double lat, double lon, double metres, double azimuth)
{
    double lat2 = 0, lon2 = 0;
    // GeoDestination takes and returns longitude before latitude, while the pairs in these tests
    // are (lat, lon), so the order is swapped here and back again in the returned pair.
    GeoDestination(lon, lat, metres, azimuth, lon2, lat2, kGeoVincenty);
    return {lat2, lon2};
}

TEST(SetTimestampsTest, RoundsTheTravelTimeHalfUp)
{
    // 1000 m at 3 m/s is 333.3 s, at 2.4 m/s 416.7 s; speed 0 gives the start time.
    const struct {
        double speed;
        int64_t second;
    } rows[] = {{3, 333}, {2.4, 417}, {1e6, 0}, {0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        ProjectData project;
        // The points lie 1000 m apart. At 2.4 m/s that takes 416.67 s, and floor(416.67 + 0.5) is
        // 417 where truncation would give 416; at 1e6 m/s it takes 0.001 s, which rounds to 0.
        Route* route = AddRoute(project, L"R", {{47, 8}, Away(47, 8, 1000, 30)});
        AnnouncementRecorder view;
        CmdSetTimestamps cmd(L"Set", &view, kStart, row.speed, ItemOf(route));
        ASSERT_EQ(cmd.GetKind(), Cmd::kUndoable);
        ASSERT_TRUE(cmd.Do());
        EXPECT_EQ(FieldOf(route->m_points, &Waypoint::m_time),
                  (std::vector<int64_t>{kStart, kStart + row.second}));
        EXPECT_EQ(view.updates, (std::vector<Announcement>{{UpdateCode::Changed, ItemOf(route), {0, 1}}}));
        EXPECT_EQ(view.modified, 1);
    }
}

TEST(SetTimestampsTest, RunsOnAcrossTheGapsBetweenSegments)
{
    // Three segments, the second 5 km beyond the first: its first point comes 5 km of
    // travel after the last point of the first.
    std::vector<std::vector<std::pair<double, double>>> segments(3);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> step(5, 80), turn(0, 360);
    std::pair<double, double> at{46.5, 7.25};
    for (unsigned s = 0; s < 3; ++s) {
        // By now `at` is one step past the last stored point of the first segment, so the 5 km are
        // measured from back() instead.
        if (s == 1)
            at = Away(segments[0].back().first, segments[0].back().second, 5000, 90);
        for (int i = 0; i < 40; ++i) {
            segments[s].push_back(at);
            at = Away(at.first, at.second, step(random), turn(random));
        }
    }
    ProjectData project;
    Track* track = AddTrack(project, L"T", segments);
    const double speed = 1.7;
    AnnouncementRecorder view;
    CmdProcessor processor;
    ASSERT_TRUE(
        processor.Submit(std::make_unique<CmdSetTimestamps>(L"Set", &view, kStart, speed, ItemOf(track))));

    std::vector<int64_t> expected;
    double total = 0;
    // Declared outside the segment loop, so the stretch between two segments counts as travel;
    // resetting it for each segment would lose the 5 km. The very first point has no predecessor
    // and gets kStart.
    const std::pair<double, double>* previous = nullptr;
    for (const auto& segment : segments) {
        for (const auto& p : segment) {
            if (previous)
                total += GeoDistance(previous->second, previous->first, p.second, p.first, kGeoVincenty);
            previous = &p;
            // The running total is rounded, not each leg: legs of 5 to 80 m take about 3 to 47 s,
            // and an error of up to half a second in each could add up over 120 points.
            expected.push_back(kStart + static_cast<int64_t>(std::floor(total / speed + 0.5)));
        }
    }
    const std::vector<int64_t> times = FieldOf(*track, &Waypoint::m_time);
    EXPECT_EQ(times, expected);
    // Point 39 ends the first segment and point 40 begins the second. 5000 / 1.7 is about 2941.2
    // s, and the tolerance of 1 covers the rounding of both times.
    EXPECT_NEAR(static_cast<double>(times[40] - times[39]), 5000 / speed, 1);
    // For a track the announced indices are those of its segments, not of its points.
    EXPECT_EQ(view.updates, (std::vector<Announcement>{{UpdateCode::Changed, ItemOf(track), {0, 1, 2}}}));

    // Undo gives back no time at all, redo the same times again.
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(FieldOf(*track, &Waypoint::m_time), std::vector<int64_t>(120, 0));
    ASSERT_TRUE(processor.Redo());
    EXPECT_EQ(FieldOf(*track, &Waypoint::m_time), expected);
}

TEST(SetTimestampsTest, WorksOnEveryKindOfPointListAndFailsOnOthers)
{
    ProjectData project;
    project.m_waypoints.m_points.Add(MakePoint(47, 8));
    project.m_waypoints.m_points.Add(MakePoint(47.01, 8));
    Track* track = AddTrack(project, L"T", {{{47, 8}, {47, 8.01}}, {{47, 8.02}}});
    MetaItem waypoints, list, whole;
    waypoints.SetWaypointList(&project.m_waypoints);
    list.SetTrackList(&project.m_tracks);
    whole.SetProject(&project);

    CmdSetTimestamps onWaypoints(L"Set", nullptr, kStart, 1, waypoints);
    ASSERT_TRUE(onWaypoints.Do());
    // 0.01 degrees of latitude is about 1112 m, so at 1 m/s the second point comes more than 1000
    // s after the start.
    EXPECT_GT(project.m_waypoints.m_points.GetAt(1)->m_time, kStart + 1000);
    CmdSetTimestamps onSegment(L"Set", nullptr, kStart, 1, SegmentOf(track, 1));
    ASSERT_TRUE(onSegment.Do());
    // On a single segment the distance starts at that segment's first point, so this lone point
    // gets kStart itself, without the way through the first segment.
    EXPECT_EQ(FieldOf(track->m_segments.GetAt(1)->m_points, &Waypoint::m_time), std::vector<int64_t>{kStart});

    for (const MetaItem& other : {list, whole, MetaItem()}) {
        const std::string before = DumpProject(project);
        AnnouncementRecorder view;
        CmdSetTimestamps cmd(L"Set", &view, kStart, 1, other);
        EXPECT_FALSE(cmd.Do());
        EXPECT_EQ(cmd.GetState(), Cmd::kFailed);
        EXPECT_EQ(DumpProject(project), before);
        EXPECT_TRUE(view.updates.empty());
    }
}

TEST(SetTimestampsTest, FailsWithoutChangeForASpeedItCannotUse)
{
    // A negative speed fails from the start; a speed so small that the times would leave
    // the 64-bit range fails on Do (the times were undefined before).
    const double speeds[] = {-1, -std::numeric_limits<double>::min(), std::nan(""), 1e-300};
    for (double speed : speeds) {
        SCOPED_TRACE(speed);
        ProjectData project;
        Route* route = AddRoute(project, L"R", {{47, 8}, {47.1, 8}});
        // Point 0 could take its start time whatever the speed, so finding it still 0 afterwards
        // shows that no partial result remains. With 1e-300, about 11 km give some 1e304 s, far
        // past the 64-bit limit of about 9.2e18.
        route->m_points.GetAt(1)->m_time = 42;
        AnnouncementRecorder view;
        CmdProcessor processor;
        // The raw pointer serves to read the state before Do; Submit takes ownership, so it must
        // not be used after that.
        auto* cmd = new CmdSetTimestamps(L"Set", &view, kStart, speed, ItemOf(route));
        // NaN compares false with 0, so it needs its own check; 1e-300 is left out because it
        // fails only once Do computes the times.
        if (speed < 0 || std::isnan(speed)) {
            EXPECT_EQ(cmd->GetState(), Cmd::kFailed);
        }
        EXPECT_FALSE(processor.Submit(std::unique_ptr<Cmd>(cmd)));
        EXPECT_EQ(FieldOf(route->m_points, &Waypoint::m_time), (std::vector<int64_t>{0, 42}));
        EXPECT_TRUE(view.updates.empty());
        EXPECT_FALSE(processor.CanUndo());
    }
}

TEST(TimeStampOffsetTest, ShiftsChosenPointsWithATimeOnly)
{
    ProjectData project;
    Route* route = AddRoute(project, L"R", {{47, 8}, {47, 8.1}, {47, 8.2}, {47, 8.3}});
    const std::vector<int64_t> before{kStart, 0, kStart + 10, kStart + 20};
    for (unsigned i = 0; i < 4; ++i)
        route->m_points.GetAt(i)->m_time = before[i];
    AnnouncementRecorder view;
    CmdProcessor processor;
    // The end is exclusive: (0, 3) means points 0, 1 and 2, and point 3 keeps its time.
    const IndexSet chosen(0, 3);
    ASSERT_TRUE(processor.Submit(
        std::make_unique<CmdTimeStampOffset>(L"Shift", &view, ItemOf(route), chosen, -86400)));
    EXPECT_EQ(FieldOf(route->m_points, &Waypoint::m_time),
              (std::vector<int64_t>{kStart - 86400, 0, kStart + 10 - 86400, kStart + 20}));
    // Point 1 has no time and is not shifted, yet its index is announced with the other chosen
    // ones.
    EXPECT_EQ(view.updates, (std::vector<Announcement>{{UpdateCode::Changed, ItemOf(route), {0, 1, 2}}}));
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(FieldOf(route->m_points, &Waypoint::m_time), before);
    ASSERT_TRUE(processor.Redo());
    EXPECT_EQ(FieldOf(route->m_points, &Waypoint::m_time),
              (std::vector<int64_t>{kStart - 86400, 0, kStart + 10 - 86400, kStart + 20}));
    EXPECT_EQ(view.modified, 3);
}

TEST(TimeStampOffsetTest, ShiftsWholeSegmentsOfATrack)
{
    ProjectData project;
    Track* track = AddTrack(project, L"T", {{{47, 8}, {47, 8.1}}, {{47, 8.2}}, {{47, 8.3}, {47, 8.4}}});
    int64_t t = kStart;
    for (unsigned s = 0; s < 3; ++s) {
        SmartArray<Waypoint>& points = track->m_segments.GetAt(s)->m_points;
        // The point given 0 does not advance t, so the last point gets kStart + 3.
        for (unsigned i = 0; i < points.GetCount(); ++i)
            points.GetAt(i)->m_time = (s == 2 && i == 0) ? 0 : t++;
    }
    // On a track the indices choose segments, here 1 and 2. Their times kStart + 2 and kStart + 3
    // become kStart + 3602 and kStart + 3603, and the point without a time stays at 0.
    CmdTimeStampOffset cmd(L"Shift", nullptr, ItemOf(track), IndexSet(1, 3), 3600);
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(FieldOf(*track, &Waypoint::m_time),
              (std::vector<int64_t>{kStart, kStart + 1, kStart + 3602, 0, kStart + 3603}));
}

TEST(TimeStampOffsetTest, DoesNothingOrFailsCleanly)
{
    ProjectData project;
    Route* route = AddRoute(project, L"R", {{47, 8}, {47, 8.1}});
    route->m_points.GetAt(0)->m_time = kStart;
    // Five seconds below the largest value, so adding 60 would overflow. Point 0 could be shifted,
    // and its unchanged kStart below shows that a failed command leaves nothing half done.
    route->m_points.GetAt(1)->m_time = std::numeric_limits<int64_t>::max() - 5;

    CmdTimeStampOffset none(L"Shift", nullptr, ItemOf(route), IndexSet(0, 2), 0);
    // An offset of 0 is recognised on construction, before Do is called.
    EXPECT_EQ(none.GetKind(), Cmd::kNothingToDo);

    // An index the route lacks, and an offset that would carry a time past the range.
    struct {
        IndexSet indices;
        int64_t offset;
    } rows[] = {{IndexSet(0, 3), 60}, {IndexSet(0, 2), 60}};
    for (const auto& row : rows) {
        AnnouncementRecorder view;
        CmdTimeStampOffset cmd(L"Shift", &view, ItemOf(route), row.indices, row.offset);
        EXPECT_FALSE(cmd.Do());
        EXPECT_EQ(cmd.GetState(), Cmd::kFailed);
        EXPECT_EQ(FieldOf(route->m_points, &Waypoint::m_time),
                  (std::vector<int64_t>{kStart, std::numeric_limits<int64_t>::max() - 5}));
        EXPECT_TRUE(view.updates.empty());
    }
}

} // namespace
