// Replacing elements in place: one element, several by copy, chosen fields of points, and
// the project's own properties.
#include <gtest/gtest.h>

#include "ReshapeCmdTestUtil.h"
#include "core/services/UpdateCode.h"
#include "core/commands/CmdSetItem.h"
#include "core/commands/CmdSetItems.h"
#include "core/commands/CmdSetProj.h"

using namespace lvtest;

namespace {

// Runs the commands that overwrite existing elements and checks data, announcements and undo. The
// fixture gives each test a fresh project with a target route and a source route of five points
// each, plus a recorder that takes the place of a view. A typical test dumps the project to text,
// calls Do, compares point names and recorded updates, then calls Undo and expects the same text
// again. Commands that must refuse or have nothing to change are held to an unchanged dump or an
// empty update list. The tests after the fixture's own build their projects themselves.
class SetItemsTest : public ::testing::Test {
protected:
    SetItemsTest()
    {
        // The helper names points by index, "0" to "4", and here the latitude is the index plus
        // one; later checks rely on both.
        m_route = AddRoute(m_project, L"R", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
        m_source = AddRoute(m_project, L"S", {{10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}});
        // The "s" prefix shows where a point came from: a target route reading 0, 1, s4, 3, 4 took
        // exactly one point from the source.
        for (unsigned i = 0; i < 5; ++i)
            m_source->m_points.GetAt(i)->SetName(L"s" + std::to_wstring(i));
        // This item stands for the list, so its elements are whole routes, while the elements of
        // ItemOf(m_route) are points. Tests use it both to replace a route and to provoke a
        // mismatch of kinds.
        m_routes.SetRouteList(&m_project.m_routes);
    }

    ProjectData m_project;
    Route* m_route;
    Route* m_source;
    MetaItem m_routes;
    AnnouncementRecorder m_view;
};

TEST_F(SetItemsTest, SetItemReplacesOneElementAndUndoRestoresIt)
{
    const std::string before = DumpProject(m_project);
    // The address is taken before Do so that the test can tell an assignment into the existing
    // object from a swap of objects.
    Waypoint* kept = m_route->m_points.GetAt(2);
    // The target container and index come first, then the source container and index: source point
    // 4, at latitude 50, goes over target point 2.
    CmdSetItem cmd(L"Change Routepoint", &m_view, ItemOf(m_route), 2, ItemOf(m_source), 4);
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(cmd.GetState(), Cmd::kDone);
    EXPECT_EQ(Names(m_route->m_points), (std::vector<std::wstring>{L"0", L"1", L"s4", L"3", L"4"}));
    EXPECT_EQ(m_route->m_points.GetAt(2)->m_lat, 50);
    // Assigned in place: paths to the element stay valid.
    EXPECT_EQ(m_route->m_points.GetAt(2), kept);
    EXPECT_EQ(m_view.updates, (std::vector<Announcement>{{UpdateCode::Changed, ItemOf(m_route), {2}}}));
    EXPECT_EQ(m_view.modified, 1);
    ASSERT_TRUE(cmd.Undo());
    EXPECT_EQ(cmd.GetState(), Cmd::kUndone);
    EXPECT_EQ(DumpProject(m_project), before);
}

TEST_F(SetItemsTest, SetItemOfWholeRoutesCopiesEveryField)
{
    m_source->m_color = 0x123456;
    m_source->m_visible = false;
    m_source->m_comment = L"c";
    // The same list is target and source, so route 1 ("S") is copied over route 0 ("R").
    CmdSetItem cmd(L"Change Route", &m_view, m_routes, 0, m_routes, 1);
    ASSERT_TRUE(cmd.Do());
    const Route& r = *m_project.m_routes.GetAt(0);
    EXPECT_EQ(r.m_name, L"S");
    EXPECT_EQ(r.m_comment, L"c");
    EXPECT_EQ(r.m_color, 0x123456u);
    EXPECT_FALSE(r.m_visible);
    EXPECT_EQ(Names(r.m_points), Names(m_source->m_points));
    ASSERT_TRUE(cmd.Undo());
    EXPECT_EQ(m_project.m_routes.GetAt(0)->m_name, L"R");
    // The flag was false after Do, so this shows that Undo brings back the other fields as well as
    // the name.
    EXPECT_TRUE(m_project.m_routes.GetAt(0)->m_visible);
}

TEST_F(SetItemsTest, MismatchedOrOutOfRangeSetItemFailsAndChangesNothing)
{
    const std::string before = DumpProject(m_project);
    // Each case breaks one precondition. With five points the valid indices are 0 to 4, so 5 is
    // the first one past the end.
    struct Case {
        const char* what;
        MetaItem container;
        int index;
        MetaItem source;
        int sourceIndex;
    } cases[] = {
        {"kinds differ", ItemOf(m_route), 0, m_routes, 0},
        {"index past the end", ItemOf(m_route), 5, ItemOf(m_source), 0},
        {"source index negative", ItemOf(m_route), 0, ItemOf(m_source), -1},
        {"the project holds no elements", MetaItem(), 0, MetaItem(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder is shared by all cases and has to be emptied, or updates from one case
        // would count against the next.
        m_view.Clear();
        CmdSetItem cmd(L"x", &m_view, c.container, c.index, c.source, c.sourceIndex);
        EXPECT_FALSE(cmd.Do());
        EXPECT_EQ(cmd.GetState(), Cmd::kFailed);
        EXPECT_TRUE(m_view.updates.empty());
        EXPECT_EQ(DumpProject(m_project), before);
    }
}

TEST_F(SetItemsTest, SetItemsCopiesTheChosenIndicesOnly)
{
    const std::string before = DumpProject(m_project);
    // One index set serves both sides: source point 1 goes to target point 1, and source point 3
    // to target point 3.
    IndexSet chosen;
    chosen.Insert(1);
    chosen.Insert(3);
    CmdSetItems cmd(L"Change Routepoints", &m_view, ItemOf(m_route), ItemOf(m_source), chosen);
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(Names(m_route->m_points), (std::vector<std::wstring>{L"0", L"s1", L"2", L"s3", L"4"}));
    EXPECT_EQ(m_view.updates, (std::vector<Announcement>{{UpdateCode::Changed, ItemOf(m_route), {1, 3}}}));
    ASSERT_TRUE(cmd.Undo());
    EXPECT_EQ(DumpProject(m_project), before);
    // Redo calls Do on the same command object, so Undo must leave it able to produce the same
    // result a second time.
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(Names(m_route->m_points), (std::vector<std::wstring>{L"0", L"s1", L"2", L"s3", L"4"}));
}

TEST_F(SetItemsTest, EmptyIndexSetSucceedsWithoutAnUpdate)
{
    for (bool maskForm : {false, true}) {
        SCOPED_TRACE(maskForm);
        m_view.Clear();
        Waypoint values;
        CmdSetItems copy(L"x", &m_view, ItemOf(m_route), ItemOf(m_source), IndexSet());
        // 0x7FF sets all eleven field bits, 0x1 to 0x400, so it is the empty index set alone that
        // leaves nothing to change.
        CmdSetItems mask(L"x", &m_view, ItemOf(m_route), IndexSet(), values, 0x7FF);
        CmdSetItems& cmd = maskForm ? mask : copy;
        EXPECT_TRUE(cmd.Do());
        EXPECT_TRUE(cmd.Undo());
        EXPECT_TRUE(m_view.updates.empty());
        EXPECT_EQ(m_view.modified, 0);
    }
}

TEST_F(SetItemsTest, SetItemsWithAnIndexTheSourceLacksFails)
{
    // The source keeps points 0 to 3 while the target still has index 4. The unchanged dump below
    // also rules out a partial copy of the indices both routes have.
    m_source->m_points.DeleteAt(IndexSet(4));
    const std::string before = DumpProject(m_project);
    CmdSetItems cmd(L"x", &m_view, ItemOf(m_route), ItemOf(m_source), IndexSet(2, 5));
    EXPECT_FALSE(cmd.Do());
    EXPECT_EQ(DumpProject(m_project), before);
    // Here the index exists on both sides, but the elements are points on one and routes on the
    // other.
    CmdSetItems mismatch(L"x", &m_view, ItemOf(m_route), m_routes, IndexSet(0));
    EXPECT_FALSE(mismatch.Do());
    EXPECT_EQ(DumpProject(m_project), before);
}

// Each bit of the mask copies its field and no other.
TEST_F(SetItemsTest, FieldMaskCopiesExactlyTheMaskedFields)
{
    // Every field set here must differ from the target point's value; otherwise a copied field
    // would look unchanged and its case would fail.
    Waypoint values;
    values.SetName(L"N");
    values.SetComment(L"C");
    values.m_lat = -7;
    values.m_lon = -8;
    values.m_ele = 123;
    values.m_time = 1700000000;
    values.SetSymbol(5);
    values.SetDisplayMode(2);
    values.m_heartRate = 140;
    values.m_cadence = 90;
    values.m_power = 250;
    values.m_temperature = 21.5;
    // This has to be a copy and not a pointer, because the command writes into the element itself.
    const Waypoint original = *m_route->m_points.GetAt(1);
    // Each case pairs one mask bit with a test for the field it controls. Bit 0x4 covers latitude
    // and longitude together.
    struct Case {
        uint32_t mask;
        bool (*changed)(const Waypoint&, const Waypoint&);
    } cases[] = {
        {0x1, [](const Waypoint& a, const Waypoint& b) { return a.Name() != b.Name(); }},
        {0x2, [](const Waypoint& a, const Waypoint& b) { return a.Comment() != b.Comment(); }},
        {0x4, [](const Waypoint& a, const Waypoint& b) { return a.m_lat != b.m_lat && a.m_lon != b.m_lon; }},
        {0x8, [](const Waypoint& a, const Waypoint& b) { return a.m_ele != b.m_ele; }},
        {0x10, [](const Waypoint& a, const Waypoint& b) { return a.Symbol() != b.Symbol(); }},
        {0x20, [](const Waypoint& a, const Waypoint& b) { return a.DisplayMode() != b.DisplayMode(); }},
        {0x40, [](const Waypoint& a, const Waypoint& b) { return a.m_time != b.m_time; }},
        {0x80, [](const Waypoint& a, const Waypoint& b) { return a.m_heartRate != b.m_heartRate; }},
        {0x100, [](const Waypoint& a, const Waypoint& b) { return a.m_cadence != b.m_cadence; }},
        {0x200, [](const Waypoint& a, const Waypoint& b) { return a.m_power != b.m_power; }},
        {0x400, [](const Waypoint& a, const Waypoint& b) { return a.m_temperature != b.m_temperature; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        CmdSetItems cmd(L"x", &m_view, ItemOf(m_route), IndexSet(1), values, c.mask);
        ASSERT_TRUE(cmd.Do());
        // The expected point is built with the command's own CopyFields, so equality with it
        // cannot reveal a bit tied to the wrong field. The comparison with the original and the
        // loop over the other cases cover that.
        Waypoint expected = original;
        CmdSetItems::CopyFields(expected, values, c.mask);
        EXPECT_TRUE(c.changed(expected, original));
        EXPECT_EQ(*m_route->m_points.GetAt(1), expected);
        // Every other field as before: only this mask's fields differ.
        for (const Case& other : cases) {
            if (other.mask != c.mask) {
                EXPECT_FALSE(other.changed(*m_route->m_points.GetAt(1), original)) << other.mask;
            }
        }
        // Undo returns the point to its original state, which the next mask's comparisons start
        // from.
        ASSERT_TRUE(cmd.Undo());
        EXPECT_EQ(*m_route->m_points.GetAt(1), original);
    }
}

TEST_F(SetItemsTest, MaskForTimeOnARouteSetsOnlyTheChosenPointsTimes)
{
    // Elevations 100 to 104 make every point distinct, so an elevation written by mistake would
    // show.
    for (unsigned i = 0; i < 5; ++i)
        m_route->m_points.GetAt(i)->m_ele = 100.0 + i;
    // The values also carry the name "s0", latitude 10 and elevation 9. None of these may reach
    // the route, since 0x40 selects the time alone.
    Waypoint values = *m_source->m_points.GetAt(0);
    values.m_time = 1600000000;
    values.m_ele = 9;
    IndexSet chosen;
    chosen.Insert(0);
    chosen.Insert(2);
    chosen.Insert(4);
    CmdSetItems cmd(L"Change Routepoints", &m_view, ItemOf(m_route), chosen, values, 0x40);
    ASSERT_TRUE(cmd.Do());
    for (unsigned i = 0; i < 5; ++i) {
        const Waypoint& p = *m_route->m_points.GetAt(i);
        // Points 0, 2 and 4 get the time; 1 and 3 still have none, as when they were added.
        EXPECT_EQ(p.m_time, i % 2 == 0 ? 1600000000 : kNoTime) << i;
        EXPECT_EQ(p.m_ele, 100.0 + i) << i;
        EXPECT_EQ(p.Name(), std::to_wstring(i));
        EXPECT_EQ(p.m_lat, i + 1.0);
    }
    EXPECT_EQ(m_view.updates, (std::vector<Announcement>{{UpdateCode::Changed, ItemOf(m_route), {0, 2, 4}}}));
}

// Replacing a track replaces its segments; a command further back that names one of the
// old segments must find it again once the replacement is undone.
TEST(SetItemHistoryTest, EarlierCommandsFindTheSegmentsOfAReplacedTrackAfterUndo)
{
    ProjectData project;
    Track* track = AddTrack(project, L"T", {{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}});
    AddTrack(project, L"U", {{{5, 5}}});
    MetaItem tracks, segment;
    tracks.SetTrackList(&project.m_tracks);
    // The item refers to the second segment by its address, so the rename depends on that segment
    // being found again later.
    segment.SetTrackSegment(track->m_segments.GetAt(1), track);
    const std::string before = DumpProject(project);
    Waypoint values;
    values.SetName(L"renamed");
    CmdSetItems rename(L"x", nullptr, segment, IndexSet(0), values, CmdSetItems::kName);
    ASSERT_TRUE(rename.Do());
    const std::string renamed = DumpProject(project);
    // Track "U" has one segment, so while this replacement stands the track has no second segment
    // for the rename to refer to.
    CmdSetItem replace(L"x", nullptr, tracks, 0, tracks, 1);
    ASSERT_TRUE(replace.Do());
    EXPECT_EQ(track->m_segments.GetCount(), 1u);
    ASSERT_TRUE(replace.Undo());
    EXPECT_EQ(DumpProject(project), renamed);
    // Commands are undone in reverse order. This one succeeds only if undoing the replacement made
    // the renamed segment reachable again.
    ASSERT_TRUE(rename.Undo());
    EXPECT_EQ(DumpProject(project), before);
    // Both are then redone in their first order, so the segment must be found in this direction
    // too.
    ASSERT_TRUE(rename.Do());
    ASSERT_TRUE(replace.Do());
    EXPECT_EQ(project.m_tracks.GetAt(0)->m_name, L"U");
}

TEST(SetProjTest, SetsNameDescriptionAndWaypointVisibilityAndUndoes)
{
    ProjectData project;
    project.m_name = L"old";
    project.m_description = L"old d";
    AddRoute(project, L"R", {{1, 1}});
    auto props = std::make_unique<ProjectData>();
    props->m_name = L"new";
    props->m_description = L"new d";
    props->m_waypoints.m_visible = false;
    // The extra route checks that only the properties are taken over: the project must still have
    // its single route "R" after Do.
    AddRoute(*props, L"ignored", {{2, 2}});
    AnnouncementRecorder view;
    // After release() the test no longer frees the properties; the pointer is handed to the
    // command.
    CmdSetProj cmd(L"Edit Project", &view, project, props.release());
    MetaItem projectItem;
    projectItem.SetProject(&project);
    // The second round repeats Do after an Undo, as a redo would. Clearing the recorder first
    // makes the counts those of one Do.
    for (int round = 0; round < 2; ++round) {
        view.Clear();
        ASSERT_TRUE(cmd.Do());
        EXPECT_EQ(project.m_name, L"new");
        EXPECT_EQ(project.m_description, L"new d");
        EXPECT_FALSE(project.m_waypoints.m_visible);
        EXPECT_EQ(project.m_routes.GetCount(), 1u);
        EXPECT_EQ(project.m_routes.GetAt(0)->m_name, L"R");
        // The index set is empty because the project itself changed and not one of its elements.
        EXPECT_EQ(view.updates,
                  (std::vector<Announcement>{{UpdateCode::ProjectProperties, projectItem, {}}}));
        EXPECT_EQ(view.modified, 1);
        ASSERT_TRUE(cmd.Undo());
        EXPECT_EQ(project.m_name, L"old");
        EXPECT_EQ(project.m_description, L"old d");
        EXPECT_TRUE(project.m_waypoints.m_visible);
    }
    // Without properties the command reports nothing to do as soon as it is constructed.
    CmdSetProj none(L"Edit Project", &view, project, nullptr);
    EXPECT_EQ(none.GetKind(), Cmd::kNothingToDo);
}

} // namespace
