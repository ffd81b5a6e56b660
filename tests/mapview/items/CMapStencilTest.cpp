/*
 * Drives the route, track and waypoint drawing tools with pixel clicks and moves, and checks the
 * points they collect, their status text and what they commit to the project. A pixel is a
 * thousandth of a degree, so positions can be written and compared as whole numbers. For a routed
 * leg a test scripts the router's answer, presses Ctrl, moves the mouse and waits for the routing
 * before it looks at the tool. Finish then turns the collected points into items of the project.
 * The Ctrl state lives in a shared tracker that the fixture resets around a test.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include <gtest/gtest.h>

#include "formats/FilterGPX.h"
#include "mapview/items/CMapRouteStencil.h"
#include "mapview/items/CMapTrackStencil.h"
#include "mapview/items/CMapWptStencil.h"
#include "mapview/items/MapItemTestUtil.h"
#include "mapview/MapViewTestUtil.h"
#include "model/items/DeviceTraits.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/Accel.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessageBox.h"
#include "support/ScriptedMapServer.h"
#include "support/TestSupport.h"

using itemtest::Geo;
using itemtest::MakeRoute;
using itemtest::MakeTrack;

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// (lat, lon) of a pixel, as route offers give their points.
std::pair<double, double> LatLon(int x, int y)
{
    // Geo gives longitude first and the router latitude first, so the pair is swapped: pixel (100,
    // 100) is longitude 0.1, latitude 0.5 and comes back as {0.5, 0.1}.
    const auto [lon, lat] = Geo(x, y);
    return {lat, lon};
}

// A grid whose clicks west of x = 0 do not convert.
class EdgeServer : public itemtest::LinearServer {
public:
    using LinearServer::LinearServer;
    bool ClientToGeo(double x, double y, double* lon, double* lat, int flags) override
    {
        // The test on x comes first, so a refused click leaves lon and lat unwritten and a caller
        // has to go by the return value. x = 0 itself still converts.
        return x >= 0 && LinearServer::ClientToGeo(x, y, lon, lat, flags);
    }
};

class StencilTest : public itemtest::ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        // The tracker outlives a test: a Ctrl key left down by an earlier one would turn a plain
        // move into a routed one.
        GetKeyStateTracker().Reset();
    }
    void TearDown() override
    {
        // The status test, for one, ends with Ctrl still held.
        GetKeyStateTracker().Reset();
        ItemTest::TearDown();
    }
    // A tool drawing on the scripted router through the grid server.
    template <class Tool> std::unique_ptr<Tool> Make(int command)
    {
        auto tool = std::make_unique<Tool>(ctrl.get(), CursorId::RouteTool, command);
        // The ready and busy cursors differ from the tool's own, so a test can tell from GetCursor
        // whether a route is on show.
        tool->SetRouting(doc->CreatePathProfile(), CursorId::CarReady, CursorId::CarBusy);
        return tool;
    }
    void Ctrl(bool down)
    {
        if (down)
            GetKeyStateTracker().KeyDown(VK_CONTROL);
        else
            GetKeyStateTracker().KeyUp(VK_CONTROL);
    }
    void Clicks(CMapStencil& tool, const Pixels& pixels)
    {
        // The first pixel goes to both Begin and Click, as a press and its release, and still
        // yields a single point. A failed ASSERT leaves just this helper; the calling test runs
        // on.
        ASSERT_TRUE(tool.Begin(&routed, CPoint(pixels.front().first, pixels.front().second)));
        for (const auto& [x, y] : pixels)
            ASSERT_TRUE(tool.Click(&routed, CPoint(x, y)));
    }
    std::wstring Status(CMapStencil& tool)
    {
        std::wstring text;
        tool.GetStatusText(text);
        return text;
    }
    static Pixels ToPixels(const std::vector<CMapWayStencil::LonLat>& points)
    {
        Pixels out;
        // Rounded, not cut off: 0.6 - 0.5 is slightly below 0.1 in binary, and truncating the
        // product would give pixel 99 instead of 100. Rows count down from latitude 0.6.
        for (const auto& p : points)
            out.emplace_back(static_cast<int>(std::lround(p[0] * 1000)),
                             static_cast<int>(std::lround((0.6 - p[1]) * 1000)));
        return out;
    }

    lvtest::ScriptedMapServer router;
    // Holds a pointer to router, so router has to be declared first: members are built in order
    // and destroyed in reverse.
    itemtest::LinearServer routed{&router};
};

TEST_F(StencilTest, CtrlRoutesFromTheLastPointAndTheClickAppendsTheRoute)
{
    auto tool = Make<CMapRouteStencil>(33308);
    Clicks(*tool, {{100, 100}});
    // The router's first point is the last point exactly: it is not repeated.
    router.legs.push_back({{LatLon(100, 100), LatLon(150, 120), LatLon(200, 100)}});
    Ctrl(true);
    // The move with Ctrl held sends the request, from the last clicked point to the mouse, so the
    // answer has to be scripted before it.
    ASSERT_TRUE(tool->Move(&routed, CPoint(200, 100)));
    tool->WaitForRouting();
    ASSERT_EQ(tool->GetRoutingState(), CMapWayStencil::kRouteReady);
    mapviewtest::RecordingDC dc;
    bool pending = false;
    ASSERT_TRUE(tool->Draw(dc, &routed, &pending));
    EXPECT_FALSE(pending);
    EXPECT_EQ(tool->GetCursor(), CursorId::CarReady);
    ASSERT_FALSE(dc.m_polylines.empty());
    // Drawn are the last point, the three points of the route and the mouse position, so both ends
    // appear twice here. The click below stores them once.
    EXPECT_EQ(dc.m_polylines[0].points,
              (std::vector<CPoint>{{100, 100}, {100, 100}, {150, 120}, {200, 100}, {200, 100}}));
    // One move asks once. The ends of the request are stored latitude first, hence LatLon.
    ASSERT_EQ(router.requests.size(), 1u);
    EXPECT_EQ(std::make_pair(router.requests[0].from[0], router.requests[0].from[1]), LatLon(100, 100));
    EXPECT_EQ(std::make_pair(router.requests[0].to[0], router.requests[0].to[1]), LatLon(200, 100));
    ASSERT_TRUE(tool->Click(&routed, CPoint(200, 100)));
    EXPECT_EQ(ToPixels(tool->GetPoints()), (Pixels{{100, 100}, {150, 120}, {200, 100}}));
    EXPECT_EQ(tool->GetRoutingState(), CMapWayStencil::kDrawing);
    EXPECT_EQ(tool->GetCursor(), CursorId::RouteTool);

    // A route shown, then a move without Ctrl: it is dropped, and the next click adds the
    // mouse position alone.
    router.legs.push_back({{LatLon(200, 100), LatLon(250, 50), LatLon(300, 100)}});
    // Ctrl is still down, so this starts a second leg from (200, 100), where the first one ended.
    ASSERT_TRUE(tool->Move(&routed, CPoint(300, 100)));
    tool->WaitForRouting();
    ASSERT_EQ(tool->GetRoutingState(), CMapWayStencil::kRouteReady);
    Ctrl(false);
    // The mouse stays on the pixel where the route was shown: the released key alone has to drop
    // it.
    ASSERT_TRUE(tool->Move(&routed, CPoint(300, 100)));
    EXPECT_EQ(tool->GetRoutingState(), CMapWayStencil::kDrawing);
    ASSERT_TRUE(tool->Move(&routed, CPoint(310, 100)));
    ASSERT_TRUE(tool->Click(&routed, CPoint(310, 100)));
    EXPECT_EQ(ToPixels(tool->GetPoints()), (Pixels{{100, 100}, {150, 120}, {200, 100}, {310, 100}}));
    // Still the two requests made with Ctrl down: the moves without it ask the router for nothing.
    EXPECT_EQ(router.requests.size(), 2u);
}

TEST_F(StencilTest, BackspaceTakesPointsBackButNeverTheFirst)
{
    auto tool = Make<CMapTrackStencil>(33303);
    Clicks(*tool, {{100, 100}, {200, 100}});
    EXPECT_TRUE(tool->UndoPoint());
    // Refused with one point left, and the drawing stays open: the tool is not idle, but a single
    // point is too short to finish.
    EXPECT_FALSE(tool->UndoPoint());
    EXPECT_FALSE(tool->IsIdle());
    EXPECT_EQ(ToPixels(tool->GetPoints()), (Pixels{{100, 100}}));
    EXPECT_FALSE(tool->CanFinish());
}

TEST_F(StencilTest, StatusCountsBaseDrawnRoutedAndRubberBand)
{
    // Leg lengths from geod +ellps=WGS84 -I +units=m (lat1 lon1 lat2 lon2):
    //   0.5 0.05 0.5 0.1    5565.764   the continued route (base)
    //   0.5 0.1 0.4 0.1    11057.434   drawn
    //   0.4 0.1 0.45 0.2   12429.007   routed
    //   0.45 0.2 0.4 0.29  11442.755   routed
    //   0.4 0.29 0.4 0.3    1113.168   rubber band from the route's end to the mouse
    Project().m_routes.Add(MakeRoute(L"R", {{50, 100}, {100, 100}}));
    auto tool = Make<CMapRouteStencil>(33308);
    ASSERT_TRUE(tool->ContinueItem([&] {
        MetaItem item;
        item.SetRoute(Project().m_routes.GetAt(0));
        return item;
    }()));
    // The click at (300, 300) gives way to the continued route's last point, (100, 100); the
    // second click is taken as it is.
    Clicks(*tool, {{300, 300}, {100, 200}});
    EXPECT_EQ(ToPixels(tool->GetPoints()), (Pixels{{100, 100}, {100, 200}})) << "anchored at the route's end";
    // 5565.764 + 11057.434 = 16623.198 m. The number in brackets agrees with the legs summed, one
    // of the base and one drawn.
    EXPECT_EQ(Status(*tool), L"16.623 km (2)");
    // The route ends ten pixels short of the mouse at (300, 200), which leaves the rubber band a
    // length of its own.
    router.legs.push_back({{LatLon(100, 200), LatLon(200, 150), LatLon(290, 200)}});
    Ctrl(true);
    ASSERT_TRUE(tool->Move(&routed, CPoint(300, 200)));
    tool->WaitForRouting();
    // The three further legs add 12429.007 + 11442.755 + 1113.168 m, which makes 41608.128 m over
    // five legs.
    EXPECT_EQ(Status(*tool), L"41.608 km (5)");
}

TEST_F(StencilTest, RoutingFailuresAreBoxedOnceAtTheNextAction)
{
    struct Row {
        RouteStatus status;
        const wchar_t* box; // the start of the one box, or none
    };
    const Row rows[] = {
        {RouteStatus::NoRoutingData,
         L"Routing failed.\nYour current map doesn't contain routing information."},
        {RouteStatus::OutOfMemory, L"Routing failed.\nThere is not enough memory"},
        {RouteStatus::NoPath, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.status));
        auto tool = Make<CMapRouteStencil>(33308);
        Clicks(*tool, {{100, 100}});
        // An empty leg that fails with the row's status. Each row scripts its own, for its one
        // routed move.
        router.legs.push_back({{}, true, row.status, 1});
        ScriptedMessageBoxes boxes;
        Ctrl(true);
        ASSERT_TRUE(tool->Move(&routed, CPoint(200, 100)));
        tool->WaitForRouting();
        EXPECT_EQ(tool->GetRoutingState(), CMapWayStencil::kRoutingFailed);
        EXPECT_TRUE(boxes.Boxes().empty()) << "nothing shown before the user acts";
        // Asking for the status text is the next action here. The second call shows that the first
        // one used the failure up.
        Status(*tool);
        Status(*tool);
        const std::vector<ScriptedMessageBoxes::Box> shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), row.box ? 1u : 0u);
        if (row.box) {
            // Just the beginning is compared, so the table can leave out the rest of a longer
            // message.
            EXPECT_EQ(shown[0].text.substr(0, std::wcslen(row.box)), row.box);
        }
        // The drawing goes on with straight lines.
        Ctrl(false);
        ASSERT_TRUE(tool->Click(&routed, CPoint(200, 100)));
        EXPECT_EQ(ToPixels(tool->GetPoints()), (Pixels{{100, 100}, {200, 100}}));
    }
}

TEST_F(StencilTest, RoutesAndTracksCommitNewAndContinued)
{
    const DeviceTraits* traits = doc->GetDeviceTraits();
    ASSERT_TRUE(traits);
    std::wstring name0, name1, name2, name3;
    traits->MakeWaypointName(name0, 0);
    traits->MakeWaypointName(name1, 1);
    traits->MakeWaypointName(name2, 2);
    traits->MakeWaypointName(name3, 3);

    auto route = Make<CMapRouteStencil>(33308);
    Clicks(*route, {{100, 100}, {200, 100}, {200, 200}});
    ASSERT_TRUE(route->Finish());
    EXPECT_TRUE(route->IsIdle());
    ASSERT_EQ(Project().m_routes.GetCount(), 1u);
    // Kept over the next commit: the continuation has to extend this very route in place, or the
    // reference would dangle.
    const Route& made = *Project().m_routes.GetAt(0);
    EXPECT_FALSE(made.m_name.empty());
    ASSERT_EQ(made.m_points.GetCount(), 3u);
    EXPECT_EQ(made.m_points.GetAt(2)->Name(), name2);

    // Continued: the first click anchors; only the later points are appended, numbered on.
    MetaItem item;
    item.SetRoute(Project().m_routes.GetAt(0));
    ASSERT_TRUE(route->ContinueItem(item));
    Clicks(*route, {{500, 500}, {300, 200}});
    ASSERT_TRUE(route->Finish());
    ASSERT_EQ(made.m_points.GetCount(), 4u);
    // Three points were there and the click at (500, 500) added none, so the new point is number
    // 3, counted from 0.
    EXPECT_EQ(made.m_points.GetAt(3)->Name(), name3);
    EXPECT_EQ(route->GetContinuedRoute(), nullptr);
    // Continued with no new point: no step at all.
    ASSERT_TRUE(route->ContinueItem(item));
    Clicks(*route, {{500, 500}});
    // The list of calls further down has no entry for this attempt either.
    EXPECT_FALSE(route->Finish());

    auto track = Make<CMapTrackStencil>(33303);
    Clicks(*track, {{100, 100}, {200, 100}});
    ASSERT_TRUE(track->Finish());
    ASSERT_EQ(Project().m_tracks.GetCount(), 1u);
    Track& drawn = *Project().m_tracks.GetAt(0);
    drawn.m_segments.Add(std::make_unique<TrkSeg>()); // an empty last segment
    MetaItem trackItem;
    trackItem.SetTrack(&drawn);
    ASSERT_TRUE(track->ContinueItem(trackItem));
    // Anchored at the last point of the last segment holding points.
    Clicks(*track, {{0, 0}, {300, 100}});
    EXPECT_EQ(ToPixels(track->GetPoints()), (Pixels{{200, 100}, {300, 100}}));
    ASSERT_TRUE(track->Finish());
    // A new item goes into its list, a continuation into the item itself, and -1 appends. 0.1 is
    // segment 1 of track 0: the point goes to the empty last segment although the anchor lies in
    // segment 0.
    EXPECT_EQ(ctrl->calls, (std::vector<std::string>{
                               "InsertItems routes routes(1) -1", "InsertItems route 0 route(1) -1",
                               "InsertItems tracks tracks(1) -1", "InsertItems segment 0.1 segment(1) -1"}));
    // The anchor is not copied over, so the segment that was empty holds (300, 100) alone.
    EXPECT_EQ(drawn.m_segments.GetAt(1)->m_points.GetCount(), 1u);

    // Without device traits the drawing is dropped.
    CMapRouteStencil orphan(nullptr, CursorId::RouteTool, 33308);
    ASSERT_TRUE(orphan.Begin(&server, CPoint(1, 1)));
    ASSERT_TRUE(orphan.Click(&server, CPoint(1, 1)));
    EXPECT_FALSE(orphan.Finish());
    EXPECT_TRUE(orphan.IsIdle());
}

TEST_F(StencilTest, DrawnRouteReadsBackInGpsbabel)
{
    LV_REQUIRE_TOOL("gpsbabel");
    auto route = Make<CMapRouteStencil>(33308);
    Clicks(*route, {{100, 100}, {200, 100}, {200, 200}});
    ASSERT_TRUE(route->Finish());
    MetaItem item;
    item.SetRoute(Project().m_routes.GetAt(0));
    ASSERT_TRUE(route->ContinueItem(item));
    Clicks(*route, {{0, 0}, {300, 200}});
    ASSERT_TRUE(route->Finish());
    const std::string path = (dir / "out.gpx").string();
    FilterGPX gpx;
    ASSERT_TRUE(gpx.Export(Utf8ToWide(path), Project()));
    std::string out;
    // -r picks the routes, and -F - writes the CSV to standard output, from where it lands in out.
    ASSERT_EQ(lvtest::RunCommand("gpsbabel -r -i gpx -f '" + path + "' -o unicsv -F -", &out), 0);
    // The device's names numbered 0, 1, 2 and on from the route's count.
    std::string expected = "No,Latitude,Longitude,Name\n";
    // The continuation's click at (0, 0) is missing here, as it gave way to the route's end.
    const Pixels pixels = {{100, 100}, {200, 100}, {200, 200}, {300, 200}};
    for (int i = 0; i < 4; ++i) {
        std::wstring name;
        doc->GetDeviceTraits()->MakeWaypointName(name, i);
        const auto [lon, lat] =
            Geo(pixels[static_cast<size_t>(i)].first, pixels[static_cast<size_t>(i)].second);
        // The C locale's numbers, as gpsbabel writes them whatever the test's locale.
        expected += WideToUtf8(StrFormat(L"%i,%.6f,%.6f,\"%s\"\n", i + 1, lat, lon, name.c_str()));
    }
    // Lets the comparison hold for CRLF line ends as well as for LF.
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    EXPECT_EQ(out, expected);
    const std::wstring routeName = Project().m_routes.GetAt(0)->m_name;
    EXPECT_FALSE(routeName.empty());
}

TEST_F(StencilTest, WaypointToolPlacesAtTheRelease)
{
    CMapWptStencil tool(ctrl.get(), CursorId::WaypointTool, 33309);
    EdgeServer edge;
    // The release wins over the press.
    ASSERT_TRUE(tool.Begin(&edge, CPoint(10, 10)));
    // Click returns false although it takes the position; it is Finish that places the waypoint.
    EXPECT_FALSE(tool.Click(&edge, CPoint(100, 50)));
    ASSERT_TRUE(tool.Finish());
    ASSERT_EQ(Project().m_waypoints.m_points.GetCount(), 1u);
    const Waypoint* placed = Project().m_waypoints.m_points.GetAt(0);
    EXPECT_EQ(std::make_pair(placed->m_lon, placed->m_lat), Geo(100, 50));
    EXPECT_FALSE(placed->Name().empty());
    EXPECT_TRUE(tool.IsIdle());
    // A release that does not convert places nothing.
    ASSERT_TRUE(tool.Begin(&edge, CPoint(10, 10)));
    tool.Click(&edge, CPoint(-5, 10));
    // The press at (10, 10) did convert, so falling back to it would add a second waypoint. The
    // count has to stay at 1.
    EXPECT_FALSE(tool.Finish());
    EXPECT_EQ(Project().m_waypoints.m_points.GetCount(), 1u);
    // A hidden list is shown first, as an undo step of its own.
    Project().m_waypoints.m_visible = false;
    std::list<Cmd*> before;
    // Counted after the list was hidden, which is a plain assignment and no undo step.
    const int steps = doc->GetCmdProcessor().GetUndoList(before);
    ASSERT_TRUE(tool.Begin(&edge, CPoint(200, 200)));
    tool.Click(&edge, CPoint(200, 200));
    ASSERT_TRUE(tool.Finish());
    std::list<Cmd*> after;
    // One step shows the list, the other inserts the waypoint.
    EXPECT_EQ(doc->GetCmdProcessor().GetUndoList(after), steps + 2);
    EXPECT_TRUE(Project().m_waypoints.m_visible);
    EXPECT_EQ(Project().m_waypoints.m_points.GetCount(), 2u);
}

} // namespace
