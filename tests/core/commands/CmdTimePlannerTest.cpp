// The time planner as an undoable command: what the first Do computes and announces, what
// Undo and redo give back, and the cases that make it fail with the project untouched.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "PointCmdsTestUtil.h"
#include "ReshapeCmdTestUtil.h"
#include "core/CmdProcessor.h"
#include "core/services/UpdateCode.h"
#include "core/commands/CmdTimePlanner.h"
#include "model/geo/GeoLine.h"
#include "model/series/EquivalentFlatDistanceCycling.h"

using namespace lvtest;
using namespace pointtest;

namespace {

constexpr int64_t kStart = 1714557600; // 2024-05-01T10:00:00Z

// Points `step` metres apart heading north-east from (47, 8).
std::vector<std::pair<double, double>> Line(int count, double step, double startMetres = 0)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < count; ++i) {
        double lat = 0, lon = 0;
        // GeoDestination takes the longitude first, while the pairs hold the latitude first. The
        // factor makes each distance a trifle longer than its nominal value, so 100 m at 2 m/s
        // takes just over 50 s and would not drop to 49 if cut to whole seconds.
        GeoDestination(8, 47, (startMetres + i * step) * 1.000001, 45, lon, lat, kGeoVincenty);
        points.emplace_back(lat, lon);
    }
    return points;
}

TimePlannerSettings Basic(double speed, const wchar_t* summary = L"")
{
    TimePlannerSettings s;
    s.m_StartTime = kStart;
    s.m_AverageSpeed = speed;
    s.m_Summary = summary;
    return s;
}

TEST(CmdTimePlannerTest, DoAnnouncesEachSegmentAndTheCommentThenUndoAndRedoSwap)
{
    ProjectData project;
    // Both segments lie on one line from the same origin, at 0, 100 and 200 m and at 500 and 600
    // m. The 300 m between them count as travel: at 2 m/s the second segment starts 250 s after
    // the start.
    Track* track = AddTrack(project, L"T", {Line(3, 100), Line(2, 100, 500)});
    // The old block sits between other text, so the test shows that only the lines between the
    // heading and the dashes are replaced.
    track->m_comment = L"Before\nTime Planner\nold\n--\nAfter";
    // With a single time set, an undo that merely cleared the times would be caught.
    track->m_segments.GetAt(1)->m_points.GetAt(1)->m_time = 5; // the one old time
    AnnouncementRecorder view;
    // The pointer is kept to read the state after Submit, while the processor owns the command.
    auto* cmd =
        new CmdTimePlanner(L"Time Planner", &view, ItemOf(track), Basic(2, L"new\n"), &project.m_waypoints);
    CmdProcessor processor;
    ASSERT_TRUE(processor.Submit(std::unique_ptr<Cmd>(cmd)));
    EXPECT_EQ(cmd->GetState(), Cmd::kDone);
    const std::vector<int64_t> planned{kStart, kStart + 50, kStart + 100, kStart + 250, kStart + 300};
    EXPECT_EQ(FieldOf(*track, &Waypoint::m_time), planned);
    EXPECT_EQ(track->m_comment, L"Before\nTime Planner\nnew\n--\nAfter");
    // The order matters in the comparison: first the segments with their point indices, then the
    // track with no indices for its comment. Undo must announce the same list in the same order.
    const std::vector<Announcement> announced{
        {UpdateCode::Changed, SegmentOf(track, 0), {0, 1, 2}},
        {UpdateCode::Changed, SegmentOf(track, 1), {0, 1}},
        {UpdateCode::Changed, ItemOf(track), {}},
    };
    EXPECT_EQ(view.updates, announced);
    EXPECT_EQ(view.modified, 3);

    view.updates.clear();
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(FieldOf(*track, &Waypoint::m_time), (std::vector<int64_t>{0, 0, 0, 0, 5}));
    EXPECT_EQ(track->m_comment, L"Before\nTime Planner\nold\n--\nAfter");
    EXPECT_EQ(view.updates, announced);
    ASSERT_TRUE(processor.Redo());
    EXPECT_EQ(FieldOf(*track, &Waypoint::m_time), planned);
    EXPECT_EQ(track->m_comment, L"Before\nTime Planner\nnew\n--\nAfter");

    // A plan that changes nothing announces nothing.
    view.updates.clear();
    // After the redo the times and the comment already equal this plan, so Do succeeds without an
    // announcement.
    CmdTimePlanner same(L"Time Planner", &view, ItemOf(track), Basic(2, L"new\n"), &project.m_waypoints);
    ASSERT_TRUE(same.Do());
    EXPECT_TRUE(view.updates.empty());
}

TEST(CmdTimePlannerTest, FailuresLeaveTheProjectAsItWas)
{
    struct Case {
        const char* what;
        TimePlannerSettings settings;
        bool dropElevation;
    };
    TimePlannerSettings gradient = Basic(5, L"plan\n");
    gradient.m_EquivalentFlatDistanceEnabled = true;
    gradient.SetEquivalentFlatDistanceProfile(std::make_unique<EquivalentFlatDistanceCycling>(0, 5));
    // A start time of 0 counts as no start time, so the plan must fail.
    TimePlannerSettings noStart = Basic(5, L"plan\n");
    noStart.m_StartTime = 0;
    const Case cases[] = {
        {"start 0", noStart, false},
        {"speed 0", Basic(0, L"plan\n"), false},
        {"a point without elevation under the gradient", gradient, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectData project;
        Route* route = AddRoute(project, L"R", Line(30, 50));
        // Climbing 3 m every 50 m is a steady slope of 6 percent, from 400 to 487 m.
        for (unsigned i = 0; i < route->m_points.GetCount(); ++i)
            route->m_points.GetAt(i)->m_ele = 400 + i * 3;
        if (c.dropElevation)
            route->m_points.GetAt(7)->m_ele = kNoValue;
        route->m_comment = L"kept";
        // The copy is taken after the set-up and before the command, so it holds the state that a
        // failed Do must leave behind.
        const ProjectData before = project;
        AnnouncementRecorder view;
        CmdTimePlanner cmd(L"Time Planner", &view, ItemOf(route), c.settings, &project.m_waypoints);
        EXPECT_FALSE(cmd.Do());
        EXPECT_EQ(cmd.GetState(), Cmd::kFailed);
        EXPECT_TRUE(view.updates.empty());
        // All the settings carry a summary, so a comment written before the failure was noticed
        // would show here.
        EXPECT_EQ(route->m_comment, L"kept");
        EXPECT_EQ(FieldOf(route->m_points, &Waypoint::m_time),
                  FieldOf(before.m_routes.GetAt(0)->m_points, &Waypoint::m_time));
    }
    // With every elevation the gradient plan runs, and climbing takes longer than the level.
    ProjectData project;
    Route* route = AddRoute(project, L"R", Line(30, 50));
    for (unsigned i = 0; i < route->m_points.GetCount(); ++i)
        route->m_points.GetAt(i)->m_ele = 400 + i * 3;
    CmdTimePlanner cmd(L"Time Planner", nullptr, ItemOf(route), gradient, &project.m_waypoints);
    ASSERT_TRUE(cmd.Do());
    // On the level 29 * 50 = 1450 m at 5 m/s take 290 s; the last point must be later than that.
    EXPECT_GT(route->m_points.GetAt(29)->m_time, kStart + 29 * 50 / 5);
}

} // namespace
