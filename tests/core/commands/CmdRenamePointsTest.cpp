// Renaming the points of an item or a selection: the running numbers of the walks, what
// track points keep, one code 32 per changed list, the preview, and one walk for Do, Undo
// and redo.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PointCmdsTestUtil.h"
#include "ReshapeCmdTestUtil.h"
#include "core/CmdProcessor.h"
#include "core/services/UpdateCode.h"
#include "core/commands/CmdRenamePoints.h"
#include "model/text/TextEncoding.h"

using namespace lvtest;
using namespace pointtest;

namespace {

// Three waypoints, routes of three and two points, a track of two segments of two points;
// every point has the comment "c" and symbol 5.
struct Project {
    ProjectData data;
    // The constructor sets these three pointers, and ForEachPoint follows them without a null
    // check.
    Route* r1;
    Route* r2;
    Track* track;

    Project()
    {
        // The pairs are latitude, then longitude. The latitude tells the list (1 waypoints, 2 and
        // 3 the routes, 4 the track) and the longitude the place in it, running on from 1 to 4
        // over both track segments.
        AddPoints(data.m_waypoints.m_points, {{1, 1}, {1, 2}, {1, 3}});
        r1 = AddRoute(data, L"R1", {{2, 1}, {2, 2}, {2, 3}});
        r2 = AddRoute(data, L"R2", {{3, 1}, {3, 2}});
        track = AddTrack(data, L"T", {{{4, 1}, {4, 2}}, {{4, 3}, {4, 4}}});
        // This has to come after the lists are built, since the walk goes through r1, r2 and
        // track.
        ForEachPoint([](Waypoint& p) {
            p.SetComment(L"c");
            p.SetSymbol(5);
        });
    }

    // The fixed order of waypoints, R1, R2 and then the track's segments is the order of the
    // values in the expected strings, so changing it would break them all.
    template <class F> void ForEachPoint(F f)
    {
        auto each = [&f](SmartArray<Waypoint>& list) {
            for (unsigned i = 0; i < list.GetCount(); ++i)
                f(*list.GetAt(i));
        };
        each(data.m_waypoints.m_points);
        each(r1->m_points);
        each(r2->m_points);
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s)
            each(track->m_segments.GetAt(s)->m_points);
    }

    // Name, or name/comment/symbol, of every point in project order, joined by blanks.
    std::string Values(bool all = false)
    {
        // Untouched points are named by their place in their own list, starting again in each
        // segment, so a fresh project reads "0 1 2 0 1 2 0 1 0 1 0 1".
        std::string out;
        ForEachPoint([&](Waypoint& p) {
            out += (out.empty() ? "" : " ") + WideToUtf8(p.Name());
            if (all)
                out += "/" + WideToUtf8(p.Comment()) + "/" + std::to_string(p.Symbol());
        });
        return out;
    }

    MetaItem Whole()
    {
        MetaItem item;
        item.SetProject(&data);
        return item;
    }
    MetaItem Waypoints()
    {
        MetaItem item;
        item.SetWaypointList(&data.m_waypoints);
        return item;
    }
};

// Comment pattern, symbol and prefixes are filled in whatever the flags say, so a test can show
// that a value without its flag is left alone. The start index keeps its default, with which %i
// counts from 0.
RenamePointsParams Params(const std::wstring& name, uint32_t flags = RenamePointsParams::kChangeNames)
{
    RenamePointsParams params;
    params.m_namePattern = name;
    params.m_commentPattern = L"n=%n";
    params.m_symbol = 9;
    params.m_waypointPrefix = L"W";
    params.m_routePointPrefix = L"R";
    params.m_trackPointPrefix = L"T";
    params.m_changeFlags = flags;
    return params;
}

