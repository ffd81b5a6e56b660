// Properties, Insert and the time planner with scripted editors: which items they take,
// the editor each opens, what lands where, and that one undo takes the whole step back.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/commands/ItemsTestUtil.h"
#include "core/services/GeoElevServer.h"
#include "core/DocLayerTestUtil.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/text/TextEncoding.h"
#include "support/DocTestFixture.h"

namespace {

using doclayer::At;
using itemtest::AddPoints;
using itemtest::AddRoute;
using itemtest::AddTrack;
using itemtest::Names;
using itemtest::Snapshot;

// Adds short names for the project, its items and the undo history to the document fixture, so a
// test can address an item by a path such as "trk 0 seg 0".
class EditTools : public lvtest::DocFixture {
protected:
    ProjectData& Project() { return doc->GetProject(); }
    // The path is looked up in the project as it is at the time of the call, so an item should be
    // fetched anew once the project has been refilled.
    MetaItem Item(const std::string& path) { return At(Project(), path); }
    std::vector<std::wstring> History() { return lvtest::UndoNames(*doc); }
    void JoinSegments(bool on)
    {
        Settings settings = doc->GetSettings();
        settings.m_ConcatTrkSeg = on;
        doc->ApplySettings(settings);
    }
    // Undo, then redo, must give back exactly the two states.
    void ExpectUndoRedo(const std::string& before)
    {
        // Call this right after the step, with the snapshot taken before it. The step is done
        // again at the end, so a caller that wants the old state has to undo once more. A failing
        // ASSERT here leaves only this helper, not the test that called it.
        const std::string after = Snapshot(Project());
        ASSERT_TRUE(doc->GetCmdProcessor().Undo());
        EXPECT_EQ(Snapshot(Project()), before);
        ASSERT_TRUE(doc->GetCmdProcessor().Redo());
        EXPECT_EQ(Snapshot(Project()), after);
    }

    // Refers to the member of the base class, which is already built when this reference is bound.
    lvtest::DialogScript& dialogs = fakes.dialogs;
};

// Renames the copy in an editor.
template <class T> lvtest::DialogScript::Edit<T> Rename(const wchar_t* name)
{
    // The lambda keeps the pointer and not the text, so the name has to live until the editor
    // runs; string literals do. Returning true reports the copy as changed.
    return [name](T& copy) {
        copy.m_name = name;
        return true;
    };
}

// The bit a point editor returns for a changed name. It lies within the 12 bits the document looks
// at, unlike the 0x1000 used in a later test.
constexpr unsigned kNameField = 1;

// Point editors report a set of changed fields instead of a yes or no, so they need a helper of
// their own beside Rename.
lvtest::DialogScript::PointEdit RenamePoint(const wchar_t* name)
{
    return [name](Waypoint& copy) {
        copy.SetName(name);
        return kNameField;
    };
}

} // namespace

