/*
 * Checks the server that lays the view of another map server onto a rectangle of a printer page.
 * Positions are converted through the inner server and scaled to the page, while calls that would
 * move, zoom or draw the map are refused. The inner server needs its client rectangle first, since
 * the scaling is derived from it.
 */
#include <list>

#include <gtest/gtest.h>

#include "mapview/servers/PrintMapServer.h"
#include "mapview/servers/ProjMapServer.h"

TEST(PrintMapServer, MapsTheViewOntoThePrinterRectangle)
{
    ProjMapServer inner;
    const CRect client(0, 0, 800, 600);
    inner.SetClientRect(&client);
    ASSERT_TRUE(inner.SetScale(1000000, 3));
    // The page rectangle is 4000 x 3000 for a view of 800 x 600, a factor of 5 both ways. The
    // view's centre (400, 300) thus lands on (1000 + 5 * 400, 2000 + 5 * 300) = (3000, 3500).
    PrintMapServer server(1000, 2000, 5000, 5000, &inner);

    double lon = 0, lat = 0;
    ASSERT_TRUE(inner.ClientToGeo(400, 300, &lon, &lat, 0));
    double x = 0, y = 0;
    ASSERT_TRUE(server.GeoToClient(lon, lat, &x, &y, 0));
    EXPECT_NEAR(x, 3000, 1e-6);
    EXPECT_NEAR(y, 3500, 1e-6);

    // And back: (3000, 3500) is inner pixel (400, 300); (1000, 2000) is (0, 0).
    struct Case {
        double px, py, ix, iy;
    };
    for (const Case& c : {Case{3000, 3500, 400, 300}, Case{1000, 2000, 0, 0}, Case{5000, 5000, 800, 600}}) {
        SCOPED_TRACE(c.px);
        double plon = 0, plat = 0, ilon = 0, ilat = 0;
        ASSERT_TRUE(server.ClientToGeo(c.px, c.py, &plon, &plat, 0));
        ASSERT_TRUE(inner.ClientToGeo(c.ix, c.iy, &ilon, &ilat, 0));
        EXPECT_NEAR(plon, ilon, 1e-9);
        EXPECT_NEAR(plat, ilat, 1e-9);
        CPoint point;
        ASSERT_TRUE(server.GeoToClientPt(ilon, ilat, &point, 0));
        // CPoint holds whole numbers, so the result may be off by up to one unit.
        EXPECT_NEAR(point.x, c.px, 1);
        EXPECT_NEAR(point.y, c.py, 1);
    }
    EXPECT_EQ(*server.GetClientRect(), CRect(1000, 2000, 5000, 5000));
    // The page rectangle is fixed at construction; setting another one has no effect.
    server.SetClientRect(&client);
    EXPECT_EQ(*server.GetClientRect(), CRect(1000, 2000, 5000, 5000));
}

TEST(PrintMapServer, NeitherMovesNorDraws)
{
    ProjMapServer inner;
    const CRect client(0, 0, 800, 600);
    inner.SetClientRect(&client);
    PrintMapServer server(0, 0, 4000, 3000, &inner);
    const MapViewState state{10, 10, 2, 100000, 0};
    EXPECT_FALSE(server.SetCenter(10, 10));
    EXPECT_FALSE(server.MoveTo(10, 10));
    EXPECT_FALSE(server.ZoomToRect(&client));
    EXPECT_FALSE(server.SetZoom(2));
    EXPECT_FALSE(server.SetScale(100000, 2));
    EXPECT_FALSE(server.SetViewState(state));
    EXPECT_FALSE(server.Draw(nullptr, nullptr));
    EXPECT_FALSE(server.ScrollBy(10, 10));
    EXPECT_FALSE(server.SelectMapSheet(nullptr));
    EXPECT_EQ(server.GetPalette(nullptr, 0), 0u);
    EXPECT_EQ(server.ComputeRoute(nullptr, nullptr, nullptr, nullptr, nullptr).status,
              RouteStatus::NoRoutingData);
    MapViewState now;
    ASSERT_TRUE(server.GetViewState(now));
    // These are the values the inner server starts with, so none of the refused calls above got
    // through to it.
    EXPECT_TRUE(now.IsEqual({0, 0, 3, 50000000, 0}));
    EXPECT_EQ(server.GetScale(), 50000000);
    EXPECT_EQ(server.GetKind(), inner.GetKind());
    std::list<Sheetline*> sheets;
    EXPECT_EQ(server.GetMapList(sheets), 0);
}
