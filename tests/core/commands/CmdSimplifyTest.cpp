// Simplification and straightening of routes and tracks: the removal order, the limits,
// segments joined into one, and what Do and Undo exchange.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "ReshapeCmdTestUtil.h"
#include "core/CmdProcessor.h"
#include "core/services/UpdateCode.h"
#include "core/commands/CmdSimplify.h"
#include "core/commands/CmdStraighten.h"
#include "model/geo/CrossTrack.h"

using namespace lvtest;

namespace {

using Positions = std::vector<std::pair<double, double>>;
using NameList = std::vector<std::wstring>;

// Checks which points CmdSimplify and CmdStraighten leave in routes and tracks. Points are named
// by their place, so the list of names left after Do shows what was removed and in what order the
// rest stands. CmdSimplify has two forms, chosen by the type of the last argument: an unsigned
// integer is the number of points to keep, a double is a tolerance. Larger cases are compared with
// a slow reference that recomputes every cost, smaller ones with results worked out by hand. Undo
// is checked against a text dump taken beforehand, and CmdProcessor shows whether a command that
// removed nothing stays out of the history.
NameList TrackNames(const Track& track)
{
    NameList names;
    for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
        for (const std::wstring& name : Names(track.m_segments.GetAt(s)->m_points))
            names.push_back(name);
    }
    return names;
}

NameList NamesOf(std::initializer_list<int> indices)
{
    NameList names;
    for (int i : indices)
        names.push_back(std::to_wstring(i));
    return names;
}