TEST_F(EditTools, PropertiesChangeTheEditedCopyInOneStep)
{
    AddPoints(Project().m_waypoints, L"W", 2);
    AddRoute(Project(), L"R", 3);
    AddTrack(Project(), L"T", {2, 2});
    Project().m_name = L"P";
    struct Case {
        const char* what;
        // These are functions because the table is built once, while items, answers and results
        // have to be taken when their case runs.
        std::function<MetaItem()> item;
        std::function<void()> answer;
        unsigned caption;
        const wchar_t* undoName;
        std::function<std::wstring()> edited;
    };
    const Case cases[] = {
        {"project", [&] { return Item("project"); },
         [&] { dialogs.projectEdits = {Rename<ProjectData>(L"New")}; }, 154, L"Edit Project",
         [&] { return Project().m_name; }},
        {"route", [&] { return Item("rte 0"); }, [&] { dialogs.routeEdits = {Rename<Route>(L"New")}; }, 151,
         L"Change Route", [&] { return Project().m_routes.GetAt(0)->m_name; }},
        {"track", [&] { return Item("trk 0"); }, [&] { dialogs.trackEdits = {Rename<Track>(L"New")}; }, 152,
         L"Change Track", [&] { return Project().m_tracks.GetAt(0)->m_name; }},
        {"waypoint", [&] { return Item("wpt 1"); }, [&] { dialogs.pointEdits = {RenamePoint(L"New")}; }, 132,
         L"Change Waypoint", [&] { return Project().m_waypoints.m_points.GetAt(1)->Name(); }},
        // A point of a route or segment is edited where it stands, not looked for among the
        // waypoints only.
        {"routepoint",
         [&] {
             MetaItem point;
             point.SetPoint(Project().m_routes.GetAt(0)->m_points.GetAt(2));
             return point;
         },
         [&] { dialogs.pointEdits = {RenamePoint(L"New")}; }, 132, L"Change Routepoint",
         [&] { return Project().m_routes.GetAt(0)->m_points.GetAt(2)->Name(); }},
        {"trackpoint",
         [&] {
             MetaItem point;
             point.SetPoint(Project().m_tracks.GetAt(0)->m_segments.GetAt(1)->m_points.GetAt(0));
             return point;
         },
         [&] { dialogs.pointEdits = {RenamePoint(L"New")}; }, 132, L"Change Trackpoint",
         [&] { return Project().m_tracks.GetAt(0)->m_segments.GetAt(1)->m_points.GetAt(0)->Name(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = Snapshot(Project());
        const size_t steps = History().size();
        // The captions are compared as a whole list, so the ones from the case before have to go.
        dialogs.editorCaptions.clear();
        c.answer();
        ASSERT_TRUE(doc->EditProperties(c.item()));
        EXPECT_EQ(dialogs.editorCaptions, std::vector<unsigned>{c.caption});
        EXPECT_EQ(c.edited(), L"New");
        // However much the editor changed, the edit is exactly one step in the history.
        ASSERT_EQ(History().size(), steps + 1);
        EXPECT_EQ(History().front(), c.undoName);
        ExpectUndoRedo(before);
        // ExpectUndoRedo ends with the edit done again. Taking it back here gives the next case
        // the original names, so finding "New" there proves that its own edit worked.
        ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    }
    // The loop does not clear these, so they add up over the cases: one each for the waypoint, the
    // routepoint and the trackpoint.
    ASSERT_EQ(dialogs.pointOptions.size(), 3u);
    for (const WptEditOptions& options : dialogs.pointOptions) {
        EXPECT_EQ(options.fieldMask, 2175u);
        // The coordinate formats handed to the editor come from the settings and are the same for
        // the three kinds of point.
        EXPECT_EQ(options.latFormat, doc->GetSettings().m_UnitsLatFormat);
        EXPECT_EQ(options.lonFormat, doc->GetSettings().m_UnitsLonFormat);
    }
}

TEST_F(EditTools, PropertiesCancelledOrUnchangedRunNothing)
{
    AddPoints(Project().m_waypoints, L"W", 1);
    AddRoute(Project(), L"R", 3);
    const std::string before = Snapshot(Project());
    // Cancel, OK without a change, and a point editor whose changes lie above its 12 bits.
    dialogs.routeEdits = {std::nullopt, lvtest::DialogScript::Edit<Route>()};
    dialogs.projectEdits = {std::nullopt, [](ProjectData&) { return false; }};
    // The second editor does rename its copy but reports 0x1000, which is bit 12. The lowest 12
    // bits are 0 to 11, and 0x1000 & 0xFFF is 0, so the edit counts as unchanged and the renamed
    // copy is dropped.
    dialogs.pointEdits = {std::nullopt, [](Waypoint& copy) {
                              copy.SetName(L"X");
                              return 0x1000u;
                          }};
    // The first round uses up the cancelled answers and the second the unchanged ones. Three
    // editors in two rounds make the six openings counted below.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(doc->EditProperties(Item("rte 0")));
        EXPECT_FALSE(doc->EditProperties(Item("project")));
        EXPECT_FALSE(doc->EditProperties(Item("wpt 0")));
    }
    EXPECT_EQ(dialogs.opened.size(), 6u);
    EXPECT_EQ(Snapshot(Project()), before);
    EXPECT_TRUE(History().empty());
}

TEST_F(EditTools, PropertiesOfAListOrASegmentDoNothing)
{
    AddPoints(Project().m_waypoints, L"W", 1);
    AddRoute(Project(), L"R", 3);
    AddTrack(Project(), L"T", {2});
    // Each kind of editor has an answer waiting that would rename its item. An editor opened by
    // mistake would therefore show in the snapshot as well as in the list of opened dialogs.
    dialogs.projectEdits = {Rename<ProjectData>(L"X")};
    dialogs.routeEdits = {Rename<Route>(L"X")};
    dialogs.trackEdits = {Rename<Track>(L"X")};
    dialogs.pointEdits = {RenamePoint(L"X")};
    const std::string before = Snapshot(Project());
    for (const char* path : {"wpts", "rtes", "trks", "trk 0 seg 0"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(doc->EditProperties(Item(path)));
    }
    // An item that stands for nothing is refused in the same quiet way.
    EXPECT_FALSE(doc->EditProperties(MetaItem()));
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_EQ(Snapshot(Project()), before);
    EXPECT_TRUE(History().empty());
}

TEST_F(EditTools, InsertMakesTheContainersElementWithItsEditor)
{
    struct Case {
        const char* container;
        // The place of the new element, where -1 appends: position 1 turns "W0 W1" into "W0 New
        // W1", and -1 puts "New" after "R.1".
        int position;
        bool joined;        // ConcatTrkSeg
        const char* editor; // empty: none opens
        unsigned caption;
        // Zero means that no point editor options are checked for this case.
        unsigned fieldMask;
        // The default name offered, read before the insert; null: none.
        std::function<std::wstring()> defaultName;
        // Reads the container after the insert as text, so names, counts and sizes can all be
        // compared the same way.
        std::function<std::string()> result;
        std::string expected;
    };
    // Gives the points in each segment as text, so an empty segment put between those of 2 and 3
    // points reads "2 0 3".
    auto segmentSizes = [&](unsigned track) {
        std::string out;
        const Track& t = *Project().m_tracks.GetAt(track);
        for (unsigned s = 0; s < t.m_segments.GetCount(); ++s)
            out += (out.empty() ? "" : " ") + std::to_string(t.m_segments.GetAt(s)->m_points.GetCount());
        return out;
    };
    // Wraps one of the document's name makers so that it runs when the case does. The inner lambda
    // holds its own copy of maker, because it outlives this call.
    auto name = [&](auto maker) {
        return [this, maker] {
            std::wstring out;
            (doc.get()->*maker)(out);
            return out;
        };
    };
    const Case cases[] = {
        {"wpts", 1, false, "point", 146, 2175, name(&CAppDoc::MakeWaypointName),
         [&] { return Names(Project().m_waypoints.m_points); }, "W0 New W1"},
        {"rtes", 0, false, "route", 147, 0, name(&CAppDoc::MakeRouteName),
         [&] { return WideToUtf8(Project().m_routes.GetAt(0)->m_name); }, "New"},
        {"rte 0", -1, false, "point", 149, 2143,
         [&] {
             std::wstring out;
             doc->MakePointName(*Project().m_routes.GetAt(0), out);
             return out;
         },
         [&] { return Names(Project().m_routes.GetAt(0)->m_points); }, "R.0 R.1 New"},
        {"trks", -1, false, "track", 148, 0, name(&CAppDoc::MakeTrackName),
         [&] {
             const Track& t = *Project().m_tracks.GetAt(Project().m_tracks.GetCount() - 1);
             return WideToUtf8(t.m_name) + " " + std::to_string(t.m_segments.GetCount()) + " " +
                    std::to_string(t.m_segments.GetAt(0)->m_points.GetCount());
         },
         "New 1 0"},
        {"trk 0 seg 0", 0, false, "point", 150, 4045, nullptr,
         [&] { return Names(Project().m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points); },
         "New T/0.0 T/0.1"},
        // Joined segments show as one line: the point goes to the end of the last one.
        {"trk 0", 0, true, "point", 150, 4045, nullptr,
         [&] { return Names(Project().m_tracks.GetAt(0)->m_segments.GetAt(1)->m_points); },
         "T/1.0 T/1.1 T/1.2 New"},
        // Separate segments: an empty one at the position, without an editor.
        {"trk 0", 1, false, "", 0, 0, nullptr, [&] { return segmentSizes(0); }, "2 0 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.container) + (c.joined ? " joined" : ""));
        // The project is refilled directly, without commands, so steps from the case before no
        // longer fit it. An empty history also lets the check below expect exactly one step.
        doc->GetCmdProcessor().Clear();
        Project().Clear();
        AddPoints(Project().m_waypoints, L"W", 2);
        AddRoute(Project(), L"R", 2);
        AddTrack(Project(), L"T", {2, 3});
        JoinSegments(c.joined);
        dialogs.opened.clear();
        dialogs.editorCaptions.clear();
        dialogs.pointOptions.clear();
        const std::wstring offered = c.defaultName ? c.defaultName() : L"";
        // A value no default name has, so an editor that was never run cannot pass for one that
        // was offered an empty name.
        std::wstring seen = L"-";
        auto capture = [&seen](const std::wstring& n) { seen = n; };
        // The three editors report no change, yet the element goes in with its new name: for an
        // insert, OK is enough. The lambdas refer to variables of this round, so each round sets
        // them again before its insert.
        dialogs.pointEdits = {[&](Waypoint& p) {
            capture(p.Name());
            p.SetName(L"New");
            return 0u;
        }};
        dialogs.routeEdits = {[&](Route& r) {
            capture(r.m_name);
            r.m_name = L"New";
            return false;
        }};
        dialogs.trackEdits = {[&](Track& t) {
            capture(t.m_name);
            t.m_name = L"New";
            return false;
        }};
        const std::string before = Snapshot(Project());
        ASSERT_TRUE(doc->InsertItem(Item(c.container), c.position));
        EXPECT_EQ(c.result(), c.expected);
        if (*c.editor) {
            EXPECT_EQ(dialogs.opened, std::vector<std::string>{c.editor});
            EXPECT_EQ(dialogs.editorCaptions, std::vector<unsigned>{c.caption});
            // For points of a segment no default name is expected, so offered is empty and the
            // editor has to start with an empty name as well.
            EXPECT_EQ(seen, offered) << "the editor starts from the default name";
        } else {
            EXPECT_TRUE(dialogs.opened.empty());
        }
        if (c.fieldMask) {
            ASSERT_EQ(dialogs.pointOptions.size(), 1u);
            EXPECT_EQ(dialogs.pointOptions[0].fieldMask, c.fieldMask);
        }
        // Making the element, editing it and inserting it add up to a single step.
        EXPECT_EQ(History().size(), 1u);
        ExpectUndoRedo(before);
    }
}

TEST_F(EditTools, InsertIntoATrackOfJoinedSegmentsWithoutASegmentMakesOneHoldingThePoint)
{
    // The pointer is used again after the undo below, which has to change this track in place and
    // not put another in its stead.
    Track* track = AddTrack(Project(), L"T", {});
    ASSERT_EQ(track->m_segments.GetCount(), 0u);
    JoinSegments(true);
    dialogs.pointEdits = {RenamePoint(L"New")};
    ASSERT_TRUE(doc->InsertItem(Item("trk 0"), 0));
    ASSERT_EQ(track->m_segments.GetCount(), 1u);
    EXPECT_EQ(Names(track->m_segments.GetAt(0)->m_points), "New");
    EXPECT_EQ(dialogs.editorCaptions, std::vector<unsigned>{150});
    ASSERT_EQ(dialogs.pointOptions.size(), 1u);
    EXPECT_EQ(dialogs.pointOptions[0].fieldMask, 4045u);
    // One undo takes back the point together with the segment that was made to hold it.
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(track->m_segments.GetCount(), 0u);
}

TEST_F(EditTools, InsertCancelledInsertsNothing)
{
    AddRoute(Project(), L"R", 2);
    // With joined segments and none present, an insert has to make a segment first. Cancelling the
    // editor must not leave that segment behind.
    AddTrack(Project(), L"T", {});
    JoinSegments(true);
    const std::string before = Snapshot(Project());
    // No answers are scripted here, and an editor without one counts as cancelled.
    for (const char* path : {"wpts", "rtes", "rte 0", "trks", "trk 0"})
        EXPECT_FALSE(doc->InsertItem(Item(path), -1)) << path;
    // The project is no container for an insert, so it opens no editor and the list below has five
    // entries for six calls.
    EXPECT_FALSE(doc->InsertItem(Item("project"), -1));
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"point", "route", "point", "track", "point"}));
    EXPECT_EQ(Snapshot(Project()), before);
    EXPECT_TRUE(History().empty());
}

namespace {

// A local elevation source without files or network, whose heights jump so strongly that smoothing
// is easy to tell from a plain lookup.
class AlternatingSource : public GeoElevServer {
public:
    bool IsLocal() const override { return true; }
    std::wstring GetName() const override { return L"alternating"; }
    bool GetElevation(double& elevation, double latitude, double) override
    {
        // Recovers the number of the point from its latitude: 47.0003 gives 3, which is odd and so
        // 600, while 47.0004 gives 500. Rounding is needed because the division may come out just
        // below the whole number, and cutting it off would swap the two heights.
        elevation = std::lround((latitude - 47.0) / 1e-4) % 2 ? 600 : 500;
        return true;
    }
    double GetResolution() const override { return 1; }
    bool IsAvailable() const override { return true; }
};

// Offers a route without heights or times and a source that can supply the heights, so a test can
// tell what the planner filled in.
class PlanTimesTest : public EditTools {
protected:
    void SetUp() override
    {
        EditTools::SetUp();
        AddPoints(Project().m_waypoints, L"W", 1);
        // Points 11 m apart without elevation or time; the source answers 500 and 600 in
        // turn, which the smoothing (100 m) evens out.
        route = AddRoute(Project(), L"R", 8);
        for (unsigned i = 0; i < route->m_points.GetCount(); ++i) {
            Waypoint& p = *route->m_points.GetAt(i);
            p.m_lat = 47.0 + i * 1e-4;
            p.m_lon = 11.0;
            p.m_ele = kNoValue;
            p.m_time = kNoTime;
        }
        // Whatever kind of source the document asks for, it gets the alternating one.
        fakes.elevServers.make = [](ElevationSourceKind) { return std::make_unique<AlternatingSource>(); };
        Settings settings = doc->GetSettings();
        for (int& source : settings.m_ElevSources)
            source = 0;
        // The value 1 has its lowest bit set, which switches this one source on; the loop above
        // switched off the rest, so the lookup has a single place to ask.
        settings.m_ElevSources[1] = 1;
        doc->ApplySettings(settings);
        // Sources made before the factory was replaced would be of another class, so the list is
        // built anew.
        doc->RebuildElevationSources();
    }
    // Builds the answer of the planner dialog. The two flags ask for the elevation lookup before
    // planning and for the course wizard after it.
    lvtest::TimePlannerAnswer Plan(bool obtain, bool course)
    {
        lvtest::TimePlannerAnswer answer;
        answer.settings.m_StartTime = kStart;
        answer.settings.m_AverageSpeed = 5;
        answer.obtainElevations = obtain;
        answer.courseWizard = course;
        return answer;
    }
    // True if each point has a time and the first one is exactly the start time from Plan. The
    // route must not be empty, as its first point is read without a check.
    bool AllTimed() const
    {
        for (unsigned i = 0; i < route->m_points.GetCount(); ++i)
            if (!route->m_points.GetAt(i)->HasTime())
                return false;
        return route->m_points.GetAt(0)->m_time == kStart;
    }
    bool AllWithElevation() const
    {
        for (unsigned i = 0; i < route->m_points.GetCount(); ++i)
            if (!route->m_points.GetAt(i)->HasElevation())
                return false;
        return true;
    }

    static constexpr int64_t kStart = 1700000000;
    // Points into the project, which owns the route. The tests go on reading through it after an
    // undo, so undo has to restore this same route.
    Route* route = nullptr;
};

} // namespace

TEST_F(PlanTimesTest, ObtainSmoothAndPlanAreOneStep)
{
    const std::string before = Snapshot(Project());
    dialogs.timePlanners = {Plan(true, false)};
    ASSERT_TRUE(doc->PlanTimes(Item("rte 0")));
    EXPECT_TRUE(AllTimed());
    EXPECT_TRUE(AllWithElevation());
    // Point 4 is even, so the lookup alone would give 500. The range 520 to 580 leaves out both
    // raw heights, so only a smoothed value can pass.
    EXPECT_NEAR(route->m_points.GetAt(4)->m_ele, 550, 30) << "smoothed after the lookup";
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Command 33022"});
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"time planner"}) << "no course wizard unasked";
    ExpectUndoRedo(before);
    // ExpectUndoRedo left the plan done again, so this undo is needed to see that heights and
    // times are missing once more.
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_FALSE(route->m_points.GetAt(0)->HasElevation());
    EXPECT_FALSE(route->m_points.GetAt(0)->HasTime());
    EXPECT_TRUE(fakes.frame.boxes.empty());
}

