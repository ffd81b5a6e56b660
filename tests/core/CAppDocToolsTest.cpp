// The document's tools with scripted dialogs: which selections they take, what they ask,
// the commands they run and the state of their commands without a dialog.
#include <cmath>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/commands/ItemsTestUtil.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/text/TextEncoding.h"
#include "support/DocTestFixture.h"

namespace {

using itemtest::AddPoints;
using itemtest::AddRoute;
using itemtest::AddTrack;
using itemtest::Names;

// Each test gets its own document from the base fixture. The helpers build list items that point
// into that document's project, so they do not fit a second document made inside a test.
class Tools : public lvtest::DocFixture {
protected:
    ProjectData& Project() { return doc->GetProject(); }
    MetaItem RouteList() const
    {
        MetaItem item;
        item.SetRouteList(&doc->GetProject().m_routes);
        return item;
    }
    MetaItem TrackList() const
    {
        MetaItem item;
        item.SetTrackList(&doc->GetProject().m_tracks);
        return item;
    }
    // Joins the names in list order with single spaces, so one string comparison shows both which
    // routes exist and where each one stands.
    std::string RouteNames() const
    {
        std::string out;
        for (unsigned i = 0; i < doc->GetProject().m_routes.GetCount(); ++i)
            out += (out.empty() ? "" : " ") + WideToUtf8(doc->GetProject().m_routes.GetAt(i)->m_name);
        return out;
    }

    std::vector<std::wstring> History() { return lvtest::UndoNames(*doc); }

    // A reference and not a copy: answers assigned here land in the same fakes the document's
    // dialogs are scripted from, and what those dialogs were asked is read back through it.
    lvtest::DialogScript& dialogs = fakes.dialogs;
};

// Collects indices that need not be neighbours, such as {2, 5}, for selections with gaps.
IndexSet Of(std::initializer_list<int32_t> indices)
{
    IndexSet set;
    for (int32_t i : indices)
        set.Insert(i);
    return set;
}

using ListTool = bool (CAppDoc::*)(const ItemSelectionList&);

} // namespace

// Both tools work on whole routes or tracks picked from their lists. A selection naming a single
// route, or the waypoint list, or nothing at all is refused with no question asked.
TEST_F(Tools, SplitAndSimplifyTakeOnlyTheRouteAndTrackLists)
{
    AddRoute(Project(), L"R", 10);
    AddTrack(Project(), L"T", {10});
    MetaItem route;
    route.SetChild(RouteList(), 0);
    MetaItem waypoints;
    waypoints.SetWaypointList(&Project().m_waypoints);
    const std::string before = itemtest::Snapshot(Project());
    for (ListTool tool : {&CAppDoc::SplitItem, &CAppDoc::SimplifyItems}) {
        // The second selection mixes a valid entry with an invalid one: the route list with index
        // 0 would do alone, but the route beside it makes the tool refuse the whole selection.
        for (const ItemSelectionList& selection :
             {ItemSelectionList{{route, IndexSet(0, 10)}},
              ItemSelectionList{{RouteList(), IndexSet(0)}, {route, IndexSet(0)}},
              ItemSelectionList{{waypoints, IndexSet()}}, ItemSelectionList{}}) {
            // A usable answer is waiting on purpose. If a tool opened its dialog after all, it
            // could go on and run, and the snapshot and history checks below would show it.
            dialogs.inputs = {L"3"};
            EXPECT_FALSE((doc.get()->*tool)(selection));
        }
    }
    EXPECT_TRUE(dialogs.opened.empty()) << "refused before any dialog";
    EXPECT_EQ(itemtest::Snapshot(Project()), before);
    EXPECT_TRUE(History().empty());
}

