// Showing and hiding items, reordering lists and shifting elements, with undo.
#include <gtest/gtest.h>

#include "ReshapeCmdTestUtil.h"
#include "core/services/UpdateCode.h"
#include "core/commands/CmdReorderItems.h"
#include "core/commands/CmdSetItemVisibleState.h"
#include "core/commands/CmdShiftItems.h"

using namespace lvtest;

namespace {

// The fixture gives each test a fresh project with three waypoints, three routes and two tracks,
// all visible at first. The list items point into that project, so they compare equal to the items
// in the announcements.
class VisibleStateTest : public ::testing::Test {
protected:
    VisibleStateTest()
    {
        AddPoints(m_project.m_waypoints.m_points, {{1, 1}, {2, 2}, {3, 3}});
        m_r0 = AddRoute(m_project, L"R0", {{1, 1}});
        m_r1 = AddRoute(m_project, L"R1", {{2, 2}});
        m_r2 = AddRoute(m_project, L"R2", {{3, 3}});
        AddTrack(m_project, L"T0", {{{1, 1}}});
        m_t1 = AddTrack(m_project, L"T1", {{{1, 1}}, {{2, 2}}});
        m_waypoints.SetWaypointList(&m_project.m_waypoints);
        m_routes.SetRouteList(&m_project.m_routes);
        m_tracks.SetTrackList(&m_project.m_tracks);
    }