// The kept sequence positions by the plain rule, recomputing every cost at every step:
// the lowest cost goes, among equal costs the latest in the sequence.
std::vector<unsigned> ReferenceKept(const Positions& points, unsigned maximum)
{
    // The chain holds indices into the points and not the points themselves, so the result can be
    // turned straight into names.
    std::vector<unsigned> chain(points.size());
    for (unsigned i = 0; i < chain.size(); ++i)
        chain[i] = i;
    // The second condition keeps both ends even if the maximum is below 2.
    while (chain.size() > maximum && chain.size() > 2) {
        size_t best = 0;
        double bestCost = std::numeric_limits<double>::infinity();
        // The first and last entries are skipped, so they are never candidates. The cost of an
        // inner point is measured against its present neighbours, which change as others are
        // erased.
        for (size_t k = 1; k + 1 < chain.size(); ++k) {
            const auto& a = points[chain[k - 1]];
            const auto& b = points[chain[k + 1]];
            const auto& p = points[chain[k]];
            double cost = CrossTrackAngle(a.first, a.second, b.first, b.second, p.first, p.second);
            // A cost that is not a number fails every comparison. Without this, such a point could
            // not be chosen, and if all were like that, best would stay 0 and the first point
            // would be erased.
            if (std::isnan(cost))
                cost = 0;
            // With "<=" a later equal cost replaces an earlier one: for costs 3, 1, 1 the third
            // point is picked. A plain "<" would pick the second and reverse the tie rule.
            if (cost <= bestCost) {
                bestCost = cost;
                best = k;
            }
        }
        chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return chain;
}

TEST(SimplifyTest, KeepsWhatTheRecomputingRuleKeepsOnWalksFullOfTies)
{
    // Walks on a coarse grid: equal costs are frequent (two neighbours beyond the ends
    // of their segments cost the same), so the tie rule is exercised throughout.
    std::mt19937 random(7);
    // Steps may be zero in both directions, so a walk can also repeat a position.
    std::uniform_int_distribution<int> step(-2, 2);
    for (int walk = 0; walk < 30; ++walk) {
        SCOPED_TRACE(walk);
        // The lengths run from 3 to 148 points in steps of 5.
        const unsigned n = 3 + static_cast<unsigned>(walk) * 5;
        Positions positions;
        int lat = 0, lon = 0;
        for (unsigned i = 0; i < n; ++i) {
            positions.emplace_back(lat * 0.01, lon * 0.01);
            lat += step(random);
            lon += step(random);
        }
        // For 3 points these are 2, 3, 1 and 2. The 1 is skipped below, and 3 equals the length,
        // so that Do succeeds while removing nothing.
        for (unsigned maximum : {2u, 3u, n / 2, n - 1}) {
            if (maximum < 2 || maximum > n)
                continue;
            SCOPED_TRACE(maximum);
            ProjectData project;
            Route* route = AddRoute(project, L"R", positions);
            CmdSimplify cmd(L"Simplify", nullptr, ItemOf(route), maximum);
            ASSERT_TRUE(cmd.Do());
            NameList expected;
            for (unsigned index : ReferenceKept(positions, maximum))
                expected.push_back(std::to_wstring(index));
            EXPECT_EQ(Names(route->m_points), expected);
        }
    }
}

// A position that is not a number makes some costs around it not numbers; they count as 0,
// so the order stays consistent.
TEST(SimplifyTest, CostsThatAreNotNumbersCountAsZero)
{
    // Point 2 enters the costs of points 1, 2 and 3, as a neighbour or as the point itself. Point
    // 4 lies between 3 and 5, so its cost starts out an ordinary number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Positions points = {{0, 0}, {1, 1}, {nan, 2}, {1, 3}, {0, 4}, {1, 5}};
    ProjectData project;
    Route* route = AddRoute(project, L"R", points);
    CmdSimplify cmd(L"Simplify", nullptr, ItemOf(route), 4u);
    ASSERT_TRUE(cmd.Do());
    NameList expected;
    // The reference also counts such costs as 0, so both sides apply the same order to the two
    // removals from six points to four.
    for (unsigned index : ReferenceKept(points, 4))
        expected.push_back(std::to_wstring(index));
    EXPECT_EQ(Names(route->m_points), expected);
}

TEST(SimplifyTest, CountFormLimits)
{
    const Positions ten = {{0, 0}, {1, 1}, {0, 2}, {1, 3}, {0, 4}, {1, 5}, {0, 6}, {1, 7}, {0, 8}, {1, 9}};
    // The kind is read before Do, so it is what the constructor decided. Ten points with a maximum
    // of 10 still count as undoable at that stage; only Do finds that nothing goes.
    struct Case {
        const char* what;
        uint32_t maximum;
        int kind;
        size_t kept; // after a Do of an undoable command
    } cases[] = {
        {"maximum 1", 1, Cmd::kNothingToDo, 0},
        {"maximum 0", 0, Cmd::kNothingToDo, 0},
        {"fewer points than the maximum", 11, Cmd::kNothingToDo, 0},
        {"as many points as the maximum", 10, Cmd::kUndoable, 10},
        {"maximum 2 keeps the ends", 2, Cmd::kUndoable, 2},
        {"maximum 5", 5, Cmd::kUndoable, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectData project;
        Route* route = AddRoute(project, L"R", ten);
        CmdSimplify cmd(L"Simplify", nullptr, ItemOf(route), c.maximum);
        ASSERT_EQ(cmd.GetKind(), c.kind);
        if (c.kind == Cmd::kNothingToDo)
            continue;
        ASSERT_TRUE(cmd.Do());
        const NameList names = Names(route->m_points);
        ASSERT_EQ(names.size(), c.kept);
        // Whatever the maximum, the first and last point of the route must stay.
        EXPECT_EQ(names.front(), L"0");
        EXPECT_EQ(names.back(), L"9");
    }
}

TEST(SimplifyTest, NothingRemovedSucceedsWithoutHistory)
{
    ProjectData project;
    Route* route = AddRoute(project, L"R",
                            {{0, 0}, {1, 1}, {0, 2}, {1, 3}, {0, 4}, {1, 5}, {0, 6}, {1, 7}, {0, 8}, {1, 9}});
    const std::string before = DumpProject(project);
    AnnouncementRecorder view;
    CmdProcessor processor;
    // Submit reports success although no point goes, and the processor must then have nothing to
    // undo.
    EXPECT_TRUE(processor.Submit(std::make_unique<CmdSimplify>(L"Simplify", &view, ItemOf(route), 10u)));
    EXPECT_FALSE(processor.CanUndo());
    EXPECT_TRUE(view.updates.empty());
    EXPECT_EQ(DumpProject(project), before);
    // The tolerance form that finds only one point within the tolerance, and then none
    // once it is gone, keeps it.
    EXPECT_TRUE(processor.Submit(std::make_unique<CmdSimplify>(L"Simplify", &view, ItemOf(route), 100.0)));
    // Point 1 lies 0.0001 degrees, about 11 m, off the line between its neighbours, while points 2
    // and 3 are many kilometres off theirs. Once point 1 is gone no other is within 100 m, so it
    // is put back and the route stays as it was.
    Route* nearLine = AddRoute(project, L"N", {{0, 0}, {0.0001, 1}, {0, 2}, {1, 3}, {0, 4}});
    const std::string withNear = DumpProject(project);
    EXPECT_TRUE(processor.Submit(std::make_unique<CmdSimplify>(L"Simplify", &view, ItemOf(nearLine), 100.0)));
    EXPECT_FALSE(processor.CanUndo());
    EXPECT_EQ(DumpProject(project), withNear);
    // A negative tolerance is turned down by the constructor, before any Do.
    EXPECT_EQ(CmdSimplify(L"x", &view, ItemOf(route), -1.0).GetKind(), Cmd::kNothingToDo);
}

TEST(SimplifyTest, ToleranceFormKeepsTheLastRemovalBackWhenOthersStayOutside)
{
    // B and C lie about 17 m off their lines, E far off.
    const Positions points = {{0, 0}, {0.0001, 1}, {-0.0001, 2}, {0, 3}, {1, 4}, {0, 5}};
    ProjectData project;
    Route* route = AddRoute(project, L"R", points);
    // One of points 1 and 2 goes first, then the other, which is still only about 11 m off its new
    // line. Point 3 is then far from the line between 0 and 4, so removal stops with a point
    // outside, and the last one removed returns: five points remain out of six.
    CmdSimplify cmd(L"Simplify", nullptr, ItemOf(route), 100.0);
    ASSERT_TRUE(cmd.Do());
    const NameList names = Names(route->m_points);
    ASSERT_EQ(names.size(), 5u);
    // The two points are equally far off their lines apart from rounding, so either may be the one
    // that comes back.
    EXPECT_TRUE(names[1] == L"1" || names[1] == L"2");
    EXPECT_EQ(NameList(names.begin() + 2, names.end()), NamesOf({3, 4, 5}));
    // Without the far point everything between the ends goes.
    Route* flat = AddRoute(project, L"F", {{0, 0}, {0.0001, 1}, {-0.0001, 2}, {0, 3}});
    // Here removal runs until only the ends are left. No point remains outside the tolerance, so
    // nothing is put back.
    CmdSimplify all(L"Simplify", nullptr, ItemOf(flat), 100.0);
    ASSERT_TRUE(all.Do());
    EXPECT_EQ(Names(flat->m_points), NamesOf({0, 3}));
}

TEST(SimplifyTest, PointsOnTheLineGoLatestFirst)
{
    const Positions equator = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
    // Every inner point lies on the equator and costs 0, so the tie rule alone decides. A maximum
    // of 4 removes point 4, then point 3, and leaves 0, 1, 2, 5.
    for (uint32_t maximum = 5; maximum >= 2; --maximum) {
        SCOPED_TRACE(maximum);
        ProjectData project;
        Route* route = AddRoute(project, L"R", equator);
        CmdSimplify cmd(L"Simplify", nullptr, ItemOf(route), maximum);
        ASSERT_TRUE(cmd.Do());
        NameList expected;
        for (uint32_t i = 0; i + 1 < maximum; ++i)
            expected.push_back(std::to_wstring(i));
        expected.push_back(L"5");
        EXPECT_EQ(Names(route->m_points), expected);
    }
}

TEST(SimplifyTest, ThreeSegmentsBecomeOneAndUndoBringsThemBack)
{
    ProjectData project;
    Track* track = AddTrack(project, L"T", {{{0, 0}, {0.5, 1}}, {{0, 2}, {0.3, 3}}, {{0.01, 4}, {0, 5}}});
    // The segment name and the track color give the dump something to lose: Undo must bring back
    // the name, and Do must leave the color alone.
    track->m_segments.GetAt(1)->m_name = L"middle";
    track->m_color = 0x00FF00;
    const std::string before = DumpProject(project);
    // The address is kept to check after Undo that the original segment object has returned.
    TrkSeg* first = track->m_segments.GetAt(0);
    AnnouncementRecorder view;
    const MetaItem item = ItemOf(track);
    // The six points of the three segments are treated as one sequence, of which three stay.
    CmdSimplify cmd(L"Simplify", &view, item, 3u);
    ASSERT_TRUE(cmd.Do());
    ASSERT_EQ(track->m_segments.GetCount(), 1u);
    EXPECT_EQ(track->m_segments.GetAt(0)->m_points.GetCount(), 3u);
    EXPECT_EQ(TrackNames(*track).front(), L"0");
    EXPECT_EQ(TrackNames(*track).back(), L"1"); // the last point of the last segment
    EXPECT_EQ(track->m_name, L"T");
    EXPECT_EQ(track->m_color, 0x00FF00u);
    // The old segments are announced before and after their removal, and only then the new one, so
    // each index set matches the list at that moment: 0, 1, 2 for the old segments and 0 for the
    // joined one.
    EXPECT_EQ(view.updates, (std::vector<Announcement>{{UpdateCode::Removing, item, {0, 1, 2}},
                                                       {UpdateCode::Removed, item, {0, 1, 2}},
                                                       {UpdateCode::Inserted, item, {0}}}));
    EXPECT_EQ(view.modified, 1);
    // Undo and Do swap the same two sets of segments, so a second round must behave like the
    // first.
    for (int round = 0; round < 2; ++round) {
        view.Clear();
        ASSERT_TRUE(cmd.Undo());
        EXPECT_EQ(cmd.GetState(), Cmd::kUndone);
        EXPECT_EQ(DumpProject(project), before);
        EXPECT_EQ(track->m_segments.GetAt(0), first); // the same objects, not copies
        // Undo announces the same sequence with the roles exchanged: the joined segment leaves and
        // the three originals come in.
        EXPECT_EQ(view.updates, (std::vector<Announcement>{{UpdateCode::Removing, item, {0}},
                                                           {UpdateCode::Removed, item, {0}},
                                                           {UpdateCode::Inserted, item, {0, 1, 2}}}));
        ASSERT_TRUE(cmd.Do());
        EXPECT_EQ(track->m_segments.GetCount(), 1u);
    }
}

TEST(SimplifyTest, OtherItemsHaveNoPointsToRemove)
{
    ProjectData project;
    AddPoints(project.m_waypoints.m_points, {{0, 0}, {1, 1}, {0, 2}});
    MetaItem list;
    list.SetWaypointList(&project.m_waypoints);
    // A waypoint list has three points, more than the maximum of 2, yet only routes and tracks are
    // simplified.
    CmdSimplify byCount(L"x", nullptr, list, 2u);
    EXPECT_EQ(byCount.GetKind(), Cmd::kNothingToDo);
    // The tolerance is far larger than any distance here, so a point would go if the list were
    // considered at all.
    CmdSimplify byTolerance(L"x", nullptr, list, 1e6);
    EXPECT_TRUE(byTolerance.Do());
    EXPECT_EQ(byTolerance.GetKind(), Cmd::kNothingToDo);
    EXPECT_EQ(project.m_waypoints.m_points.GetCount(), 3u);
}

TEST(StraightenTest, RepeatsAndSpikes)
{
    // The limit applies to latitude and longitude separately. In the run case the point at 0.95
    // and -0.5 times the limit is about 1.07 limits away in a straight line, yet it is dropped
    // because each coordinate stays below the limit.
    const double e = CmdStraighten::kSamePosition;
    // A return to an earlier position removes the points in between and the repeat. In A B C B A
    // D, B C B shrinks to B, then A B A to A, leaving points 0 and 5. In the run compared with its
    // first point, 1.2 times the limit stays although it is only 0.6 from the dropped point before
    // it; comparing neighbours would let a slow drift vanish entirely.
    struct Case {
        const char* what;
        Positions points;
        NameList kept; // empty: nothing removed
    } cases[] = {
        {"A B A", {{0, 0}, {1, 1}, {0, 0}}, NamesOf({0})},
        {"A B C B A D", {{0, 0}, {1, 1}, {2, 2}, {1, 1}, {0, 0}, {3, 3}}, NamesOf({0, 5})},
        {"A B A C", {{0, 0}, {1, 1}, {0, 0}, {2, 2}}, NamesOf({0, 3})},
        {"the far end of a spike is the last point", {{0, 0}, {1, 1}, {2, 2}, {1, 1}}, NamesOf({0, 1})},
        {"a run within the limit keeps its first",
         {{0, 0}, {0.75 * e, 0}, {0.95 * e, -0.5 * e}, {0.5 * e, 0.9 * e}, {1, 1}},
         NamesOf({0, 4})},
        {"each of a run is compared with the first",
         {{0, 0}, {0.6 * e, 0}, {1.2 * e, 0}, {1, 1}},
         NamesOf({0, 2, 3})},
        {"exactly the limit apart is apart", {{0, 0}, {e, 0}, {1, 1}}, {}},
        {"a spike needs the exact position", {{0, 0}, {1, 1}, {0.1 * e, 0}, {2, 2}}, {}},
        {"nothing to straighten", {{0, 0}, {1, 1}, {2, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectData project;
        Route* route = AddRoute(project, L"R", c.points);
        const std::string before = DumpProject(project);
        AnnouncementRecorder view;
        CmdStraighten cmd(L"Straighten", &view, ItemOf(route));
        ASSERT_TRUE(cmd.Do());
        // Do returns true even when nothing goes, so the kind has to be read afterwards to tell
        // the two outcomes apart.
        if (c.kept.empty()) {
            EXPECT_EQ(cmd.GetKind(), Cmd::kNothingToDo);
            EXPECT_EQ(DumpProject(project), before);
            EXPECT_TRUE(view.updates.empty());
            continue;
        }
        EXPECT_EQ(cmd.GetKind(), Cmd::kUndoable);
        EXPECT_EQ(Names(route->m_points), c.kept);
        ASSERT_TRUE(cmd.Undo());
        EXPECT_EQ(DumpProject(project), before);
    }
}

TEST(StraightenTest, TracksJoinTheirSegmentsOnlyWhenSomethingGoes)
{
    ProjectData project;
    // The first point of the second segment repeats the last of the first.
    Track* joined = AddTrack(project, L"J", {{{0, 0}, {1, 1}}, {{1, 1}, {2, 2}}});
    // This track has neither a repeat nor a spike, so its two segments must not be joined.
    Track* kept = AddTrack(project, L"K", {{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}});
    const std::string before = DumpProject(project);
    CmdProcessor processor;
    ASSERT_TRUE(processor.Submit(std::make_unique<CmdStraighten>(L"Straighten", nullptr, ItemOf(kept))));
    EXPECT_FALSE(processor.CanUndo());
    EXPECT_EQ(kept->m_segments.GetCount(), 2u);
    // The repeat lies across the segment boundary and is found only because the segments are read
    // as one sequence.
    ASSERT_TRUE(processor.Submit(std::make_unique<CmdStraighten>(L"Straighten", nullptr, ItemOf(joined))));
    ASSERT_EQ(joined->m_segments.GetCount(), 1u);
    EXPECT_EQ(TrackNames(*joined), (NameList{L"0", L"1", L"1"})); // names restart per segment
    // The names "0", "1", "1" do not say which point came last; latitude 2 shows it is the end of
    // the second segment.
    EXPECT_EQ(joined->m_segments.GetAt(0)->m_points.GetAt(2)->m_lat, 2);
    // The dump covers both tracks, so it also shows that the earlier submit left the other track
    // alone.
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(DumpProject(project), before);
    ASSERT_TRUE(processor.Redo());
    EXPECT_EQ(joined->m_segments.GetCount(), 1u);
}

TEST(StraightenTest, FewerThanThreePointsOrNoRouteIsNothingToDo)
{
    ProjectData project;
    // The two points coincide, but a route this short is left alone. Do is not called, so the
    // constructor alone must settle the kind, here and for the route list.
    Route* two = AddRoute(project, L"R", {{0, 0}, {0, 0}});
    MetaItem list;
    list.SetRouteList(&project.m_routes);
    EXPECT_EQ(CmdStraighten(L"x", nullptr, ItemOf(two)).GetKind(), Cmd::kNothingToDo);
    EXPECT_EQ(CmdStraighten(L"x", nullptr, list).GetKind(), Cmd::kNothingToDo);
}

} // namespace
