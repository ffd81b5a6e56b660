/*
 * Runs the editing calls of a CAppDoc on a small fixed project and judges them by three things:
 * the undo list, the project's contents and the message boxes the frame collected. Elements are
 * addressed by text paths such as "trk 0 seg 1", which At turns into a MetaItem for the project as
 * it is at that moment. Edits in one test build on each other, so their order matters. Sources of
 * new elements come from separate ProjectData objects, which have to outlive the calls that read
 * from them.
 */
#include <cwctype>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/CmdMacro.h"
#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/commands/CmdSetItems.h"
#include "core/commands/ItemsTestUtil.h"
#include "core/DocLayerTestUtil.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/ui/MenuCommandNames.h"

namespace {

using doclayer::At;
using itemtest::AddRoute;
using itemtest::AddTrack;
using itemtest::Names;
using itemtest::Snapshot;

// A frame that names commands as the main menu does.
class MenuFrame : public lvtest::FakeFrame {
public:
    std::wstring GetCommandName(unsigned id) const override { return m_names.GetName(id); }

private:
    MenuCommandNames m_names{false, L" - "};
};

// Two routes of 6 points, three tracks (the first of segments of 3 and 11 points) and four
// waypoints, in a document whose frame names commands from the menu.
class DocCtrlTest : public doclayer::DocLayerTest {
protected:
    // The base set-up runs first because the fakes come from it. The document is then built anew,
    // so that it takes the services with the menu's command names.
    void SetUp() override
    {
        DocLayerTest::SetUp();
        lvtest::DocFakes& f = fakes;
        DocumentServices services = f.Services();
        // Boxes and prompts of this document reach menuFrame, which is why the tests look at
        // menuFrame.boxes and not at the frame inside the fakes.
        services.frame = &menuFrame;
        doc = std::make_unique<CAppDoc>(services);
        ProjectData& p = doc->GetProject();
        // The items go straight into the project without a command, so every test starts with an
        // empty undo list.
        AddRoute(p, L"A", 6);
        AddRoute(p, L"B", 6);
        // Points are named after track, segment and position: the last point of the second segment
        // is S/1.10.
        AddTrack(p, L"S", {3, 11});
        AddTrack(p, L"T", {4});
        AddTrack(p, L"U", {2});
        itemtest::AddPoints(p.m_waypoints, L"w", 4);
    }

    ProjectData& Project() { return doc->GetProject(); }
    // The path is resolved at each call. An item fetched before an edit may therefore differ from
    // one fetched with the same path after it.
    MetaItem Item(const std::string& path) { return At(Project(), path); }
    // The undo list's size and its newest caption.
    size_t History() { return UndoNames().size(); }
    std::wstring Newest()
    {
        const std::vector<std::wstring> names = UndoNames();
        // With no steps the result is an empty text, so a caption check fails cleanly and front()
        // is not called on an empty vector.
        return names.empty() ? L"" : names.front();
    }