    ProjectData m_project;
    Route *m_r0, *m_r1, *m_r2;
    Track* m_t1;
    MetaItem m_waypoints, m_routes, m_tracks;
    AnnouncementRecorder m_view;
};

// Visibility is one flag on the waypoint list, not on each point. Hiding point 1 therefore hides
// all of them, and the announcement names the list with the indices 0, 1 and 2.
TEST_F(VisibleStateTest, AWaypointHidesTheWholeWaypointList)
{
    MetaItem point;
    point.SetPoint(m_project.m_waypoints.m_points.GetAt(1));
    CmdSetItemVisibleState cmd(L"Change Visible State", &m_view, m_project, point, false);
    ASSERT_EQ(cmd.GetKind(), Cmd::kUndoable);
    ASSERT_TRUE(cmd.Do());
    EXPECT_FALSE(m_project.m_waypoints.m_visible);
    EXPECT_EQ(m_view.updates,
              (std::vector<Announcement>{{UpdateCode::VisibleState, m_waypoints, {0, 1, 2}}}));
    EXPECT_EQ(m_view.modified, 1);
    // Clearing the recorder between Do and Undo leaves only the announcements of Undo to compare.
    m_view.Clear();
    ASSERT_TRUE(cmd.Undo());
    EXPECT_TRUE(m_project.m_waypoints.m_visible);
    EXPECT_EQ(m_view.updates,
              (std::vector<Announcement>{{UpdateCode::VisibleState, m_waypoints, {0, 1, 2}}}));
}

// A segment stands for its track: the flag of T1 changes, the segment keeps its own, and the
// announcement goes to the track list with index 1.
TEST_F(VisibleStateTest, ASegmentHidesItsTrackOnly)
{
    MetaItem segment;
    segment.SetTrackSegment(m_t1->m_segments.GetAt(1), m_t1);
    CmdSetItemVisibleState cmd(L"x", &m_view, m_project, segment, false);
    ASSERT_TRUE(cmd.Do());
    EXPECT_TRUE(m_project.m_tracks.GetAt(0)->m_visible);
    EXPECT_FALSE(m_t1->m_visible);
    EXPECT_TRUE(m_t1->m_segments.GetAt(1)->m_visible);
    EXPECT_EQ(m_view.updates, (std::vector<Announcement>{{UpdateCode::VisibleState, m_tracks, {1}}}));
    ASSERT_TRUE(cmd.Undo());
    EXPECT_TRUE(m_t1->m_visible);
}

// Undo gives each item its own previous flag back, redo sets the value again. Flags are
// written "waypoints routes tracks": "1 101 01" is the waypoint list shown, R1 and T0
// hidden.
TEST_F(VisibleStateTest, UndoRestoresEachItemsOwnFlag)
{
    // The text has fixed positions: the waypoint flag at 0, the routes at 2 to 4 and the tracks at
    // 6 and 7. setFlags reads it back by these offsets, so both must change together, along with
    // the number of items in the fixture.
    auto flags = [this] {
        std::string text = m_project.m_waypoints.m_visible ? "1 " : "0 ";
        for (unsigned r = 0; r < m_project.m_routes.GetCount(); ++r)
            text += m_project.m_routes.GetAt(r)->m_visible ? '1' : '0';
        text += ' ';
        for (unsigned t = 0; t < m_project.m_tracks.GetCount(); ++t)
            text += m_project.m_tracks.GetAt(t)->m_visible ? '1' : '0';
        return text;
    };
    auto setFlags = [this](const std::string& text) {
        m_project.m_waypoints.m_visible = text[0] == '1';
        for (unsigned r = 0; r < 3; ++r)
            m_project.m_routes.GetAt(r)->m_visible = text[2 + r] == '1';
        for (unsigned t = 0; t < 2; ++t)
            m_project.m_tracks.GetAt(t)->m_visible = text[6 + t] == '1';
    };
    MetaItem project, route1;
    project.SetProject(&m_project);
    route1 = ItemOf(m_r1);
    // The item is held by reference, so the items used in the table are declared before it and
    // outlive it. undoUpdates lists only elements whose flag really changes: hiding everything
    // from "0 011 10" leaves the waypoints out, since they were hidden already, and names routes 1
    // and 2 and track 0.
    struct Case {
        const char* name;
        const MetaItem& item;
        bool visible;
        const char* before;
        const char* done;
        std::vector<Announcement> undoUpdates;
    };
    const Case cases[] = {
        {"hide a half-hidden route list",
         m_routes,
         false,
         "1 101 11",
         "1 000 11",
         {{UpdateCode::VisibleState, m_routes, {0, 2}}}},
        {"show a half-hidden track list",
         m_tracks,
         true,
         "1 111 01",
         "1 111 11",
         {{UpdateCode::VisibleState, m_tracks, {0}}}},
        {"hide a mixed project",
         project,
         false,
         "0 011 10",
         "0 000 00",
         {{UpdateCode::VisibleState, m_routes, {1, 2}}, {UpdateCode::VisibleState, m_tracks, {0}}}},
        {"show a mixed project",
         project,
         true,
         "0 011 10",
         "1 111 11",
         {{UpdateCode::VisibleState, m_waypoints, {0, 1, 2}},
          {UpdateCode::VisibleState, m_routes, {0}},
          {UpdateCode::VisibleState, m_tracks, {1}}}},
        {"hide a hidden route", route1, false, "1 101 11", "1 101 11", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFlags(c.before);
        CmdSetItemVisibleState cmd(L"x", &m_view, m_project, c.item, c.visible);
        // Even hiding a hidden route is undoable; it merely has no changes to announce.
        ASSERT_EQ(cmd.GetKind(), Cmd::kUndoable);
        // The same command runs twice. A Do that toggled the flags, or an Undo that set one value
        // for all, would fail on the mixed rows.
        for (int round = 0; round < 2; ++round) { // do, undo, redo, undo
            ASSERT_TRUE(cmd.Do());
            EXPECT_EQ(flags(), c.done);
            m_view.Clear();
            ASSERT_TRUE(cmd.Undo());
            EXPECT_EQ(flags(), c.before);
            EXPECT_EQ(m_view.updates, c.undoUpdates);
        }
    }
}

// Showing what is already visible succeeds without an announcement or a counted change. Hiding the
// project then gives one announcement for each of the three lists.
TEST_F(VisibleStateTest, TheProjectTouchesAllThreeListsAndAnUnchangedStateAnnouncesNothing)
{
    MetaItem project;
    project.SetProject(&m_project);
    CmdSetItemVisibleState show(L"x", &m_view, m_project, project, true);
    ASSERT_TRUE(show.Do());
    EXPECT_TRUE(m_view.updates.empty());
    EXPECT_EQ(m_view.modified, 0);
    CmdSetItemVisibleState hide(L"x", &m_view, m_project, project, false);
    ASSERT_TRUE(hide.Do());
    EXPECT_FALSE(m_project.m_waypoints.m_visible);
    EXPECT_EQ(m_view.Codes(), (std::vector<UpdateCode>{UpdateCode::VisibleState, UpdateCode::VisibleState,
                                                       UpdateCode::VisibleState}));
    for (unsigned r = 0; r < 3; ++r)
        EXPECT_FALSE(m_project.m_routes.GetAt(r)->m_visible);
    for (unsigned t = 0; t < 2; ++t)
        EXPECT_FALSE(m_project.m_tracks.GetAt(t)->m_visible);
}

// The kind is known right after construction, without a call to Do. An empty project, a waypoint
// list without points and an empty item all leave nothing to change, even though the empty list
// has a flag of its own.
TEST(VisibleStateEmptyTest, NothingToTouchIsKindZero)
{
    ProjectData project;
    MetaItem item;
    item.SetProject(&project);
    AnnouncementRecorder view;
    EXPECT_EQ(CmdSetItemVisibleState(L"x", &view, project, item, false).GetKind(), Cmd::kNothingToDo);
    item.SetWaypointList(&project.m_waypoints);
    EXPECT_EQ(CmdSetItemVisibleState(L"x", &view, project, item, false).GetKind(), Cmd::kNothingToDo);
    EXPECT_EQ(CmdSetItemVisibleState(L"x", &view, project, MetaItem(), false).GetKind(), Cmd::kNothingToDo);
}

// The points are told apart by name, "0" to "4" in their first order, so a test can compare the
// whole order as a list of names.
class OrderTest : public ::testing::Test {
protected:
    OrderTest()
    {
        AddPoints(m_project.m_waypoints.m_points, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
        m_list.SetWaypointList(&m_project.m_waypoints);
    }
    std::vector<std::wstring> Order() const { return Names(m_project.m_waypoints.m_points); }

    ProjectData m_project;
    MetaItem m_list;
    AnnouncementRecorder m_view;
};

const std::vector<std::wstring> kInOrder = {L"0", L"1", L"2", L"3", L"4"};

// The position counts among the elements that stay, not in the full list. With 1 and 3 chosen, 0,
// 2 and 4 stay: position 1 inserts after 0, and position 3 is already the end, giving 0 2 4 1 3.
// Counted in the full list, position 3 would have put them before 4. A negative position appends
// too.
TEST_F(OrderTest, ShiftMovesTheChosenElementsTogetherAndUndoPutsThemBack)
{
    IndexSet chosen;
    chosen.Insert(1);
    chosen.Insert(3);
    struct Case {
        int position;
        std::vector<std::wstring> after;
    } cases[] = {
        {0, {L"1", L"3", L"0", L"2", L"4"}},  {1, {L"0", L"1", L"3", L"2", L"4"}},
        {3, {L"0", L"2", L"4", L"1", L"3"}},  {99, {L"0", L"2", L"4", L"1", L"3"}}, // past the end appends
        {-1, {L"0", L"2", L"4", L"1", L"3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Clear also resets the count of changes, which is why each case ends at 4: two calls of
        // Do and two of Undo.
        m_view.Clear();
        CmdShiftItems cmd(L"Shift Waypoints", &m_view, m_list, chosen, c.position);
        ASSERT_TRUE(cmd.Do());
        EXPECT_EQ(Order(), c.after);
        EXPECT_EQ(m_view.updates, (std::vector<Announcement>{{UpdateCode::Reordered, m_list, {}}}));
        ASSERT_TRUE(cmd.Undo());
        EXPECT_EQ(Order(), kInOrder);
        ASSERT_TRUE(cmd.Do());
        EXPECT_EQ(Order(), c.after);
        ASSERT_TRUE(cmd.Undo());
        EXPECT_EQ(m_view.modified, 4);
    }
}

// The valid indices are 0 to 4, so 5 makes Do fail before anything moves. An empty choice is no
// failure: both Do and Undo succeed and the order stays.
TEST_F(OrderTest, ShiftOfAnIndexOutOfRangeFailsUnchanged)
{
    CmdShiftItems cmd(L"x", &m_view, m_list, IndexSet(5), 0);
    EXPECT_FALSE(cmd.Do());
    EXPECT_EQ(Order(), kInOrder);
    CmdShiftItems none(L"x", &m_view, m_list, IndexSet(), 0);
    EXPECT_TRUE(none.Do());
    EXPECT_TRUE(none.Undo());
    EXPECT_EQ(Order(), kInOrder);
}

TEST_F(OrderTest, ReorderAppliesAPermutationAndItsInverse)
{
    // Each entry names the old index of the element that moves to that place, so the 2 in front
    // brings element 2 to the start. Undo needs the inverse, 1 3 0 4 2; applying the same
    // permutation again would give 4 2 3 0 1.
    CmdReorderItems cmd(L"Reorder Waypoints", &m_view, m_list, {2, 0, 4, 1, 3});
    ASSERT_EQ(cmd.GetKind(), Cmd::kUndoable);
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(Order(), (std::vector<std::wstring>{L"2", L"0", L"4", L"1", L"3"}));
    EXPECT_EQ(m_view.updates, (std::vector<Announcement>{{UpdateCode::Reordered, m_list, {}}}));
    ASSERT_TRUE(cmd.Undo());
    EXPECT_EQ(Order(), kInOrder);
}

TEST_F(OrderTest, ReorderWithoutAPermutationOfTheElementsIsKindZero)
{
    // Each row breaks one condition. The identity is a valid permutation but changes nothing; the
    // repeated index has the right length and range but leaves out 0. The command must notice this
    // on construction, since Do is not called.
    struct Case {
        const char* what;
        std::vector<uint32_t> permutation;
    } cases[] = {
        {"identity", {0, 1, 2, 3, 4}},          {"too short", {1, 0, 2, 3}},
        {"too long", {1, 0, 2, 3, 4, 5}},       {"empty", {}},
        {"an index repeated", {1, 1, 2, 3, 4}}, {"an index out of range", {1, 0, 2, 3, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CmdReorderItems(L"x", &m_view, m_list, c.permutation).GetKind(), Cmd::kNothingToDo);
    }
}

TEST(ReorderListsTest, RoutesAndTracksReorderButTheirPointsDoNot)
{
    ProjectData project;
    Route* route = AddRoute(project, L"A", {{0, 0}, {1, 1}});
    AddRoute(project, L"B");
    AddTrack(project, L"T0");
    AddTrack(project, L"T1");
    AddTrack(project, L"T2");
    AnnouncementRecorder view;
    MetaItem routes, tracks;
    routes.SetRouteList(&project.m_routes);
    tracks.SetTrackList(&project.m_tracks);
    CmdReorderItems r(L"x", &view, routes, {1, 0});
    ASSERT_TRUE(r.Do());
    EXPECT_EQ(project.m_routes.GetAt(0)->m_name, L"B");
    // The three tracks become T1, T2, T0. This rotation is not its own inverse: applied a second
    // time it would put T2 in front, so the check after Undo tells the two apart.
    CmdReorderItems t(L"x", &view, tracks, {1, 2, 0});
    ASSERT_TRUE(t.Do());
    EXPECT_EQ(project.m_tracks.GetAt(0)->m_name, L"T1");
    EXPECT_EQ(project.m_tracks.GetAt(2)->m_name, L"T0");
    ASSERT_TRUE(t.Undo());
    EXPECT_EQ(project.m_tracks.GetAt(0)->m_name, L"T0");
    // The permutation would fit the two points of the route, so it is the kind of item that is
    // refused. Do returns false and the points keep their order.
    CmdReorderItems points(L"x", &view, ItemOf(route), {1, 0});
    EXPECT_FALSE(points.Do());
    EXPECT_EQ(Names(route->m_points), (std::vector<std::wstring>{L"0", L"1"}));
}

} // namespace
