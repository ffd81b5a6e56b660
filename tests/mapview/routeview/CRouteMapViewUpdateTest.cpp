/*
 * Drives the route map view through the updates its document broadcasts and checks what reaches
 * the map: items, selection, cursor, and the answers left in the hint. Most tests share a project
 * of three waypoints, two routes and two tracks, whose objects the view turns into fake items
 * named by kind and index. A second, recording view on the same document shows what the map view
 * reports to the others, so its lists have to be cleared before the step under test. The last
 * tests cover restoring the position on a first project and reloading maps during a drag or a
 * drawing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/services/AppConstants.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"

using routeviewtest::RecordingServer;
using routeviewtest::RouteViewTest;
using testing::ElementsAre;

namespace {

class UpdateTest : public RouteViewTest {
protected:
    // The project is filled directly, without telling the views, so the Inserted update is what
    // makes the map view build its items. The recorder is emptied last, so that a test sees the
    // updates of its own steps and none from this preparation.
    void SetUp() override
    {
        RouteViewTest::SetUp();
        doc->OnNewDocument();
        routeviewtest::FillProject(doc->GetProject(), 3, 2, 2);
        Notify(UpdateCode::Inserted, RouteList());
        other.codes.clear();
        other.items.clear();
    }
    ProjectData& Project() { return doc->GetProject(); }
    MetaItem RouteList()
    {
        MetaItem item;
        item.SetRouteList(&Project().m_routes);
        return item;
    }
    MetaItem Route(unsigned i)
    {
        MetaItem item;
        item.SetRoute(Project().m_routes.GetAt(i));
        return item;
    }
    MetaItem Segment(unsigned track, unsigned segment)
    {
        MetaItem item;
        Track* t = Project().m_tracks.GetAt(track);
        item.SetTrackSegment(t->m_segments.GetAt(segment), t);
        return item;
    }
    // Sends the update with no view as its sender, as if it came from outside the map view. The
    // hint lives on the stack, which is enough for the length of the broadcast.
    void Notify(UpdateCode code, const MetaItem& item, IndexSet indices = IndexSet())
    {
        CUpdateHint hint(item, indices);
        doc->BroadcastUpdate(nullptr, code, &hint);
    }
    // The cast holds because the factory set in RouteViewTest::SetUp makes nothing but
    // FakeMapItem. Gives null when no item has the name, so it also serves to look for items that
    // should be gone.
    CMapItem* Item(const std::string& name)
    {
        for (CMapItem* item : view->GetItems()) {
            if (static_cast<lvtest::FakeMapItem*>(item)->Name() == name)
                return item;
        }
        return nullptr;
    }
    std::pair<double, double> Centre()
    {
        double lon = 0, lat = 0;
        view->GetServer()->GetCenter(&lon, &lat);
        return {lon, lat};
    }
};

TEST_F(UpdateTest, ItemsFollowTheProjectInItsOrder)
{
    EXPECT_THAT(ItemNames(), ElementsAre("W0", "W1", "W2", "R0", "R1", "T0", "T1"));
    // One item for each object: 3 waypoints + 2 routes + 2 tracks, and no item for a single
    // segment.
    EXPECT_EQ(made, 7);
    CMapItem* r1 = Item("R1");
    // A hidden route goes; shown again it is a new item, unselected.
    view->ToggleSelection(Item("R0"));
    Project().m_routes.GetAt(0)->m_visible = false;
    Notify(UpdateCode::VisibleState, RouteList());
    EXPECT_THAT(ItemNames(), ElementsAre("W0", "W1", "W2", "R1", "T0", "T1"));
    EXPECT_TRUE(view->GetSelection().empty());
    Project().m_routes.GetAt(0)->m_visible = true;
    Notify(UpdateCode::VisibleState, RouteList());
    EXPECT_THAT(ItemNames(), ElementsAre("W0", "W1", "W2", "R0", "R1", "T0", "T1"));
    // Seven from the start plus the new R0. The other six items survived both updates, as the
    // unchanged pointer of R1 shows.
    EXPECT_EQ(made, 8);
    EXPECT_EQ(Item("R1"), r1);
    EXPECT_FALSE(Item("R0")->IsSelected());

    // A track about to go leaves the map before the project changes.
    MetaItem tracks;
    tracks.SetTrackList(&Project().m_tracks);
    // Index 1 is T1, which the project still holds at this point. The next update that compares
    // the lists therefore brings T1 back, as the expectation after the reordering shows.
    Notify(UpdateCode::Removing, tracks, IndexSet(1));
    EXPECT_THAT(ItemNames(), ElementsAre("W0", "W1", "W2", "R0", "R1", "T0"));
    // Reordered routes keep their items in the new order; a hidden waypoint list hides all.
    Project().m_routes.Reverse();
    Project().m_waypoints.m_visible = false;
    MetaItem waypoints;
    waypoints.SetWaypointList(&Project().m_waypoints);
    // The update names the waypoint list, yet the new route order arrives as well: one list update
    // brings all three lists in line.
    Notify(UpdateCode::Reordered, waypoints);
    EXPECT_THAT(ItemNames(), ElementsAre("R1", "R0", "T0", "T1"));
    EXPECT_EQ(Item("R1"), r1);
    // Updates of other items than the three lists leave the items alone.
    Project().m_waypoints.m_visible = true;
    // The waypoints are visible again in the project, but an update about a single route does not
    // make the view look at the lists, so no W item returns yet.
    Notify(UpdateCode::Changed, Route(0));
    EXPECT_THAT(ItemNames(), ElementsAre("R1", "R0", "T0", "T1"));
    // Joining segments rebuilds everything.
    const int before = made;
    doc->BroadcastUpdate(nullptr, UpdateCode::ConcatTrackSegments, nullptr);
    EXPECT_THAT(ItemNames(), ElementsAre("W0", "W1", "W2", "R1", "R0", "T0", "T1"));
    // All seven are made anew here, unlike the list updates above, which keep the items that still
    // match.
    EXPECT_EQ(made, before + 7);
}

TEST_F(UpdateTest, SelectionsTravelBothWays)
{
    // Chosen in another view: selected here, nothing reported back.
    Notify(UpdateCode::SelectItem, Route(1));
    ASSERT_NE(Item("R1"), nullptr);
    EXPECT_TRUE(Item("R1")->IsSelected());
    // The single entry is the broadcast made by this test. A second one would mean that the view
    // sent the selection back, and two views doing so could answer each other without end.
    EXPECT_THAT(other.codes, ElementsAre(UpdateCode::SelectItem));
    EXPECT_THAT(fakes.frame.commands, testing::IsEmpty());
    // A segment has no item of its own on this map, so choosing one elsewhere clears the selection
    // of R1.
    Notify(UpdateCode::SelectItem, Segment(0, 0));
    EXPECT_TRUE(view->GetSelection().empty());

    // Chosen on the map: reported, a waypoint as the waypoint list.
    other.codes.clear();
    other.items.clear();
    view->SelectItems({Item("T0"), Item("W1")});
    MetaItem waypoints;
    waypoints.SetWaypointList(&Project().m_waypoints);
    // Two items are selected in one call, but one update goes out, and it carries the waypoint's
    // list rather than the track.
    ASSERT_THAT(other.codes, ElementsAre(UpdateCode::SelectItem));
    EXPECT_EQ(other.items[0], waypoints);
    view->ToggleSelection(Item("R0"));
    EXPECT_EQ(other.items.back(), Route(0));
    view->ToggleSelection(Item("R0"));
    // The first code is from SelectItems, the second from selecting R0. Deselecting R0 added none.
    EXPECT_EQ(other.codes.size(), 2u);
    EXPECT_FALSE(view->ToggleSelection(nullptr));
}

TEST_F(UpdateTest, ShownPointsMoveTheMapCursor)
{
    ASSERT_TRUE(view->GetServer()->SetScale(100000, 1.0));
    // Route 1's second point lies off the view: the map scrolls to it.
    CUpdateHint hint(Route(1), 1);
    doc->BroadcastUpdate(nullptr, UpdateCode::Tracker, &hint);
    double lon = 0, lat = 0;
    bool shown = false, visible = false;
    view->GetMarker(&lon, &lat, &shown, &visible);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(visible);
    EXPECT_EQ(std::make_pair(lon, lat), std::make_pair(1.5, 1.0));
    // Marked already: the map stays where the user moved it.
    view->GetServer()->SetCenter(-50, 0);
    const auto centre = Centre();
    doc->BroadcastUpdate(nullptr, UpdateCode::Tracker, &hint);
    EXPECT_EQ(Centre(), centre);
    // No such point, or no item: the cursor hides.
    for (CUpdateHint miss : {CUpdateHint(Route(1), 7), CUpdateHint()}) {
        view->ShowMarker(true);
        doc->BroadcastUpdate(nullptr, UpdateCode::Tracker, &miss);
        view->GetMarker(&lon, &lat, &shown, nullptr);
        EXPECT_FALSE(shown);
    }
}

TEST_F(UpdateTest, FocusedSegmentPointSelectsTheTrackWhenSegmentsAreJoined)
{
    for (bool joined : {false, true}) {
        SCOPED_TRACE(joined);
        ApplySetting(L"ConcatTrkSeg", joined ? L"1" : L"0");
        // Cleared after the setting is applied, so that the three codes expected below come from
        // FocusPoint alone.
        other.codes.clear();
        other.items.clear();
        // The second point of segment 1 in track 1 lies at (1 + 0.5, -10.5 - 1), which is the
        // (1.5, -11.5) expected of the marker.
        doc->FocusPoint(Segment(1, 1), 1);
        ASSERT_THAT(other.codes,
                    ElementsAre(UpdateCode::FocusPoint, UpdateCode::SelectItem, UpdateCode::Tracker));
        MetaItem track;
        track.SetTrack(Project().m_tracks.GetAt(1));
        // Joining changes what is selected, the whole track in place of the segment. The Tracker
        // update keeps naming the segment, because the point's index counts within it.
        EXPECT_EQ(other.items[1], joined ? track : Segment(1, 1));
        EXPECT_EQ(other.items[2], Segment(1, 1));
        double lon = 0, lat = 0;
        bool shown = false;
        view->GetMarker(&lon, &lat, &shown, nullptr);
        EXPECT_TRUE(shown);
        EXPECT_EQ(std::make_pair(lon, lat), std::make_pair(1.5, -11.5));
    }
}

TEST_F(UpdateTest, QuestionCodes)
{
    // 41: the centre, latitude first.
    view->GetServer()->SetCenter(7.5, 46.25);
    CUpdateHint where;
    doc->BroadcastUpdate(nullptr, UpdateCode::AskPosition, &where);
    EXPECT_TRUE(where.GetFlag());
    EXPECT_NEAR(where.GetX(), 46.25, 1e-9);
    EXPECT_NEAR(where.GetY(), 7.5, 1e-9);
    // 38: the map cursor goes there.
    CUpdateHint show(12.0, 3.0);
    doc->BroadcastUpdate(nullptr, UpdateCode::ShowPosition, &show);
    EXPECT_TRUE(show.GetFlag());
    double lon = 0, lat = 0;
    bool shown = false;
    view->GetMarker(&lon, &lat, &shown, nullptr);
    EXPECT_EQ(std::make_pair(lon, lat), std::make_pair(3.0, 12.0));
    // 42: the Garmin maps, as the document's routing command reads them.
    CUpdateHint routable;
    doc->BroadcastUpdate(nullptr, UpdateCode::AskRoutableMap, &routable);
    EXPECT_FALSE(routable.GetFlag());
    RecordingServer garmin(kGarminMapServerKind, &log);
    view->AddMapServer(&garmin);
    doc->BroadcastUpdate(nullptr, UpdateCode::AskRoutableMap, &routable);
    EXPECT_TRUE(routable.GetFlag());
    // The hint carries the server's address as a plain number, so the receiver has to cast it back
    // to the same interface type.
    EXPECT_EQ(reinterpret_cast<IMapServer*>(routable.GetValue()), &garmin);
}

TEST_F(UpdateTest, CloseWhileDrawingAsksFirst)
{
    // The question starts with the flag set, meaning that closing is allowed, and a view objects
    // by clearing it.
    const auto mayClose = [this] {
        CUpdateHint hint;
        hint.SetFlag(true);
        doc->BroadcastUpdate(nullptr, UpdateCode::MayClose, &hint);
        return hint.GetFlag();
    };
    EXPECT_TRUE(mayClose());
    EXPECT_TRUE(fakes.frame.boxes.empty());
    view->SetStencil(new lvtest::FakeStencil(&log));
    view->OnLButtonDown(MK_LBUTTON, CPoint(300, 300));
    EXPECT_FALSE(mayClose()); // Cancel: the drawing stays
    EXPECT_TRUE(view->IsDrawing());
    fakes.frame.answers.push_back(BoxAnswer::Yes);
    EXPECT_TRUE(mayClose());
    EXPECT_FALSE(view->IsDrawing());
    EXPECT_THAT(log, testing::Contains("stencil Finish 0"));
    // An answer already refused stays refused, and nobody is asked.
    view->OnLButtonDown(MK_LBUTTON, CPoint(300, 300));
    CUpdateHint refused;
    doc->BroadcastUpdate(nullptr, UpdateCode::MayClose, &refused);
    EXPECT_FALSE(refused.GetFlag());
    // The two boxes are the cancelled one and the one answered with Yes.
    EXPECT_EQ(fakes.frame.boxes.size(), 2u);
}

// Runs on the plain fixture because UpdateTest already opens a document in its SetUp, and the map
// states are restored for the first one only.
TEST_F(RouteViewTest, FirstProjectRestoresOnceInServerOrder)
{
    const auto centre = [this] {
        double lon = 0, lat = 0;
        view->GetServer()->GetCenter(&lon, &lat);
        EXPECT_NEAR(lon, 20, 1e-9);
        EXPECT_NEAR(lat, 10, 1e-9);
    };
    RecordingServer raster(kTop50MapServerKind, &log), garmin(kGarminMapServerKind, &log);
    view->AddMapServer(&garmin);
    view->AddMapServer(&raster);
    ApplySetting(L"StartupRestoreMapPos", L"1");
    ApplySetting(L"StartupRestorePosHome", L"1");
    ApplySetting(L"HomeLat", L"10");
    ApplySetting(L"HomeLon", L"20");
    log.clear();
    doc->OnNewDocument();
    // A server logs under the first letter of its kind, so the two entries show that each was
    // asked once and in which order. The second document asks neither, but still returns to the
    // home position.
    EXPECT_THAT(log, ElementsAre("1 GetViewState", "a GetViewState"));
    centre();
    log.clear();
    view->GetServer()->SetCenter(0, 0);
    doc->OnNewDocument();
    EXPECT_TRUE(log.empty());
    centre();
}

TEST_F(UpdateTest, ReloadingMapsStopsWhatRoutesOnThem)
{
    // A drag with its routing worker and a drawing tool that routes: a reload ends the
    // drag and takes the profile from the tool before the maps go, then gives it back.
    ASSERT_TRUE(view->GetServer()->SetScale(1000000, 1.0));
    // Halfway between the ends of R0, (0, 0) and (0.5, 1), so the press lands on the line and not
    // on one of its points.
    const CPoint press = Px(0.25, 0.5);
    view->OnLButtonDown(MK_LBUTTON, press);
    view->OnMouseMove(MK_LBUTTON, CPoint(press.x + 10, press.y));
    ASSERT_EQ(view->GetMouseMode(), CMapView::kModeDrag);
    ApplySetting(L"GarminMapPath", L"/nowhere/map.img");
    EXPECT_FALSE(view->IsTracking());
    EXPECT_THAT(log, testing::Contains("R0 CancelDrag"));
    auto* stencil = new lvtest::FakeStencil(&log);
    view->SetStencil(stencil);
    view->OnLButtonDown(MK_LBUTTON, CPoint(100, 100));
    ApplySetting(L"RoutingProfileType", L"2");
    log.clear();
    ApplySetting(L"GarminMapPath", L"/nowhere/other.img");
    // The first call takes the routing away and the second restores it, so the flag checked next
    // has to be true again. The log was cleared after the profile was set, which keeps that change
    // out of the count.
    EXPECT_THAT(log, ElementsAre("stencil SetRouting", "stencil SetRouting"));
    EXPECT_TRUE(stencil->routed);
    EXPECT_TRUE(view->IsDrawing());
}

} // namespace