TEST(RenamePointsTest, NumbersByTheWalkOfItemsAndSelections)
{
    // The selection of both routes numbers %t from 0 for every point, and %i through.
    auto routes = [](Project& p) {
        MetaItem list;
        list.SetRouteList(&p.data.m_routes);
        return ItemSelectionList{{list, IndexSet(0, 2)}};
    };
    // In a whole project %t runs on through all points of one kind, so R2 starts at R003, while %g
    // starts again with each route but runs on across the track's segments. Only %i follows the
    // start index: from 10 it reaches 21 at the twelfth point, while %t still begins at 0.
    const struct {
        const char* what;
        std::wstring pattern;
        int start;
        std::string expected;
    } rows[] = {
        {"project %p%03t", L"%p%03t", 0, "W000 W001 W002 R000 R001 R002 R003 R004 T000 T001 T002 T003"},
        {"project %g", L"%g", 0, "0 1 2 0 1 2 0 1 0 1 2 3"},
        {"project %i from 10", L"%i|%t", 10, "10|0 11|1 12|2 13|0 14|1 15|2 16|3 17|4 18|0 19|1 20|2 21|3"},
        {"route %p%03t", L"%p%03t", 0, "0 1 2 0 1 2 R000 R001 0 1 0 1"},
        {"routes %p%03t", L"%p%03t", 0, "0 1 2 R000 R000 R000 R000 R000 0 1 0 1"},
        {"routes %p%03i", L"%p%03i", 0, "0 1 2 R000 R001 R002 R003 R004 0 1 0 1"},
        {"routes %G:%g", L"%G:%g", 0, "0 1 2 R1:0 R1:0 R1:0 R2:0 R2:0 0 1 0 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row needs a fresh project, because Do changes the names that the untouched lists
        // are compared by.
        Project p;
        RenamePointsParams params = Params(row.pattern);
        params.m_startIndex = row.start;
        const std::string what = row.what;
        std::unique_ptr<CmdRenamePoints> cmd;
        // The start of the row's label picks the target. The blank in "route " matters: without it
        // the "routes" rows would match too and rename R2 alone instead of the selection of both
        // routes.
        if (what.rfind("project", 0) == 0)
            cmd = std::make_unique<CmdRenamePoints>(L"Rename", nullptr, p.Whole(), params);
        else if (what.rfind("route ", 0) == 0)
            cmd = std::make_unique<CmdRenamePoints>(L"Rename", nullptr, ItemOf(p.r2), params);
        else
            cmd = std::make_unique<CmdRenamePoints>(L"Rename", nullptr, routes(p), params);
        ASSERT_TRUE(cmd->Do());
        EXPECT_EQ(p.Values(), row.expected);
    }
}

TEST(RenamePointsTest, TrackPointsKeepTheirCommentAndSymbol)
{
    Project p;
    const uint32_t all = RenamePointsParams::kChangeNames | RenamePointsParams::kChangeComments |
                         RenamePointsParams::kChangeSymbols;
    CmdRenamePoints cmd(L"Rename", nullptr, p.Whole(), Params(L"%p%i", all));
    ASSERT_TRUE(cmd.Do());
    // In the names %i runs from 0 to 11 over the whole project, while %n in the comments starts
    // again at 0 in each list. The first point of R1 therefore becomes R3 with comment n=0. Track
    // points take the new name only.
    EXPECT_EQ(p.Values(true), "W0/n=0/9 W1/n=1/9 W2/n=2/9 R3/n=0/9 R4/n=1/9 R5/n=2/9 R6/n=0/9 R7/n=1/9 "
                              "T8/c/5 T9/c/5 T10/c/5 T11/c/5");

    // Only names: comments and symbols stay everywhere.
    Project q;
    CmdRenamePoints names(L"Rename", nullptr, q.Whole(), Params(L"x%i"));
    ASSERT_TRUE(names.Do());
    EXPECT_EQ(q.Values(true), "x0/c/5 x1/c/5 x2/c/5 x3/c/5 x4/c/5 x5/c/5 x6/c/5 x7/c/5 "
                              "x8/c/5 x9/c/5 x10/c/5 x11/c/5");

    // Comments and symbols of a track alone: nothing to change, nothing announced.
    Project r;
    AnnouncementRecorder view;
    CmdRenamePoints onTrack(
        L"Rename", &view, ItemOf(r.track),
        Params(L"x", RenamePointsParams::kChangeComments | RenamePointsParams::kChangeSymbols));
    ASSERT_TRUE(onTrack.Do());
    // A newly built project serves as the expected value, as every Project starts out the same.
    EXPECT_EQ(r.Values(true), Project().Values(true));
    EXPECT_TRUE(view.updates.empty());

    // The kind is asked without calling Do, so a command with no change flags is known to be idle
    // from its construction.
    CmdRenamePoints none(L"Rename", nullptr, r.Whole(), Params(L"x", 0));
    EXPECT_EQ(none.GetKind(), Cmd::kNothingToDo);
}

TEST(RenamePointsTest, AnnouncesEachChangedListOnceAndUndoesInOneWalk)
{
    Project p;
    const std::string original = p.Values(true);
    AnnouncementRecorder view;
    CmdProcessor processor;
    // Route 1 already carries the names "%g" gives it: nothing changes, nothing is told.
    ASSERT_TRUE(
        processor.Submit(std::make_unique<CmdRenamePoints>(L"Rename", &view, ItemOf(p.r1), Params(L"%g"))));
    // Although it changed nothing, the command was accepted and takes a step in the processor,
    // which is why two undos and two redos succeed below.
    EXPECT_TRUE(view.updates.empty());
    EXPECT_EQ(p.Values(true), original);

    RenamePointsParams params =
        Params(L"", RenamePointsParams::kChangeNames | RenamePointsParams::kChangeSymbols);
    params.m_namePattern = L"%G-%g %d(%s)";
    ASSERT_TRUE(processor.Submit(std::make_unique<CmdRenamePoints>(L"Rename", &view, p.Whole(), params)));
    // The names contain the time of renaming, so the result is captured here instead of being
    // written out as a fixed string.
    const std::string renamed = p.Values(true);
    // A list gets one entry even where both names and symbols change, and a track is announced by
    // segment rather than as a whole. One waypoint list, two routes and two segments make the five
    // modifications counted below.
    const std::vector<Announcement> expected{
        {UpdateCode::Changed, p.Waypoints(), {0, 1, 2}},
        {UpdateCode::Changed, ItemOf(p.r1), {0, 1, 2}},
        {UpdateCode::Changed, ItemOf(p.r2), {0, 1}},
        {UpdateCode::Changed, SegmentOf(p.track, 0), {0, 1}},
        {UpdateCode::Changed, SegmentOf(p.track, 1), {0, 1}},
    };
    EXPECT_EQ(view.updates, expected);
    EXPECT_EQ(view.modified, 5);

    // Clearing the recorder lets the next check see the announcements of Undo alone. They come in
    // the same forward order as those of Do, not reversed.
    view.Clear();
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(view.updates, expected);
    // The second undo takes back the "%g" command on R1, which has nothing to restore; the two
    // redos then run through both commands again.
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(p.Values(true), original);
    ASSERT_TRUE(processor.Redo());
    ASSERT_TRUE(processor.Redo());
    // The same names, renaming time included, whatever the clock says now.
    EXPECT_EQ(p.Values(true), renamed);
}

TEST(RenamePointsTest, ASelectionIndexBeyondItsListStillAnnouncesTheList)
{
    Project p;
    AnnouncementRecorder view;
    IndexSet chosen(0, 2);
    // R1 has only three points, so index 9 matches none. The valid points are still renamed, and
    // the announcement carries 0, 1 and 2 without the 9.
    chosen.Insert(9);
    CmdRenamePoints withStale(L"Rename", &view, ItemSelectionList{{ItemOf(p.r1), chosen}}, Params(L"x%i"));
    ASSERT_TRUE(withStale.Do());
    EXPECT_EQ(WideToUtf8(p.r1->m_points.GetAt(1)->Name()), "x1");
    EXPECT_EQ(view.updates, (std::vector<Announcement>{{UpdateCode::Changed, ItemOf(p.r1), {0, 1, 2}}}));
}

TEST(RenamePointsTest, PreviewListsTheNewValuesWithoutTouchingTheProject)
{
    Project p;
    const std::string original = p.Values(true);
    const uint32_t all = RenamePointsParams::kChangeNames | RenamePointsParams::kChangeComments |
                         RenamePointsParams::kChangeSymbols;
    // For the waypoint list the index picks a point, the third one; for the track it picks a
    // segment, the second one with its two points. That makes three points in the preview.
    ItemSelectionList selection{{p.Waypoints(), IndexSet(2)}, {ItemOf(p.track), IndexSet(1)}};
    CmdRenamePoints cmd(L"Rename", nullptr, selection, Params(L"%p%i", all));
    Wpts preview;
    // The point put in beforehand must be gone afterwards: a count of 3 rather than 4 shows that
    // GetPreview replaces the contents of the list.
    AddPoints(preview.m_points, {{9, 9}});
    cmd.GetPreview(preview);
    EXPECT_EQ(p.Values(true), original);
    ASSERT_EQ(preview.m_points.GetCount(), 3u);
    const Waypoint& wpt = *preview.m_points.GetAt(0);
    // The two counters differ here: %i counts the points walked, so the first one chosen gets 0,
    // while %n gives the place in the full waypoint list, which is 2.
    EXPECT_EQ(WideToUtf8(wpt.Name() + L"/" + wpt.Comment()), "W0/n=2");
    EXPECT_EQ(wpt.Symbol(), 9);
    EXPECT_EQ(wpt.m_lat, 1);
    EXPECT_EQ(wpt.m_lon, 3);
    // The last previewed point is the third of the walk, hence T2, and lies at longitude 4, the
    // end of the second segment. The preview keeps a track point's comment and symbol just as Do
    // does.
    const Waypoint& trkpt = *preview.m_points.GetAt(2);
    EXPECT_EQ(WideToUtf8(trkpt.Name() + L"/" + trkpt.Comment()), "T2/c");
    EXPECT_EQ(trkpt.Symbol(), 5);
    EXPECT_EQ(trkpt.m_lon, 4);
}

} // namespace