// Caption and prompt follow the kinds of list selected, while the settings section depends on the
// tool alone. Each row is cancelled, so the same project serves all six.
TEST_F(Tools, ListToolsNameWhatIsSelected)
{
    struct Case {
        ListTool tool;
        bool routes;
        bool tracks;
        const wchar_t* caption;
        const wchar_t* prompt;
        const wchar_t* section;
    };
    const Case cases[] = {
        {&CAppDoc::SplitItem, true, false, L"Split route",
         L"Please insert the maximum number of routepoints:", L"Appearance\\DlgMultisplit"},
        {&CAppDoc::SplitItem, false, true, L"Split track",
         L"Please insert the maximum number of trackpoints:", L"Appearance\\DlgMultisplit"},
        {&CAppDoc::SplitItem, true, true, L"Split track/route",
         L"Please insert the maximum number of points:", L"Appearance\\DlgMultisplit"},
        {&CAppDoc::SimplifyItems, true, false, L"Simplify route",
         L"Please insert the maximum number of routepoints:", L"Appearance\\DlgSimplify"},
        {&CAppDoc::SimplifyItems, false, true, L"Simplify track",
         L"Please insert the maximum number of trackpoints:", L"Appearance\\DlgSimplify"},
        {&CAppDoc::SimplifyItems, true, true, L"Simplify track/route",
         L"Please insert the maximum number of points:", L"Appearance\\DlgSimplify"},
    };
    AddRoute(Project(), L"R", 10);
    AddTrack(Project(), L"T", {10});
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.caption));
        // The requests pile up over the rows; without clearing, the second row would find two and
        // fail the size check.
        dialogs.inputRequests.clear();
        ItemSelectionList selection;
        if (c.routes)
            selection.push_back({RouteList(), IndexSet(0)});
        if (c.tracks)
            selection.push_back({TrackList(), IndexSet(0)});
        dialogs.inputs = {std::nullopt}; // Cancel
        EXPECT_FALSE((doc.get()->*c.tool)(selection));
        // Has to be an ASSERT, because the next line reads element 0.
        ASSERT_EQ(dialogs.inputRequests.size(), 1u);
        const InputRequest& asked = dialogs.inputRequests[0];
        EXPECT_EQ(asked.caption, c.caption);
        EXPECT_EQ(asked.prompt, c.prompt);
        // The suggested value is the same for both tools and for routes, tracks and the two
        // together.
        EXPECT_EQ(asked.initial, L"500");
        EXPECT_EQ(asked.section, c.section);
    }
    EXPECT_TRUE(History().empty()) << "Cancel runs nothing";
}

TEST_F(Tools, SplitWorksFromTheHighestIndexSoEarlierIndicesStay)
{
    // R2 and R5 get 7 points and the others 3. With a maximum of 3, a route of 7 needs three
    // pieces, and the routes of 3 could stay whole even if they were chosen.
    for (int i = 0; i < 7; ++i)
        AddRoute(Project(), L"R" + std::to_wstring(i), i == 2 || i == 5 ? 7 : 3);
    dialogs.inputs = {L"3"};
    ASSERT_TRUE(doc->SplitItem({{RouteList(), Of({2, 5})}}));
    // Splitting R2 first would move R5 from index 5 to index 7 and leave R3 at index 5, so the
    // second split would hit the wrong route. Going from 5 down to 2 keeps both indices valid.
    EXPECT_EQ(RouteNames(), "R0 R1 R2_1 R2_2 R2_3 R3 R4 R5_1 R5_2 R5_3 R6");
    // Two routes were split, yet the history holds one entry, so the single undo below has to
    // bring both back.
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Split route"});
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(RouteNames(), "R0 R1 R2 R3 R4 R5 R6");
}

TEST_F(Tools, RefusedInputKeepsTheBoxOpenUntilAValueIsTaken)
{
    AddTrack(Project(), L"T", {6, 6});
    // 4294967297 is 2^32 + 1 and would become 1 if it were cut to 32 bits; it has to be refused as
    // no valid number, not as too small. The last answer shows that hexadecimal is taken, as 4.
    dialogs.inputs = {L"1", L"4294967297", L"0x4"};
    ASSERT_TRUE(doc->SimplifyItems({{TrackList(), IndexSet(0)}}));
    EXPECT_EQ(dialogs.owner.boxes, (std::vector<std::wstring>{L"The number of points must be larger than 1.",
                                                              L"Invalid number."}));
    // The limit counts for the track as a whole: two segments of 6 points end with 4 together, not
    // 4 each.
    EXPECT_EQ(Project().m_tracks.GetAt(0)->CountPoints(), 4u);
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Simplify track"});
}

TEST_F(Tools, SmoothElevationAsksForTheRadiusItRecommends)
{
    Route* route = AddRoute(Project(), L"R", 20);
    // Even points lie at 600 and odd ones at 500, a zigzag whose mean is 550. Smoothing has to
    // pull both towards that middle.
    for (unsigned i = 0; i < route->m_points.GetCount(); ++i)
        route->m_points.GetAt(i)->m_ele = i % 2 ? 500 : 600;
    MetaItem item;
    item.SetRoute(route);
    // The first two answers are refused, each with its own message. A test for "less than zero"
    // alone would let nan through, since every ordered comparison with it is false.
    dialogs.inputs = {L"-5", L"nan", L"5000"};
    ASSERT_TRUE(doc->SmoothElevation({item}));
    // Three answers were used up but the dialog was requested once: refused values are dealt with
    // while it stays open.
    ASSERT_EQ(dialogs.inputRequests.size(), 1u);
    EXPECT_EQ(dialogs.inputRequests[0].caption, L"Command 33014");
    EXPECT_EQ(dialogs.inputRequests[0].prompt,
              L"Please insert the smoothing radius in meter (recommended: 100)");
    EXPECT_EQ(dialogs.inputRequests[0].initial, L"100");
    EXPECT_EQ(dialogs.inputRequests[0].section, L"Appearance\\DlgSmoothElevation");
    EXPECT_EQ(dialogs.owner.boxes,
              (std::vector<std::wstring>{L"The radius must not be a negative number.", L"Invalid number."}));
    // One nan in the weights or the radius would spread into the elevations, so each point is
    // checked and not just the middle one.
    for (unsigned i = 0; i < route->m_points.GetCount(); ++i)
        EXPECT_TRUE(std::isfinite(route->m_points.GetAt(i)->m_ele));
    // Point 10 started at 600 and lies far from both ends, so its neighbours on either side should
    // bring it close to 550.
    EXPECT_NEAR(route->m_points.GetAt(10)->m_ele, 550, 20);
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Command 33014"});
}

