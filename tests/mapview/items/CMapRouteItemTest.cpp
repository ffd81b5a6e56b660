/*
 * Exercises the mouse edits and the drawing of a route on the map. Each test adds routes to a
 * project, wraps them in map items and calls these with client positions, mostly asking a Can
 * method before the edit itself. The results are checked twice: in the log of calls that reach the
 * controller, and in the points and names the project holds afterwards. Positions are written in
 * pixels, and Geo turns them into the coordinates stored in the points.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "mapview/items/CMapRouteItem.h"
#include "mapview/items/ItemDrawingTestUtil.h"
#include "mapview/items/LabelList.h"
#include "mapview/items/MapItemTestUtil.h"
#include "mapview/MapViewTestUtil.h"
#include "mapview/items/RoutingContext.h"
#include "model/items/DeviceTraits.h"
#include "model/items/Route.h"

using itemtest::Geo;
using itemtest::MakeRoute;

namespace {

class RouteItemTest : public itemtest::ItemTest {
protected:
    // The project takes the route and the item only points to it. The item is selected at once
    // because edits refuse an unselected one. The returned reference stays valid as more items are
    // added, since the vector holds pointers.
    CMapRouteItem& Add(std::unique_ptr<Route> route)
    {
        Route* added = Project().m_routes.Add(std::move(route));
        items.push_back(std::make_unique<CMapRouteItem>(ctrl.get(), added));
        items.back()->SetSelected(true);
        return *items.back();
    }
    // Reads the project's route by index, not through an item, so it also works after an edit has
    // replaced or added routes.
    std::vector<std::pair<double, double>> Points(unsigned route)
    {
        std::vector<std::pair<double, double>> out;
        const Route* r = Project().m_routes.GetAt(route);
        for (unsigned i = 0; i < r->m_points.GetCount(); ++i)
            out.emplace_back(r->m_points.GetAt(i)->m_lon, r->m_points.GetAt(i)->m_lat);
        return out;
    }
    std::vector<std::wstring> Names(unsigned route)
    {
        std::vector<std::wstring> out;
        const Route* r = Project().m_routes.GetAt(route);
        for (unsigned i = 0; i < r->m_points.GetCount(); ++i)
            out.push_back(r->m_points.GetAt(i)->Name());
        return out;
    }
    // Plays a whole drag in the order press, move, release. It gives up with false if the item
    // refuses the press or does not set the flag that CanDrag fills in.
    bool Drag(CMapItem& item, CPoint from, CPoint to)
    {
        bool alone = false;
        std::unique_ptr<RoutingContext> context;
        if (!item.CanDrag(&server, from, &alone) || !alone || !item.BeginDrag(&server, from, context))
            return false;
        item.DragMove(&server, to, false);
        return item.EndDrag(&server, to);
    }

    // A member of the derived fixture, so the items are destroyed before the base fixture's
    // controller and project.
    std::vector<std::unique_ptr<CMapRouteItem>> items;
};

TEST_F(RouteItemTest, DragMovesTheHighestPointUnderThePress)
{
    // Three points within the tolerance of the press: the last one moves; a one-point
    // route moves its point too.
    CMapRouteItem& crowded = Add(MakeRoute(L"A", {{100, 100}, {102, 100}, {103, 101}, {300, 300}}));
    ASSERT_TRUE(Drag(crowded, CPoint(101, 100), CPoint(150, 120)));
    CMapRouteItem& single = Add(MakeRoute(L"B", {{400, 400}}));
    ASSERT_TRUE(Drag(single, CPoint(400, 400), CPoint(410, 390)));
    EXPECT_EQ(ctrl->calls,
              (std::vector<std::string>{"SetItems route 0 route(4) {2}", "SetItems route 1 route(1) {0}"}));
    // The point lands exactly on the release position; its offset from the press is not carried
    // over.
    EXPECT_EQ(Points(0)[2], Geo(150, 120));
    EXPECT_EQ(Points(0)[1], Geo(102, 100));
    EXPECT_EQ(Points(1)[0], Geo(410, 390));
    EXPECT_EQ(single.GetEditState(), 0);
}

TEST_F(RouteItemTest, EditsOfAnEmptyOrOnePointRoute)
{
    CMapRouteItem& empty = Add(std::make_unique<Route>());
    CMapRouteItem& single = Add(MakeRoute(L"B", {{400, 400}}));
    // A unit rectangle, one with its corners swapped and an empty one.
    for (const CRect& rect : {CRect(0, 0, 1, 1), CRect(500, 500, 400, 400), CRect()})
        EXPECT_TRUE(empty.HitTestRect(&server, rect)) << "an empty route lies in any rectangle";
    // Inserting and splitting both need a segment, which a single point does not have; linking
    // needs only an end point.
    EXPECT_FALSE(single.CanInsert(&server, CPoint(400, 400)));
    EXPECT_FALSE(single.CanSplit(&server, CPoint(400, 400)));
    Waypoint* end = nullptr;
    EXPECT_TRUE(single.CanLink(&server, CPoint(401, 400), &end));
    EXPECT_FALSE(single.CanBranchTo(&server, CPoint(400, 400), &empty)) << "no segment to branch onto";
    // These two presses pin down the hit tolerance: three pixels off in both directions still
    // hits, four misses.
    EXPECT_TRUE(single.HitTest(&server, CPoint(403, 403)));
    EXPECT_FALSE(single.HitTest(&server, CPoint(404, 404)));
}

TEST_F(RouteItemTest, InsertNamesThePointWithTheNextFreeNumber)
{
    const DeviceTraits* traits = doc->GetDeviceTraits();
    ASSERT_NE(traits, nullptr);
    // The expected names come from the device traits, so the test does not depend on how the
    // device writes them.
    std::wstring three, four;
    traits->MakeWaypointName(three, 3);
    traits->MakeWaypointName(four, 4);
    std::unique_ptr<Route> route = MakeRoute(L"R", {{100, 100}, {200, 100}, {300, 100}});
    // Number 3 is taken by the first point, so the inserted point must skip it and get 4.
    route->m_points.GetAt(0)->SetName(three);
    CMapRouteItem& item = Add(std::move(route));
    std::unique_ptr<RoutingContext> context = std::make_unique<RoutingContext>();
    ASSERT_TRUE(item.CanInsert(&server, CPoint(250, 102)));
    ASSERT_TRUE(item.BeginInsert(&server, CPoint(250, 102), context));
    EXPECT_FALSE(context) << "routes never re-route: the context is dropped";
    // The rubber band: the end point of the hit stands for the mouse and itself.
    item.InsertMove(&server, CPoint(260, 140), false);
    CPoint band[2];
    // Two points come back for this one waypoint: first the mouse position, then its own. That
    // draws the segment bent through the mouse while the route itself is still unchanged.
    EXPECT_EQ(item.PointToClient(&server, Project().m_routes.GetAt(0)->m_points.GetAt(2), band, 2), 2);
    EXPECT_EQ(band[0], CPoint(260, 140));
    // With room for one point only, the result is 0 and not half of the pair.
    EXPECT_EQ(item.PointToClient(&server, Project().m_routes.GetAt(0)->m_points.GetAt(2), band, 1), 0);
    ASSERT_TRUE(item.EndInsert(&server, CPoint(260, 140)));
    // The press at x 250 hit the segment from point 1 to point 2, so the new point goes in at
    // index 2.
    EXPECT_EQ(ctrl->calls, (std::vector<std::string>{"InsertItems route 0 route(1) 2"}));
    EXPECT_EQ(Names(0), (std::vector<std::wstring>{three, L"P1", four, L"P2"}));
    EXPECT_EQ(Points(0)[2], Geo(260, 140));
}

TEST_F(RouteItemTest, SplitGivesTwoRoutesMeetingAtTheFoot)
{
    // A planned route with elevations; only the first point has a time.
    std::unique_ptr<Route> route = MakeRoute(L"R", {{100, 100}, {200, 100}, {300, 100}});
    for (unsigned i = 0; i < 3; ++i)
        route->m_points.GetAt(i)->m_ele = 300 + 40.0 * i;
    route->m_points.GetAt(0)->m_time = 1700000000;
    CMapRouteItem& item = Add(std::move(route));
    // The press is three pixels below the line; the cut is made at the foot of the perpendicular,
    // (150, 100), and not at the press.
    ASSERT_TRUE(item.Split(&server, CPoint(150, 103)));
    EXPECT_EQ(ctrl->calls, (std::vector<std::string>{"SplitItem routes 0 routes(2)", "SelectItem route 0"}));
    ASSERT_EQ(Project().m_routes.GetCount(), 2u);
    EXPECT_EQ(Project().m_routes.GetAt(0)->m_name, L"R_1");
    EXPECT_EQ(Project().m_routes.GetAt(1)->m_name, L"R_2");
    // Both halves contain the cut point, so no gap opens between them.
    EXPECT_EQ(Points(0), (std::vector<std::pair<double, double>>{Geo(100, 100), Geo(150, 100)}));
    EXPECT_EQ(Points(1),
              (std::vector<std::pair<double, double>>{Geo(150, 100), Geo(200, 100), Geo(300, 100)}));
    std::wstring first, zero;
    doc->GetDeviceTraits()->MakeWaypointName(first, 1);
    doc->GetDeviceTraits()->MakeWaypointName(zero, 0);
    // The cut point is named by its index in each half: 1 at the end of the first and 0 at the
    // start of the second.
    EXPECT_EQ(Names(0)[1], first);
    EXPECT_EQ(Names(1)[0], zero);
    for (const Waypoint* cut :
         {Project().m_routes.GetAt(0)->m_points.GetAt(1), Project().m_routes.GetAt(1)->m_points.GetAt(0)}) {
        // The cut is halfway between elevations 300 and 340, which gives 320.
        EXPECT_NEAR(cut->m_ele, 320, 0.5);
        EXPECT_FALSE(cut->HasTime()) << "one neighbour has no time";
    }
}

TEST_F(RouteItemTest, LinkJoinsInTheDirectionOfTheEnds)
{
    struct Row {
        CPoint grab;    // on G
        CPoint release; // on T
        std::wstring name;
        std::vector<int> xs;
    };
    // T runs 100 -> 200, G 300 -> 400.
    const Row rows[] = {
        {{300, 100}, {200, 100}, L"T", {100, 200, 300, 400}}, // G's start onto T's end
        {{400, 100}, {100, 100}, L"G", {300, 400, 100, 200}}, // G's end onto T's start
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.grab.x);
        // Emptied for each row so that T and G get the indexes 0 and 1 again, which the expected
        // calls rely on.
        Project().m_routes.DeleteAll();
        items.clear();
        ctrl->calls.clear();
        CMapRouteItem& t = Add(MakeRoute(L"T", {{100, 100}, {200, 100}}));
        CMapRouteItem& g = Add(MakeRoute(L"G", {{300, 100}, {400, 100}}));
        Waypoint* end = nullptr;
        // CanLink returns the grabbed end point, and the target route needs it to tell a start
        // from an end.
        ASSERT_TRUE(g.CanLink(&server, row.grab, &end));
        ASSERT_TRUE(t.CanLinkTo(&server, row.release, &g, end));
        // Tries the other end of T, which would join start to start or end to end.
        EXPECT_FALSE(
            t.CanLinkTo(&server, row.grab == CPoint(300, 100) ? CPoint(100, 100) : CPoint(200, 100), &g, end))
            << "a start joins only an end";
        ASSERT_TRUE(t.Link(&server, row.release, &g, end));
        EXPECT_EQ(ctrl->calls,
                  (std::vector<std::string>{"LinkItems routes {0,1} routes(1)", "SelectItem route 0"}));
        ASSERT_EQ(Project().m_routes.GetCount(), 1u);
        EXPECT_EQ(Project().m_routes.GetAt(0)->m_name, row.name);
        std::vector<int> xs;
        for (const auto& [lon, lat] : Points(0))
            xs.push_back(static_cast<int>(std::lround(lon / 0.001)));
        EXPECT_EQ(xs, row.xs);
    }
}

TEST_F(RouteItemTest, BranchPutsTheJoinedRouteAtTheGrabbedIndex)
{
    // T runs level from x 100 to 300 and G comes up to it at x 200, so G's end at (200, 200) is
    // joined to the middle of T's only segment.
    CMapRouteItem& t = Add(MakeRoute(L"T", {{100, 100}, {300, 100}}));
    CMapRouteItem& g = Add(MakeRoute(L"G", {{200, 300}, {200, 200}}));
    Waypoint* end = nullptr;
    ASSERT_TRUE(g.CanBranch(&server, CPoint(200, 200), &end));
    // One pixel off the line; the cut lies on the line, at (200, 100).
    ASSERT_TRUE(t.CanBranchTo(&server, CPoint(200, 101), &g));
    ASSERT_TRUE(t.Branch(&server, CPoint(200, 101), &g, end));
    EXPECT_EQ(ctrl->calls,
              (std::vector<std::string>{"BranchItems routes {0,1} routes(2) {0,1}", "SelectItem route 1"}));
    ASSERT_EQ(Project().m_routes.GetCount(), 2u);
    // G's end joined the cut: G's points, then T's rest from the cut.
    EXPECT_EQ(Project().m_routes.GetAt(0)->m_name, L"T");
    // T keeps index 0 and ends at the cut. The same position also appears in G, which goes on from
    // there to T's old end.
    EXPECT_EQ(Points(0), (std::vector<std::pair<double, double>>{Geo(100, 100), Geo(200, 100)}));
    EXPECT_EQ(Project().m_routes.GetAt(1)->m_name, L"G");
    EXPECT_EQ(Points(1), (std::vector<std::pair<double, double>>{Geo(200, 300), Geo(200, 200), Geo(200, 100),
                                                                 Geo(300, 100)}));
}

TEST_F(RouteItemTest, EraseAndSyncTakeTheHighestIndex)
{
    CMapRouteItem& item = Add(MakeRoute(L"R", {{100, 100}, {103, 100}, {300, 100}, {400, 100}}));
    // On the segment between points 2 and 3, away from both; the focus goes to point 2, where the
    // segment starts.
    EXPECT_TRUE(item.CanSync(&server, CPoint(350, 101)));
    EXPECT_TRUE(item.Sync(&server, CPoint(350, 101)));
    // Points 0 and 1 are both within reach of x 101, and the higher index is taken here as in the
    // erase that follows.
    EXPECT_TRUE(item.Sync(&server, CPoint(101, 100)));
    EXPECT_TRUE(item.EraseAt(&server, CPoint(101, 100)));
    EXPECT_FALSE(item.EraseAt(&server, CPoint(900, 100))) << "outside the view";
    // Point 1 is already gone, so the points at x 300 and 400 now have the indexes 1 and 2, as the
    // last call in the log shows.
    EXPECT_TRUE(item.EraseInRect(&server, CRect(250, 50, 900, 150)));
    EXPECT_EQ(ctrl->calls,
              (std::vector<std::string>{"FocusPoint route 0 2", "FocusPoint route 0 1",
                                        "DeleteItems route 0 {1}", "DeleteItems route 0 {1,2}"}));
    item.SetSelected(false);
    EXPECT_FALSE(item.EraseAt(&server, CPoint(100, 100))) << "an unselected item is selected first";
}

TEST_F(RouteItemTest, OneLabelAtTheFirstPointInView)
{
    ctrl->labels = true;
    // At 0.001 degrees per pixel, x -300 is longitude -0.3 and lies beyond this limit, while x -50
    // is -0.05 and does not.
    server.horizon = -0.2;
    // The first point lies left of the view, the second beyond the horizon: the line
    // breaks there instead of running to the corner.
    CMapRouteItem& item =
        Add(MakeRoute(L"Main", {{-50, 100}, {-300, 120}, {100, 100}, {200, 100}, {300, 300}}));
    Add(MakeRoute(L"", {{100, 400}, {200, 400}}));
    // This context records the texts, and the one further down the lines.
    itemtest::ShapeRecordingDC dc;
    LabelList labels;
    EXPECT_TRUE(item.Draw(dc, &server, nullptr, nullptr, labels));
    EXPECT_TRUE(items[1]->Draw(dc, &server, nullptr, nullptr, labels));
    ASSERT_EQ(dc.m_texts.size(), 1u) << "the unnamed route has no label";
    EXPECT_EQ(dc.m_texts[0].text, L"Main");
    const CRect& label = item.GetLabelRect();
    EXPECT_FALSE(label.IsRectEmpty());
    // The label is centred within 60 pixels of x 100, which fits the third point but neither of
    // the first two, nor the fifth at 300.
    EXPECT_LT(std::abs((label.left + label.right) / 2 - 100), 60) << "anchored on (100, 100)";
    // A press on the label counts as a press on the route.
    EXPECT_TRUE(
        item.HitTest(&server, CPoint((label.left + label.right) / 2, (label.top + label.bottom) / 2)));
    mapviewtest::RecordingDC lines;
    item.Draw(lines, &server, nullptr, nullptr, labels);
    std::vector<std::vector<CPoint>> drawn;
    for (const auto& line : lines.m_polylines)
        drawn.push_back(line.points);
    // The first point is alone before the break, so it is drawn as a line from itself to itself;
    // the other three visible points form a line of their own.
    EXPECT_EQ(drawn,
              (std::vector<std::vector<CPoint>>{{CPoint(-50, 100), CPoint(-50, 100)},
                                                {CPoint(100, 100), CPoint(200, 100), CPoint(300, 300)}}))
        << "the point beyond the horizon ends the line; nothing strokes to the corner";
}

} // namespace