TEST_F(PlanTimesTest, WithoutTheLookupOnlyTheTimesChange)
{
    dialogs.timePlanners = {Plan(false, false)};
    ASSERT_TRUE(doc->PlanTimes(Item("rte 0")));
    EXPECT_TRUE(AllTimed());
    // A source is ready in this test too, so the missing height shows that it is not used unless
    // the dialog asks for it.
    EXPECT_FALSE(route->m_points.GetAt(0)->HasElevation());
}

TEST_F(PlanTimesTest, CourseWizardFollowsWhenAskedAndTheMacroRan)
{
    dialogs.timePlanners = {Plan(false, true)};
    // The wizard is opened and answers false, which must not undo the plan or change the result.
    dialogs.courseWizards = {false};
    EXPECT_TRUE(doc->PlanTimes(Item("rte 0"))) << "the plan stands whatever the wizard does";
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"time planner", "course wizard"}));
    EXPECT_TRUE(AllTimed());

    // A plan that fails (no speed) shows the error and skips the wizard.
    dialogs.opened.clear();
    lvtest::TimePlannerAnswer invalid = Plan(false, true);
    // A speed of zero makes the planning command fail, which is reported in a box, unlike a cancel
    // by the user.
    invalid.settings.m_AverageSpeed = 0;
    dialogs.timePlanners = {invalid};
    EXPECT_FALSE(doc->PlanTimes(Item("rte 0")));
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"time planner"});
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, L"Error in command <Command 33022>.");
    // The one step is the successful plan from the first half; the failed one added nothing.
    EXPECT_EQ(History().size(), 1u);
}

TEST_F(PlanTimesTest, CancelChangesNothing)
{
    const std::string before = Snapshot(Project());
    // The planner cancelled.
    dialogs.timePlanners = {std::nullopt};
    EXPECT_FALSE(doc->PlanTimes(Item("rte 0")));
    // The elevation lookup cancelled: the macro rolls back, silently, and no wizard follows.
    dialogs.timePlanners = {Plan(true, true)};
    // This answer must stay unused: the list of opened dialogs holds the two planners and no
    // wizard.
    dialogs.courseWizards = {true};
    // The pump counter runs on through the test, so the cancel is set relative to it and hits the
    // very next pump, which belongs to the lookup.
    fakes.progress.cancelAtPump = fakes.progress.pumps + 1;
    EXPECT_FALSE(doc->PlanTimes(Item("rte 0")));
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"time planner", "time planner"}));
    EXPECT_EQ(Snapshot(Project()), before);
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(fakes.frame.boxes.empty());
}