TEST_F(Tools, TimeStampCorrectionShiftsEveryChosenPoint)
{
    AddPoints(Project().m_waypoints, L"W", 3);
    AddTrack(Project(), L"T", {2, 3});
    // Taken before the tool runs, so that each shifted time can be compared with its own original
    // value.
    const ProjectData before = Project();
    MetaItem waypoints;
    waypoints.SetWaypointList(&Project().m_waypoints);
    MetaItem track;
    track.SetChild(TrackList(), 0);
    // The first answer has no day part and causes the one box expected below. In the second the
    // minus sign covers days and time together: -(86400 + 600) = -87000 seconds, not -86400 + 600.
    dialogs.inputs = {L"00:10:00", L"-1 00:10:00"};
    // For the waypoint list the indices choose points, for the track they choose segments.
    // Waypoint 1 and segment 0 are left out and have to keep their times.
    ASSERT_TRUE(doc->CorrectTimeStamps({{waypoints, Of({0, 2})}, {track, IndexSet(1)}}));
    ASSERT_EQ(dialogs.owner.boxes.size(), 1u);
    EXPECT_EQ(dialogs.inputRequests[0].prompt, L"Please insert the time offset (+-dd hh:mm:ss)");
    EXPECT_EQ(dialogs.inputRequests[0].initial, L"+0 00:00:00");
    EXPECT_EQ(dialogs.inputRequests[0].section, L"Appearance\\DlgTimeStampCorrection");
    const Wpts& w = Project().m_waypoints;
    EXPECT_EQ(w.m_points.GetAt(0)->m_time, before.m_waypoints.m_points.GetAt(0)->m_time - 87000);
    EXPECT_EQ(w.m_points.GetAt(1)->m_time, before.m_waypoints.m_points.GetAt(1)->m_time);
    EXPECT_EQ(w.m_points.GetAt(2)->m_time, before.m_waypoints.m_points.GetAt(2)->m_time - 87000);
    const Track& t = *Project().m_tracks.GetAt(0);
    const Track& t0 = *before.m_tracks.GetAt(0);
    EXPECT_EQ(t.m_segments.GetAt(0)->m_points.GetAt(0)->m_time,
              t0.m_segments.GetAt(0)->m_points.GetAt(0)->m_time);
    // Segment 1 was made with three points, and choosing the segment shifts all of them.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(t.m_segments.GetAt(1)->m_points.GetAt(i)->m_time,
                  t0.m_segments.GetAt(1)->m_points.GetAt(i)->m_time - 87000);
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Command 33015"});
}

TEST_F(Tools, MilestonesGoToTheEndOfTheWaypointList)
{
    AddPoints(Project().m_waypoints, L"W", 2);
    Route* route = AddRoute(Project(), L"R", 5);
    MetaItem item;
    item.SetRoute(route);
    Wpts generated;
    AddPoints(generated, L"km", 3, 40);
    // One entry for each of the three calls below: points to add, a cancelled dialog, and a dialog
    // that ended normally with an empty list.
    dialogs.milestones = {generated, std::nullopt, Wpts()};
    EXPECT_EQ(doc->CreateMilestones(item), 3);
    EXPECT_EQ(Names(Project().m_waypoints.m_points), "W0 W1 km0 km1 km2");
    EXPECT_EQ(doc->CreateMilestones(item), 0) << "cancelled";
    EXPECT_EQ(doc->CreateMilestones(item), 0) << "none generated";
    EXPECT_EQ(Project().m_waypoints.m_points.GetCount(), 5u);
    // The return value is the number of points added, and a call that adds none leaves no entry in
    // the history.
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Command 33017"});
}