    MenuFrame menuFrame;
};

// Runs one edit after another on the same document and checks that each adds exactly one undo step
// with the expected caption. The element's name follows the container's kind, and its singular or
// plural follows the number of elements touched.
TEST_F(DocCtrlTest, CaptionsNameTheElementsAndTheirNumber)
{
    // Sources of other projects, as a dialog or the clipboard would give them.
    ProjectData other;
    AddRoute(other, L"N", 3);
    AddTrack(other, L"V", {2});
    // oneRoute stands for a whole route list, so its elements are routes. newPoints stands for a
    // single route, so its elements are points.
    MetaItem oneRoute;
    oneRoute.SetRouteList(&other.m_routes);
    const MetaItem newPoints = At(other, "rte 0");
    const MetaItem newSegment = At(other, "trk 0 seg 0");
    Waypoint values;
    values.SetName(L"set");

    // The edit is kept as a function, so its Item() paths are resolved only when its turn comes,
    // on the project the earlier cases left.
    struct Case {
        const char* what;
        std::function<bool()> run;
        const wchar_t* caption;
    };
    // Ranges leave out their end: replacing 3 to 4 touches one point and gets the singular, 3 to 6
    // touches three and gets the plural. Likewise IndexSet(2, 4) holds 2 and 3, while IndexSet(5)
    // holds just 5. Edits that touch lists of different kinds get a caption without an element
    // name.
    const std::vector<Case> cases = {
        {"delete one routepoint", [&] { return doc->DeleteItems(Item("rte 0"), IndexSet(1), false); },
         L"Delete Routepoint"},
        {"insert a list of one route", [&] { return doc->InsertItems(Item("rtes"), oneRoute, 0); },
         L"Insert Route"},
        {"replace 3 to 4", [&] { return doc->ReplaceRange(Item("trk 0 seg 1"), 3, 4, newSegment); },
         L"Change Trackpoint"},
        {"replace 3 to 6", [&] { return doc->ReplaceRange(Item("trk 0 seg 1"), 3, 6, newSegment); },
         L"Change Trackpoints"},
        {"shift two routepoints", [&] { return doc->ShiftItems(Item("rte 0"), IndexSet(1, 3), 0); },
         L"Shift Routepoints"},
        {"reorder waypoints",
         [&] {
             return doc->ReorderItems(Item("wpts"), {3, 2, 1, 0});
         },
         L"Reorder Waypoints"},
        {"link trackpoints", [&] { return doc->LinkItems(Item("trk 0 seg 1"), IndexSet(2, 4), newSegment); },
         L"Link Trackpoints"},
        {"split a routepoint", [&] { return doc->SplitItem(Item("rte 0"), 2, newPoints); },
         L"Split Routepoint"},
        {"branch one trackpoint",
         [&] { return doc->BranchItems(Item("trk 0 seg 1"), IndexSet(5), newSegment, IndexSet(0)); },
         L"Branch Trackpoint"},
        {"set one waypoint", [&] { return doc->SetItem(Item("wpts"), 0, Item("wpts"), 3); },
         L"Change Waypoint"},
        {"set waypoints from a copy",
         [&] { return doc->SetItems(Item("rte 0"), Item("rte 1"), IndexSet(0, 2)); }, L"Change Routepoints"},
        {"set fields of one list",
         [&] {
             return doc->SetItemsMulti({{Item("rte 0"), IndexSet(0, 2)}}, values, CmdSetItems::kName);
         },
         L"Change Routepoints"},
        {"set fields of two lists",
         [&] {
             return doc->SetItemsMulti({{Item("rte 0"), IndexSet(0)}, {Item("wpts"), IndexSet(0)}}, values,
                                       CmdSetItems::kName);
         },
         L"Change multiple items"},
        {"invert", [&] { return doc->InvertOrder(Item("rte 1")); }, L"Invert"},
        {"invert several",
         [&] {
             return doc->InvertOrderMulti({{Item("rte 0"), {}}, {Item("rte 1"), {}}});
         },
         L"Invert"},
        {"straighten", [&] { return doc->Straighten(Item("trk 0")); }, L"Straighten"},
        {"clear elevations", [&] { return doc->ClearElevation(Item("wpts"), IndexSet(0, 2)); },
         L"Clear Elevation Data"},
        {"show exclusively",
         [&] {
             return doc->ShowExclusively({{Item("rte 0"), {}}});
         },
         L"Show Exclusively"},
        {"hide", [&] { return doc->SetVisibleState(Item("rte 0"), false); }, L"Change Visible State"},
        {"delete from two lists",
         [&] {
             return doc->DeleteSelections({{Item("rte 0"), IndexSet(0)}, {Item("wpts"), IndexSet(1)}}, false);
         },
         L"Delete Multiple Items"},
        {"cut from two lists",
         [&] {
             return doc->DeleteSelections({{Item("rte 0"), IndexSet(0)}, {Item("wpts"), IndexSet(1)}}, true);
         },
         L"Cut Multiple Items"},
        {"edit the project",
         [&] {
             // The new properties are handed over as a raw pointer, which the test neither uses
             // nor frees afterwards.
             auto properties = new ProjectData;
             properties->m_name = L"renamed";
             return doc->SetProjectProperties(Project(), properties);
         },
         L"Edit Project"},
        // These two change the lists the others use.
        {"merge routes", [&] { return doc->MergeItems(Item("rtes"), IndexSet(0, 2)); }, L"Merge Routes"},
        {"cut three tracks", [&] { return doc->DeleteItems(Item("trks"), IndexSet(0, 3), true); },
         L"Cut Tracks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken anew for each case, because the steps pile up. An edit of two lists
        // must also raise it by one, not by two.
        const size_t before = History();
        EXPECT_TRUE(c.run());
        EXPECT_EQ(History(), before + 1);
        EXPECT_EQ(Newest(), c.caption);
    }
    // Checked once at the end: no case may have raised a message box on its way.
    EXPECT_TRUE(menuFrame.boxes.empty());
}

// Element names by the kind of the container.
TEST(DocCtrlCaptions, ElementTypeNames)
{
    // A container is named after what it holds, so a route gives "Routepoint" and a track gives
    // "Track Segment". Kinds without such an element, among them a point and the project itself,
    // fall back to "Item".
    const std::vector<std::pair<int, const wchar_t*>> rows = {
        {MetaItem::kNone, L"Item"},
        {MetaItem::kProject, L"Item"},
        {MetaItem::kWaypointList, L"Waypoint"},
        {MetaItem::kRouteList, L"Route"},
        {MetaItem::kRoute, L"Routepoint"},
        {MetaItem::kTrackList, L"Track"},
        {MetaItem::kTrack, L"Track Segment"},
        {MetaItem::kTrackSegment, L"Trackpoint"},
        {MetaItem::kPoint, L"Item"},
    };
    for (const auto& [kind, name] : rows)
        EXPECT_EQ(CAppDoc::ElementTypeName(kind), name) << kind;
}

// Follows each element by name through replace, branch, link and split, so that a source put at
// the wrong index or in the wrong order shows up in the text.
TEST_F(DocCtrlTest, ReplacingEditsPutTheSourceInPlace)
{
    ProjectData other;
    AddTrack(other, L"P", {1});
    AddTrack(other, L"Q", {1});
    // SplitItem gets a track list as its source here, so both P and Q take the place of the one
    // track.
    MetaItem twoTracks;
    twoTracks.SetTrackList(&other.m_tracks);
    ProjectData points;
    AddTrack(points, L"x", {3});
    const MetaItem x = At(points, "trk 0 seg 0");
    // Both lambdas walk down from the project on each call, so they show the state after the
    // latest edit.
    auto segment = [&] { return Names(Project().m_tracks.GetAt(0)->m_segments.GetAt(1)->m_points); };
    auto tracks = [&] {
        std::wstring names;
        for (unsigned i = 0; i < Project().m_tracks.GetCount(); ++i)
            names += (i ? L" " : L"") + Project().m_tracks.GetAt(i)->m_name;
        return names;
    };

    // The segment's points are S/1.0 … S/1.10.
    ASSERT_TRUE(doc->ReplaceRange(Item("trk 0 seg 1"), 3, 4, At(other, "trk 0 seg 0")));
    EXPECT_EQ(segment(), "S/1.0 S/1.1 S/1.2 P/0.0 S/1.4 S/1.5 S/1.6 S/1.7 S/1.8 S/1.9 S/1.10");
    // Targets and source elements are paired in order: point 5 becomes x/0.0 and point 9 becomes
    // x/0.1. The targets have a gap, so the set is built by inserting, since the two-argument
    // constructor gives a continuous range.
    ASSERT_TRUE(doc->BranchItems(
        Item("trk 0 seg 1"),
        [] {
            IndexSet targets(5);
            targets.Insert(9);
            return targets;
        }(),
        x, IndexSet(0, 2)));
    EXPECT_EQ(segment(), "S/1.0 S/1.1 S/1.2 P/0.0 S/1.4 x/0.0 S/1.6 S/1.7 S/1.8 x/0.1 S/1.10");
    // Linking need not keep the number of points. Points 1 and 2 give way to three, so the segment
    // grows from 11 to 12 and P/0.0 moves from index 3 to 4.
    ASSERT_TRUE(doc->LinkItems(Item("trk 0 seg 1"), IndexSet(1, 3), x));
    EXPECT_EQ(segment(), "S/1.0 x/0.0 x/0.1 x/0.2 P/0.0 S/1.4 x/0.0 S/1.6 S/1.7 S/1.8 x/0.1 S/1.10");

    // Tracks S T U: the one at 2 gives way to the two of the source.
    ASSERT_TRUE(doc->SplitItem(Item("trks"), 2, twoTracks));
    EXPECT_EQ(tracks(), L"S T P Q");
    // The same source serves a second time, which shows that the first split left it intact. Now S
    // at index 0 gives way to P and Q.
    ASSERT_TRUE(doc->SplitItem(Item("trks"), 0, twoTracks));
    EXPECT_EQ(tracks(), L"P Q T P Q");
}

// Refused calls return false, while an empty selection counts as done. Neither may leave an undo
// step, a changed project or a message box.
TEST_F(DocCtrlTest, InconsistentArgumentsBuildNothing)
{
    const std::string before = Snapshot(Project());
    ProjectData other;
    AddRoute(other, L"x", 3);
    Waypoint values;
    values.SetName(L"set");

    // Two targets against one source element cannot be paired, so the branch is refused.
    EXPECT_FALSE(doc->BranchItems(Item("rte 0"), IndexSet(0, 2), At(other, "rte 0"), IndexSet(0)));
    // The last argument selects the fields to set, as kName does elsewhere. Neither 0 nor 0x1000
    // is accepted.
    EXPECT_FALSE(doc->SetItemsMulti({{Item("rte 0"), IndexSet(0)}}, values, 0));
    EXPECT_FALSE(doc->SetItemsMulti({{Item("rte 0"), IndexSet(0)}}, values, 0x1000));
    EXPECT_TRUE(doc->DeleteSelections({}, false));
    EXPECT_TRUE(doc->DeleteSelections({}, true));
    EXPECT_EQ(History(), 0u);
    EXPECT_EQ(Snapshot(Project()), before);
    EXPECT_TRUE(menuFrame.boxes.empty());
}

// Replacing every point of a segment keeps the segment: the insert comes before the delete,
// which would otherwise empty the segment and take it out of its track.
TEST_F(DocCtrlTest, LinkingEveryPointOfASegmentKeepsTheNewPoints)
{
    ProjectData other;
    AddTrack(other, L"x", {2});
    const std::string before = Snapshot(Project());
    // The set covers all three points of the first segment of S.
    ASSERT_TRUE(doc->LinkItems(Item("trk 0 seg 0"), IndexSet(0, 3), At(other, "trk 0 seg 0")));
    // Had the segment gone with its last old point, the track would be down to one segment and
    // index 0 would be the 11-point one.
    ASSERT_EQ(Project().m_tracks.GetAt(0)->m_segments.GetCount(), 2u);
    EXPECT_EQ(Names(Project().m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points), "x/0.0 x/0.1");
    // Undo and redo pass through the same critical moment, so the segment has to survive them too.
    // The snapshot compares the whole project, not just this segment.
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(Snapshot(Project()), before);
    ASSERT_TRUE(doc->GetCmdProcessor().Redo());
    EXPECT_EQ(Names(Project().m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points), "x/0.0 x/0.1");
}

// The search for a free name starts at the number of items present. With three routes it begins at
// 3, finds the names for 3 and 4 taken and settles on 5.
TEST_F(DocCtrlTest, DefaultNamesSkipTakenOnesInAnyCase)
{
    const DeviceTraits& traits = *doc->GetDeviceTraits();
    std::wstring three, four, five;
    traits.MakeRouteName(three, 3);
    traits.MakeRouteName(four, 4);
    traits.MakeRouteName(five, 5);
    AddRoute(Project(), three, 1);
    // The name for 4 is stored in lower case, so an exact comparison would call it free and return
    // it.
    for (wchar_t& c : four)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    // An existing route is renamed instead of adding another, which would raise the count to 4 and
    // move the start of the search.
    Project().m_routes.GetAt(0)->m_name = four;
    ASSERT_EQ(Project().m_routes.GetCount(), 3u);
    std::wstring name;
    ASSERT_TRUE(doc->MakeRouteName(name));
    EXPECT_EQ(name, five);

    // Waypoints w0 … w3: four of them, and the name for 4 is free.
    std::wstring expected;
    traits.MakeWaypointName(expected, 4);
    ASSERT_TRUE(doc->MakeWaypointName(name));
    EXPECT_EQ(name, expected);
    // Three tracks, S, T and U, so the search starts at 3 and that name is free at once.
    traits.MakeTrackName(expected, 3);
    ASSERT_TRUE(doc->MakeTrackName(name));
    EXPECT_EQ(name, expected);
}

// Selection reaches everyone but its sender; focus reaches everyone.
TEST_F(DocCtrlTest, SelectAndFocusBroadcast)
{
    struct Recorder : IAppView {
        void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
        {
            codes.push_back(code);
            // Updates may come without a hint, so only those with one leave an index.
            if (hint)
                indices.push_back(hint->GetIndex());
        }
        bool IsWindowVisible() const override { return true; }
        std::vector<UpdateCode> codes;
        std::vector<int> indices;
    } sender, other;
    doc->AddView(&sender);
    doc->AddView(&other);
    // The sender passes itself and is left out of this broadcast. FocusPoint below names no sender
    // and reaches both views.
    doc->SelectItem(Item("rte 1"), &sender);
    EXPECT_TRUE(doc->FocusPoint(Item("rte 1"), 4));
    EXPECT_EQ(sender.codes, std::vector<UpdateCode>{UpdateCode::FocusPoint});
    EXPECT_EQ(other.codes, (std::vector<UpdateCode>{UpdateCode::SelectItem, UpdateCode::FocusPoint}));
    EXPECT_EQ(other.indices.back(), 4);
    // The views are locals and the document outlives them, so they must be taken out before the
    // test returns.
    doc->RemoveView(&sender);
    doc->RemoveView(&other);
}

// Obtained elevations of whole routes and segments are smoothed in the same step when the
// settings ask for it; partial selections and the waypoint list are not.
TEST_F(DocCtrlTest, ObtainingElevationsSmoothsWholeItems)
{
    // Both passes run the same call on the same project. Only the smoothing setting differs.
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smoothing" : "no smoothing");
        Settings settings = doc->GetSettings();
        // All sources are cleared first, so that exactly one remains whatever the defaults are.
        for (int& source : settings.m_ElevSources)
            source = 0;
        settings.m_ElevSources[1] = 1;
        settings.m_ElevSmoothDownload = smooth;
        doc->ApplySettings(settings);
        // The source list is rebuilt from the settings just applied, so this has to follow
        // ApplySettings.
        doc->RebuildElevationSources();
        ASSERT_EQ(doc->GetElevationSources().size(), 1u);
        // The first and third selections cover a whole route and a whole segment. The second takes
        // 3 of 11 points, and the fourth is the complete waypoint list.
        ASSERT_TRUE(doc->ObtainElevationMulti({{Item("rte 0"), IndexSet(0, 6)},
                                               {Item("trk 0 seg 1"), IndexSet(0, 3)},
                                               {Item("trk 1 seg 0"), IndexSet(0, 4)},
                                               {Item("wpts"), IndexSet(0, 4)}}));
        std::list<Cmd*> commands;
        doc->GetCmdProcessor().GetUndoList(commands);
        ASSERT_FALSE(commands.empty());
        const auto* macro = dynamic_cast<const CmdMacro*>(commands.front());
        ASSERT_NE(macro, nullptr);
        EXPECT_EQ(macro->GetName(), L"Obtain Elevation Data");
        // Four parts obtain elevations, one for each selection. Smoothing adds one each for the
        // route and for the segment of T, which makes six.
        EXPECT_EQ(macro->GetPartCount(), smooth ? 6u : 4u);
        // Takes the step back, so that the second pass starts from the original elevations.
        ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    }
    EXPECT_TRUE(menuFrame.boxes.empty());
}

TEST_F(DocCtrlTest, SettingsGettersReadTheLiveRecord)
{
    Settings settings = doc->GetSettings();
    // The flag is flipped, not set to a fixed value, so the check cannot pass on an unchanged
    // default.
    settings.m_LabelsShow = !settings.m_LabelsShow;
    settings.m_SystemOfMeasurement = 1;
    settings.m_DefaultTrackLine = 2;
    settings.m_DefaultRouteColor = 0x00123456;
    doc->ApplySettings(settings);
    // The values are read through the interface, the way a caller without access to CAppDoc would
    // read them.
    IDocCtrl& ctrl = *doc;
    EXPECT_EQ(ctrl.GetLabelsShow(), settings.m_LabelsShow);
    EXPECT_EQ(ctrl.GetSystemOfMeasurement(), 1);
    EXPECT_EQ(ctrl.GetDefaultTrackLine(), 2);
    EXPECT_EQ(ctrl.GetDefaultRouteColor(), 0x00123456u);
    EXPECT_EQ(&ctrl.GetProject(), &doc->GetProject());
}

} // namespace
