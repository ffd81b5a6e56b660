// The edge cases of the item edit commands, each with the announcements a recording
// document saw, and stale selections that must fail without touching the project.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ItemsTestUtil.h"
#include "core/commands/CmdClearElevation.h"
#include "core/commands/CmdConvert.h"
#include "core/commands/CmdDeleteItems.h"
#include "core/commands/CmdImportProj.h"
#include "core/commands/CmdInsertItems.h"
#include "core/commands/CmdInvertOrder.h"
#include "core/commands/CmdMergeItems.h"
#include "core/commands/CmdMultiSplitItem.h"
#include "core/commands/MoveElements.h"
#include "model/text/TextEncoding.h"

using namespace itemtest;

namespace {

// The item refers to the list inside p, so commands built on it change p itself, and p must
// outlive them.
MetaItem WaypointsOf(ProjectData& p)
{
    MetaItem m;
    m.SetWaypointList(&p.m_waypoints);
    return m;
}
MetaItem RoutesOf(ProjectData& p)
{
    MetaItem m;
    m.SetRouteList(&p.m_routes);
    return m;
}
MetaItem TracksOf(ProjectData& p)
{
    MetaItem m;
    m.SetTrackList(&p.m_tracks);
    return m;
}
MetaItem RouteItem(Route* r)
{
    MetaItem m;
    m.SetRoute(r);
    return m;
}
MetaItem TrackItem(Track* t)
{
    MetaItem m;
    m.SetTrack(t);
    return m;
}
// The owning track goes in together with the segment, because deleting a segment's last points
// also takes the segment out of that track. The index s must name a segment the track already has.
MetaItem SegmentItem(Track* t, unsigned s)
{
    MetaItem m;
    m.SetTrackSegment(t->m_segments.GetAt(s), t);
    return m;
}
// Indices are signed, so a test can name -1 as well as a position past the end.
IndexSet Set(std::initializer_list<int32_t> indices)
{
    IndexSet set;
    for (int32_t i : indices)
        set.Insert(i);
    return set;
}

// Joins the names with single spaces in list order, so one string comparison checks both the
// membership and the order of the list.
std::string RouteNames(const ProjectData& p)
{
    std::string out;
    for (unsigned i = 0; i < p.m_routes.GetCount(); ++i)
        out += (i ? " " : "") + WideToUtf8(p.m_routes.GetAt(i)->m_name);
    return out;
}
std::string TrackNames(const ProjectData& p)
{
    std::string out;
    for (unsigned i = 0; i < p.m_tracks.GetCount(); ++i)
        out += (i ? " " : "") + WideToUtf8(p.m_tracks.GetAt(i)->m_name);
    return out;
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty project
// and no recorded announcements. Commands made in a test body are destroyed before these two
// members, which they refer to.
struct Commands : ::testing::Test {
    ProjectData project;
    RecordingView view;
};

} // namespace

TEST_F(Commands, DeletingTheLastPointsOfASegmentRemovesTheSegmentAndUndoRestoresBoth)
{
    Track* track = AddTrack(project, L"T", {2, 3});
    // Kept so the test can compare addresses after undo: equal contents would not be enough here,
    // the very same object has to return.
    TrkSeg* first = track->m_segments.GetAt(0);
    const std::string before = Snapshot(project);
    CmdDeleteItems cmd(L"Delete Trackpoints", &view, SegmentItem(track, 0), Set({0, 1}));
    ASSERT_TRUE(cmd.Do());
    // The number is the update code, then come the kind of container and the indices. In these
    // tests a removal shows as a 30 and 29 pair and an insertion as a 31. The points {0,1} go
    // first; that leaves segment 0 empty, so it is removed from the track in a second pair.
    EXPECT_EQ(view.Take(), "30 seg {0,1}; 29 seg {0,1}; 30 trk {0}; 29 trk {0}");
    ASSERT_EQ(track->m_segments.GetCount(), 1u);
    EXPECT_EQ(track->m_segments.GetAt(0)->m_name, L"T/1");
    ASSERT_TRUE(cmd.Undo());
    // Undo runs the two removals backwards: the segment has to be in the track again before its
    // points are announced as back in it.
    EXPECT_EQ(view.Take(), "31 trk {0}; 31 seg {0,1}");
    EXPECT_EQ(track->m_segments.GetAt(0), first) << "the same segment object is back";
    EXPECT_EQ(Snapshot(project), before);
    // Redo works on the state undo left behind, so it must drop the emptied segment a second time.
    ASSERT_TRUE(cmd.Do()) << "redo";
    EXPECT_EQ(track->m_segments.GetCount(), 1u);
    EXPECT_EQ(cmd.GetState(), Cmd::kDone);
}

TEST_F(Commands, DeleteAndUndoPutPointsBackInOrder)
{
    Route* route = AddRoute(project, L"R", 5);
    const std::string before = Snapshot(project);
    // Both indices count positions before the deletion. Removing 1 and 3 from R.0 to R.4 leaves
    // R.0 R.2 R.4; if 3 were applied after 1 had gone, R.4 would be lost instead of R.3.
    CmdDeleteItems cmd(L"Delete Routepoints", &view, RouteItem(route), Set({1, 3}));
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(view.Take(), "30 rte {1,3}; 29 rte {1,3}");
    EXPECT_EQ(Names(route->m_points), "R.0 R.2 R.4");
    ASSERT_TRUE(cmd.Undo());
    EXPECT_EQ(view.Take(), "31 rte {1,3}");
    EXPECT_EQ(Snapshot(project), before);
    // One Do and one Undo make two: undo counts as a change to the document too, it does not take
    // the first one back.
    EXPECT_EQ(view.modified, 2);
}

TEST_F(Commands, InsertPastTheEndAppends)
{
    AddPoints(project.m_waypoints, L"W", 4);
    ProjectData other;
    AddPoints(other.m_waypoints, L"S.", 2);
    const SmartArray<Waypoint>* source = &other.m_waypoints.m_points;
    // Position 99 is cut to the list's length when the command is built, so GetPosition already
    // gives 4 before Do runs. The two points then land at 4 and 5, and undo removes exactly those
    // indices.
    CmdInsertItems cmd(L"Insert Waypoints", &view, WaypointsOf(project), WaypointsOf(other), 99);
    EXPECT_EQ(cmd.GetPosition(), 4);
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(view.Take(), "31 wpts {4,5}");
    EXPECT_EQ(Names(project.m_waypoints.m_points), "W0 W1 W2 W3 S.0 S.1");
    EXPECT_EQ(source->GetCount(), 2u) << "the source keeps its points";
    ASSERT_TRUE(cmd.Undo());
    EXPECT_EQ(view.Take(), "30 wpts {4,5}; 29 wpts {4,5}");
    EXPECT_EQ(Names(project.m_waypoints.m_points), "W0 W1 W2 W3");
}

TEST_F(Commands, InsertChosenElementsOnly)
{
    Route* target = AddRoute(project, L"R", 2);
    Route* source = AddRoute(project, L"S", 4);
    // Elements 1 and 3 of the source are apart there but arrive side by side from position 1, in
    // their source order. The announcement therefore names the target indices {1,2}, not the
    // chosen ones.
    CmdInsertItems cmd(L"", &view, RouteItem(target), RouteItem(source), Set({1, 3}), 1);
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(view.Take(), "31 rte {1,2}");
    EXPECT_EQ(Names(target->m_points), "R.0 S.1 S.3 R.1");
    // The mismatch between a waypoint list and a route's points comes out as a failed Do.
    CmdInsertItems wrongKind(L"", &view, WaypointsOf(project), RouteItem(source), 0);
    EXPECT_FALSE(wrongKind.Do()) << "points move only between containers of one kind";
}

TEST_F(Commands, MergeRoutesKeepsTheFirstAndUndoRestoresAll)
{
    for (int i = 0; i < 6; ++i)
        AddRoute(project, L"R" + std::to_wstring(i), 2);
    const std::string before = Snapshot(project);
    // All three routes leave the list and the merged one goes in at the lowest chosen index, 0.
    // The points follow in index order, R0, R2, R5, while name and comment come from R0. The
    // routes between them, R1 and R3, close up.
    CmdMergeItems cmd(L"Merge Routes", &view, RoutesOf(project), Set({0, 2, 5}));
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(view.Take(), "30 rtes {0,2,5}; 29 rtes {0,2,5}; 31 rtes {0}");
    EXPECT_EQ(RouteNames(project), "R0 R1 R3 R4");
    const Route& merged = *project.m_routes.GetAt(0);
    EXPECT_EQ(Names(merged.m_points), "R0.0 R0.1 R2.0 R2.1 R5.0 R5.1");
    EXPECT_EQ(merged.m_comment, L"R0 comment");
    ASSERT_TRUE(cmd.Undo());
    // The merged route is taken out before the originals return; otherwise {0,2,5} would not be
    // the positions they had at the start.
    EXPECT_EQ(view.Take(), "30 rtes {0}; 29 rtes {0}; 31 rtes {0,2,5}");
    EXPECT_EQ(Snapshot(project), before);
    ASSERT_TRUE(cmd.Do());
    // The route is fetched from the list again, because undo took the one that merged refers to
    // out of the project.
    EXPECT_EQ(Names(project.m_routes.GetAt(0)->m_points), "R0.0 R0.1 R2.0 R2.1 R5.0 R5.1");
}

TEST_F(Commands, MergeTracksAndSegments)
{
    AddTrack(project, L"A", {1, 2});
    Track* b = AddTrack(project, L"B", {3});
    // Merging needs at least two elements. With one index the constructor already settles the
    // kind, so Do is not needed to find out.
    CmdMergeItems segments(L"", &view, TrackItem(b), Set({0}));
    EXPECT_EQ(segments.GetKind(), Cmd::kNothingToDo) << "a single index";
    CmdMergeItems tracks(L"", &view, TracksOf(project), Set({0, 1}));
    ASSERT_TRUE(tracks.Do());
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    const Track& merged = *project.m_tracks.GetAt(0);
    // Track A brings two segments and B one, so merging tracks gives 1 + 2 = 3 wait-free separate
    // segments and joins no points across them.
    EXPECT_EQ(merged.m_segments.GetCount(), 3u) << "segment boundaries stay";
    EXPECT_EQ(merged.m_lineType, Track::kLineDotted);
    Track* t = project.m_tracks.GetAt(0);
    // On a single track the indices name segments. A/1 with two points and B/0 with three become
    // one segment of five, which keeps the name of the first, A/1.
    CmdMergeItems inner(L"", &view, TrackItem(t), Set({1, 2}));
    ASSERT_TRUE(inner.Do());
    ASSERT_EQ(t->m_segments.GetCount(), 2u);
    EXPECT_EQ(Names(t->m_segments.GetAt(1)->m_points), "A/1.0 A/1.1 B/0.0 B/0.1 B/0.2");
    EXPECT_EQ(t->m_segments.GetAt(1)->m_name, L"A/1");
}

TEST_F(Commands, ConvertWaypointsToARouteWithAndWithoutRemoval)
{
    AddPoints(project.m_waypoints, L"W", 3);
    AddRoute(project, L"R", 1);
    // With the last argument false the points are copied: the new route goes behind R at index 1,
    // and the waypoint list keeps its three points and is not announced.
    CmdConvert copy(L"Convert to Route", &view, RoutesOf(project), WaypointsOf(project), Set({0, 2}), false);
    ASSERT_TRUE(copy.Do());
    EXPECT_EQ(view.Take(), "31 rtes {1}");
    EXPECT_EQ(RouteNames(project), "R FromWpts");
    EXPECT_EQ(Names(project.m_routes.GetAt(1)->m_points), "W0 W2");
    EXPECT_EQ(project.m_waypoints.m_points.GetCount(), 3u);
    ASSERT_TRUE(copy.Undo());
    EXPECT_EQ(view.Take(), "30 rtes {1}; 29 rtes {1}");

    const std::string before = Snapshot(project);
    // With removal the waypoints leave first and the route is added after that. Undo goes the
    // other way round, the route out and then the waypoints back at 0 and 2.
    CmdConvert move(L"Convert to Route", &view, RoutesOf(project), WaypointsOf(project), Set({0, 2}), true);
    ASSERT_TRUE(move.Do());
    EXPECT_EQ(view.Take(), "30 wpts {0,2}; 29 wpts {0,2}; 31 rtes {1}");
    EXPECT_EQ(Names(project.m_waypoints.m_points), "W1");
    ASSERT_TRUE(move.Undo());
    EXPECT_EQ(view.Take(), "30 rtes {1}; 29 rtes {1}; 31 wpts {0,2}");
    EXPECT_EQ(Snapshot(project), before);
}

TEST_F(Commands, ConvertTracksAndRoutes)
{
    Track* track = AddTrack(project, L"T", {2, 1});
    AddRoute(project, L"R", 2);
    // A route has no segments, so the track's two segments are strung together into one run of
    // points, T/0.0 T/0.1 T/1.0.
    CmdConvert toRoute(L"", &view, RoutesOf(project), TracksOf(project), Set({0}), false);
    ASSERT_TRUE(toRoute.Do());
    const Route& route = *project.m_routes.GetAt(1);
    EXPECT_EQ(route.m_name, L"T");
    EXPECT_EQ(Names(route.m_points), "T/0.0 T/0.1 T/1.0");
    // Sensor values do not pass into a route, but elevation does. AddTrack fills in all of these
    // fields, so an absent value here was cleared by the conversion.
    for (unsigned i = 0; i < route.m_points.GetCount(); ++i) {
        const Waypoint& p = *route.m_points.GetAt(i);
        EXPECT_EQ(p.m_heartRate, Waypoint::kNoHeartRate);
        EXPECT_EQ(p.m_cadence, Waypoint::kNoCadence);
        EXPECT_EQ(p.m_power, Waypoint::kNoPower);
        EXPECT_FALSE(p.HasTemperature());
        EXPECT_TRUE(p.HasElevation());
    }
    // Clearing must happen on the copies; a conversion that shared points with the track would
    // wipe the track's own readings.
    EXPECT_NE(track->m_segments.GetAt(0)->m_points.GetAt(0)->m_heartRate, Waypoint::kNoHeartRate)
        << "the track keeps its values";

    // Index 0 is route R, as the route made from the track sits behind it. R becomes a track with
    // one segment and, since removal is on, leaves the route list, where T remains.
    CmdConvert toTrack(L"", &view, TracksOf(project), RoutesOf(project), Set({0}), true);
    ASSERT_TRUE(toTrack.Do());
    EXPECT_EQ(TrackNames(project), "T R");
    EXPECT_EQ(project.m_tracks.GetAt(1)->m_segments.GetCount(), 1u);
    EXPECT_EQ(project.m_tracks.GetAt(1)->m_lineType, Track::kLineDefault);
    EXPECT_EQ(RouteNames(project), "T");

    // Converting a list to its own kind, or with nothing chosen, is settled at construction. The
    // temporaries are never run, only asked for their kind.
    EXPECT_EQ(CmdConvert(L"", &view, RoutesOf(project), RoutesOf(project), Set({0}), false).GetKind(),
              Cmd::kNothingToDo);
    EXPECT_EQ(CmdConvert(L"", &view, TracksOf(project), RoutesOf(project), IndexSet(), false).GetKind(),
              Cmd::kNothingToDo);
}

// Piece numbers are padded to the digits of the piece count, so that the names sort in order. 100
// points at 10 each make 10 pieces, numbered 01 to 10; 25 points make 3 pieces, numbered 1 to 3
// without padding.
TEST_F(Commands, SplitNamesPiecesWithWidthOfTheirCount)
{
    struct Case {
        int points;
        unsigned max;
        bool remove;
        const char* names;
        std::vector<unsigned> sizes;
        // The pieces are inserted right behind the original at 0, so they are announced from index
        // 1 even when the original is then removed.
        const char* updates;
    };
    const Case cases[] = {
        {25, 10, false, "X X_1 X_2 X_3 Y", {10, 10, 5}, "31 rtes {1,2,3}"},
        {100,
         10,
         true,
         "X_01 X_02 X_03 X_04 X_05 X_06 X_07 X_08 X_09 X_10 Y",
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
         "31 rtes {1,2,3,4,5,6,7,8,9,10}; 30 rtes {0}; 29 rtes {0}"},
        {11, 10, true, "X_1 X_2 Y", {10, 1}, "31 rtes {1,2}; 30 rtes {0}; 29 rtes {0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        ProjectData p;
        Route* x = AddRoute(p, L"X", c.points);
        // Set to false so that the check on each piece below sees the flag carried over from X.
        x->m_visible = false;
        AddRoute(p, L"Y", 1);
        const std::string before = Snapshot(p);
        CmdMultiSplitItem cmd(L"Split", &view, RoutesOf(p), 0, c.max, c.remove);
        ASSERT_TRUE(cmd.Do());
        EXPECT_EQ(RouteNames(p), c.names);
        // Once the original is gone, the pieces have moved down by one and start at 0.
        const unsigned first = c.remove ? 0 : 1;
        for (size_t k = 0; k < c.sizes.size(); ++k) {
            const Route& piece = *p.m_routes.GetAt(first + k);
            EXPECT_EQ(piece.m_points.GetCount(), c.sizes[k]);
            EXPECT_FALSE(piece.m_visible);
            // With removal on, x is no longer in the project here, so this read relies on cmd
            // still holding the route for its undo.
            EXPECT_EQ(piece.m_color, x->m_color);
            EXPECT_TRUE(piece.m_comment.empty());
        }
        EXPECT_EQ(view.Take(), c.updates);
        ASSERT_TRUE(cmd.Undo());
        // The undo announcements are thrown away because view is shared by all cases, while the
        // project p is new for each one.
        view.Take();
        EXPECT_EQ(Snapshot(p), before);
    }
}

TEST_F(Commands, SplitATrackAcrossSegments)
{
    AddTrack(project, L"T", {3, 4});
    // The limit counts points over the whole track, not per segment. The 7 points of T split into
    // 5 and 2, so the first piece takes all of T/0 and two points of T/1, joined in one segment.
    // The dotted line type is not carried over.
    CmdMultiSplitItem cmd(L"Split", &view, TracksOf(project), 0, 5, false);
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(TrackNames(project), "T T_1 T_2");
    const Track& first = *project.m_tracks.GetAt(1);
    ASSERT_EQ(first.m_segments.GetCount(), 1u);
    EXPECT_EQ(Names(first.m_segments.GetAt(0)->m_points), "T/0.0 T/0.1 T/0.2 T/1.0 T/1.1");
    EXPECT_EQ(first.m_lineType, Track::kLineDefault);
    EXPECT_EQ(Names(project.m_tracks.GetAt(2)->m_segments.GetAt(0)->m_points), "T/1.2 T/1.3");
    // A limit of 7 fits the whole track in one piece, a limit of 0 cannot make pieces, and
    // waypoints are not a list of splittable items; each is known before Do.
    EXPECT_EQ(CmdMultiSplitItem(L"", &view, TracksOf(project), 0, 7, false).GetKind(), Cmd::kNothingToDo);
    EXPECT_EQ(CmdMultiSplitItem(L"", &view, TracksOf(project), 0, 0, false).GetKind(), Cmd::kNothingToDo);
    EXPECT_EQ(CmdMultiSplitItem(L"", &view, WaypointsOf(project), 0, 1, false).GetKind(), Cmd::kNothingToDo);
}

TEST_F(Commands, ImportAppendsAndUndoTakesBack)
{
    AddPoints(project.m_waypoints, L"W", 2);
    AddRoute(project, L"R", 1);
    // A source project without any items gives nothing to import, which the constructor already
    // reports.
    EXPECT_EQ(CmdImportProj(L"Import", &view, project, std::make_unique<ProjectData>()).GetKind(),
              Cmd::kNothingToDo);
    auto source = std::make_unique<ProjectData>();
    source->m_name = L"other";
    AddPoints(source->m_waypoints, L"V", 3);
    AddTrack(*source, L"T", {2});
    const std::string before = Snapshot(project);
    // The command takes ownership of the source, so source is null from here on.
    CmdImportProj cmd(L"Import", &view, project, std::move(source));
    ASSERT_TRUE(cmd.Do());
    // The two existing waypoints put the new ones at 2 to 4. The route list is announced as well,
    // with no indices, although the source has no routes.
    EXPECT_EQ(view.Take(), "31 wpts {2,3,4}; 31 rtes {}; 31 trks {0}");
    EXPECT_EQ(Names(project.m_waypoints.m_points), "W0 W1 V0 V1 V2");
    EXPECT_TRUE(project.m_name.empty()) << "the name is not imported";
    ASSERT_TRUE(cmd.Undo());
    EXPECT_EQ(view.Take(),
              "30 wpts {2,3,4}; 29 wpts {2,3,4}; 30 rtes {}; 29 rtes {}; 30 trks {0}; 29 trks {0}");
    EXPECT_EQ(Snapshot(project), before);
    // The redo checks that undo handed the items back to the command, so that they can be added
    // again.
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(project.m_tracks.GetCount(), 1u);
}

TEST_F(Commands, ClearElevationAndUndoRestoresExactly)
{
    Route* route = AddRoute(project, L"R", 6);
    // A value with many digits, so that an undo that rounds the elevation shows up: Snapshot
    // prints elevations with 17 significant digits, enough to tell any two doubles apart.
    route->m_points.GetAt(2)->m_ele = 1234.5678901;
    const std::string before = Snapshot(project);
    CmdClearElevation cmd(L"Clear Elevation Data", &view, RouteItem(route), Set({2, 4}));
    ASSERT_TRUE(cmd.Do());
    // The points stay in place and only their content changes, so do and undo send the same
    // announcement.
    EXPECT_EQ(view.Take(), "32 rte {2,4}");
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(route->m_points.GetAt(i)->HasElevation(), i != 2 && i != 4) << i;
    ASSERT_TRUE(cmd.Undo());
    EXPECT_EQ(view.Take(), "32 rte {2,4}");
    EXPECT_EQ(Snapshot(project), before);

    Track* track = AddTrack(project, L"T", {2, 2});
    // For a track the index names a segment, so {1} clears both points of T/1 and leaves T/0
    // alone.
    CmdClearElevation whole(L"", &view, TrackItem(track), Set({1}));
    ASSERT_TRUE(whole.Do());
    EXPECT_TRUE(track->m_segments.GetAt(0)->m_points.GetAt(1)->HasElevation());
    EXPECT_FALSE(track->m_segments.GetAt(1)->m_points.GetAt(0)->HasElevation());
    EXPECT_FALSE(track->m_segments.GetAt(1)->m_points.GetAt(1)->HasElevation());
}

TEST_F(Commands, InvertIsItsOwnInverse)
{
    Track* track = AddTrack(project, L"T", {2, 1});
    AddRoute(project, L"A", 1);
    AddRoute(project, L"B", 1);
    const std::string before = Snapshot(project);
    // Inverting a track reverses the order of its segments and also the points within each. T/0
    // with two points and T/1 with one become T/1.0, then T/0.1 T/0.0.
    CmdInvertOrder trk(L"Invert", &view, TrackItem(track));
    ASSERT_TRUE(trk.Do());
    EXPECT_EQ(view.Take(), "33 trk {}");
    EXPECT_EQ(Names(track->m_segments.GetAt(0)->m_points), "T/1.0");
    EXPECT_EQ(Names(track->m_segments.GetAt(1)->m_points), "T/0.1 T/0.0");
    CmdInvertOrder routes(L"Invert", &view, RoutesOf(project));
    ASSERT_TRUE(routes.Do());
    EXPECT_EQ(RouteNames(project), "B A");
    // The commands are undone in the reverse of the order they ran in, as a command history would
    // do it.
    ASSERT_TRUE(routes.Undo());
    ASSERT_TRUE(trk.Undo());
    EXPECT_EQ(trk.GetState(), Cmd::kUndone);
    EXPECT_EQ(Snapshot(project), before);
    MetaItem none;
    CmdInvertOrder bad(L"Invert", &view, none);
    EXPECT_FALSE(bad.Do());
    EXPECT_EQ(bad.GetState(), Cmd::kFailed);
}

// A selection that names elements no longer there (a stale selection) fails the command
// with nothing changed and nothing announced.
TEST_F(Commands, StaleIndicesFailWithTheProjectUnchanged)
{
    AddPoints(project.m_waypoints, L"W", 3);
    Route* route = AddRoute(project, L"R", 5);
    AddRoute(project, L"S", 2);
    Track* track = AddTrack(project, L"T", {2});
    struct Case {
        const char* name;
        // A factory rather than a finished command, so that each command is built just before it
        // runs. The lambdas capture locals by reference and must not outlive this test.
        std::function<std::unique_ptr<Cmd>()> make;
    };
    const Case cases[] = {
        {"delete past the end",
         [&] {
             // Index 1 exists and 5 is one past the end of the five points. One bad index must
             // reject the whole set, not delete the good part.
             return std::make_unique<CmdDeleteItems>(L"", &view, RouteItem(route), Set({1, 5}));
         }},
        {"delete negative",
         [&] { return std::make_unique<CmdDeleteItems>(L"", &view, RouteItem(route), Set({-1})); }},
        {"delete segment",
         [&] { return std::make_unique<CmdDeleteItems>(L"", &view, TrackItem(track), Set({1})); }},
        {"delete from a point",
         [&] {
             MetaItem point;
             point.SetPoint(route->m_points.GetAt(0));
             return std::make_unique<CmdDeleteItems>(L"", &view, point, Set({0}));
         }},
        {"merge",
         [&] {
             // The project holds the routes R and S, so 2 is the first index without a route.
             return std::make_unique<CmdMergeItems>(L"", &view, RoutesOf(project), Set({0, 2}));
         }},
        {"merge points",
         [&] {
             return std::make_unique<CmdMergeItems>(L"", &view, RouteItem(route), Set({0, 1}));
         }},
        {"convert",
         [&] {
             // Removal is on, so a late check would show up as waypoints lost or a route left
             // over.
             return std::make_unique<CmdConvert>(L"", &view, RoutesOf(project), WaypointsOf(project),
                                                 Set({3}), true);
         }},
        {"convert routes to routes' points",
         [&] {
             // The target is a single route, not a list that could take a new item.
             return std::make_unique<CmdConvert>(L"", &view, RouteItem(route), TracksOf(project), Set({0}),
                                                 false);
         }},
        {"split",
         [&] { return std::make_unique<CmdMultiSplitItem>(L"", &view, RoutesOf(project), 4, 2, true); }},
        {"clear",
         [&] { return std::make_unique<CmdClearElevation>(L"", &view, RouteItem(route), Set({7})); }},
        {"clear a list",
         [&] { return std::make_unique<CmdClearElevation>(L"", &view, RoutesOf(project), Set({0})); }},
        {"insert routes into points",
         [&] {
             return std::make_unique<CmdInsertItems>(L"", &view, RouteItem(route), RoutesOf(project), 0);
         }},
    };
    const std::string before = Snapshot(project);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Cmd> cmd = c.make();
        // These commands look runnable when built: the bad selection is found by Do and not by the
        // constructor. A kind of kNothingToDo would mean that the case no longer tests this.
        ASSERT_EQ(cmd->GetKind(), Cmd::kUndoable);
        EXPECT_FALSE(cmd->Do());
        EXPECT_EQ(cmd->GetState(), Cmd::kFailed);
        EXPECT_EQ(Snapshot(project), before);
        EXPECT_EQ(view.Take(), "");
    }
}

TEST(MoveElementsTest, MovesOnlyBetweenContainersOfOneKind)
{
    ProjectData project;
    Route* a = AddRoute(project, L"A", 3);
    Route* b = AddRoute(project, L"B", 2);
    // The target comes first, then the source. Elements 0 and 2 leave A and go in together at
    // position 1 of B, between B.0 and B.1.
    EXPECT_TRUE(MoveElements(RouteItem(b), RouteItem(a), Set({0, 2}), 1));
    EXPECT_EQ(Names(b->m_points), "B.0 A.0 A.2 B.1");
    EXPECT_EQ(Names(a->m_points), "A.1");
    EXPECT_FALSE(MoveElements(WaypointsOf(project), RouteItem(a), Set({0}), 0)) << "kinds differ";
    EXPECT_FALSE(MoveElements(RouteItem(b), RouteItem(a), Set({1}), 0)) << "no element 1";
    // An empty set counts as success and moves nothing, so both routes still hold what they had.
    EXPECT_TRUE(MoveElements(RouteItem(b), RouteItem(a), IndexSet(), 0));
    // ReturnElements empties the source into the target, placing the elements at the given final
    // indices: the one point left in A, A.1, becomes element 0 of B.
    EXPECT_TRUE(ReturnElements(RouteItem(b), RouteItem(a), Set({0})));
    EXPECT_EQ(Names(b->m_points), "A.1 B.0 A.0 A.2 B.1");
    // Route A is empty by now, so the number of points to return, 0, does not match the one index
    // given.
    EXPECT_FALSE(ReturnElements(RouteItem(b), RouteItem(a), Set({9}))) << "counts differ";
}