TEST_F(Tools, RenamingRunsTheDialogsParameters)
{
    Route* route = AddRoute(Project(), L"R", 3);
    MetaItem item;
    item.SetRoute(route);
    RenamePointsParams params;
    params.m_namePattern = L"P%i";
    params.m_changeFlags = RenamePointsParams::kChangeNames;
    // The first call takes the cancel and the second the parameters. The third entry is left over
    // and goes away when the queue is assigned anew below.
    dialogs.renamings = {std::nullopt, params, params};
    EXPECT_FALSE(doc->RenamePoints(item));
    ASSERT_TRUE(doc->RenamePoints(item));
    EXPECT_EQ(Names(route->m_points), "P0 P1 P2");
    params.m_namePattern = L"Q%i";
    dialogs.renamings = {params};
    ASSERT_TRUE(doc->RenamePointsMulti({{item, IndexSet(1)}}));
    // The counter runs over the chosen points, not over positions in the route: the point at index
    // 1 is the first one chosen and becomes Q0.
    EXPECT_EQ(Names(route->m_points), "P0 Q0 P2");
    EXPECT_EQ(History(), (std::vector<std::wstring>{L"Rename points", L"Rename points"}));
}

TEST_F(Tools, WizardsAnswerWhetherTheyEndedWithOk)
{
    MetaItem item;
    item.SetRoute(AddRoute(Project(), L"R", 3));
    // The two wizards are scripted in opposite order, so a constant result or an answer taken from
    // the other wizard's queue would fail.
    dialogs.courseWizards = {true, false};
    dialogs.osmWizards = {false, true};
    EXPECT_TRUE(doc->RunCourseWizard(item));
    EXPECT_FALSE(doc->RunCourseWizard(item));
    EXPECT_FALSE(doc->OsmXmlWizard(item));
    EXPECT_TRUE(doc->OsmXmlWizard(item));
    EXPECT_EQ(dialogs.opened,
              (std::vector<std::string>{"course wizard", "course wizard", "osm wizard", "osm wizard"}));
}

TEST_F(Tools, CommandsAreGreyedWhileTheirDialogIsMissing)
{
    const unsigned installed[] = {32900, 32902, 33014, 33015, 33016, 33017,
                                  33018, 33019, 33020, 33021, 33022};
    for (unsigned id : installed)
        EXPECT_TRUE(doc->IsToolCommandEnabled(id)) << id;
    EXPECT_FALSE(doc->IsToolCommandEnabled(33008)) << "not a tool of these dialogs";

    // Insert and Properties need the point editor; the time planner does not.
    {
        // Removes one dialog and keeps the others, which shows that each command depends on the
        // dialog it uses and not on the whole set.
        DocumentServices services = fakes.Services();
        services.dialogs.wptEdit = nullptr;
        CAppDoc noPointEditor(std::move(services));
        EXPECT_FALSE(noPointEditor.IsToolCommandEnabled(32900));
        EXPECT_FALSE(noPointEditor.IsToolCommandEnabled(32902));
        EXPECT_TRUE(noPointEditor.IsToolCommandEnabled(33022));
    }

    DocumentServices services = fakes.Services();
    services.dialogs = {};
    CAppDoc bare(std::move(services));
    for (unsigned id : installed)
        EXPECT_FALSE(bare.IsToolCommandEnabled(id)) << id;
    // This document has its own project, so the items are built from it and not with the fixture's
    // helpers.
    AddRoute(bare.GetProject(), L"R", 10);
    MetaItem routes;
    routes.SetRouteList(&bare.GetProject().m_routes);
    MetaItem route;
    route.SetChild(routes, 0);
    // Valid answers are queued although no dialog is installed. The calls have to refuse by
    // themselves, open nothing and leave the route at its 10 points.
    dialogs.inputs = {L"3", L"3", L"10", L"+1 00:00:00"};
    EXPECT_FALSE(bare.SplitItem({{routes, IndexSet(0)}}));
    EXPECT_FALSE(bare.SimplifyItems({{routes, IndexSet(0)}}));
    EXPECT_FALSE(bare.SmoothElevation({route}));
    EXPECT_FALSE(bare.CorrectTimeStamps({{route, IndexSet(0)}}));
    EXPECT_FALSE(bare.RenamePoints(route));
    EXPECT_EQ(bare.CreateMilestones(route), 0);
    EXPECT_FALSE(bare.RunCourseWizard(route));
    EXPECT_FALSE(bare.OsmXmlWizard(route));
    EXPECT_FALSE(bare.EditProperties(route));
    EXPECT_FALSE(bare.InsertItem(routes, -1));
    EXPECT_FALSE(bare.PlanTimes(route));
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_EQ(bare.GetProject().m_routes.GetAt(0)->m_points.GetCount(), 10u);
}
