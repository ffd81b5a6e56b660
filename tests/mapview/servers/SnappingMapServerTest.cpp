/*
 * Checks that a snapping server sends client-to-geo questions through its callback and leaves
 * everything else to the server it wraps. The callback records its arguments and replaces the
 * inner answer with a fixed target, so a snapped result is easy to tell from a plain conversion.
 * Calls go in through the wrapper and their effect is read from the inner server.
 */
#include <gtest/gtest.h>

#include "mapview/servers/ProjMapServer.h"
#include "mapview/servers/SnappingMapServer.h"

namespace {

// Snaps every position to a target at (7, 8) and remembers what it was asked.
struct Snapper {
    IMapServer* inner = nullptr;
    double x = 0, y = 0;
    int flags = -1;

    static bool Snap(double x, double y, double* lon, double* lat, int flags, void* data)
    {
        auto& self = *static_cast<Snapper*>(data);
        self.x = x;
        self.y = y;
        self.flags = flags;
        // The inner server decides first whether the point has a position; if it has none, false
        // goes back before the target is written.
        if (!self.inner->ClientToGeo(x, y, lon, lat, flags))
            return false;
        *lon = 7;
        *lat = 8;
        return true;
    }
};

} // namespace

TEST(SnappingMapServer, SnapsClientToGeoOnly)
{
    ProjMapServer inner;
    const CRect client(0, 0, 800, 600);
    inner.SetClientRect(&client);
    Snapper snapper{&inner};
    SnappingMapServer server;
    server.SetInner(&inner);
    server.SetCallback(&Snapper::Snap, &snapper);

    const CPoint point(410, 290);
    double lon = 0, lat = 0;
    ASSERT_TRUE(server.ClientToGeoPt(&point, &lon, &lat, 1));
    EXPECT_EQ(lon, 7);
    EXPECT_EQ(lat, 8);
    EXPECT_EQ(snapper.x, 410);
    EXPECT_EQ(snapper.y, 290);
    EXPECT_EQ(snapper.flags, 1);
    // A point without a position is not snapped.
    EXPECT_FALSE(server.ClientToGeo(-5000, 300, &lon, &lat, 0));

    for (const auto& [plon, plat] : {std::pair{10.5, 20.25}, {-170.0, -80.0}, {0.0, 0.0}}) {
        CPoint ours, theirs;
        ASSERT_TRUE(server.GeoToClientPt(plon, plat, &ours, 0));
        ASSERT_TRUE(inner.GeoToClientPt(plon, plat, &theirs, 0));
        EXPECT_EQ(ours, theirs);
    }
    // The rest is the inner server's, moves included.
    EXPECT_EQ(server.GetKind(), inner.GetKind());
    // Set through the wrapper and read from the inner server, so a wrapper that kept the scale to
    // itself would fail here.
    EXPECT_TRUE(server.SetScale(100000, 2));
    EXPECT_EQ(inner.GetScale(), 100000);
    EXPECT_TRUE(server.SetCenter(5, 6));
    double clon = 0, clat = 0;
    inner.GetCenter(&clon, &clat);
    EXPECT_EQ(clon, 5);
    EXPECT_EQ(server.GetClientRect(), inner.GetClientRect());
    EXPECT_TRUE(server.Draw(nullptr, nullptr));
    EXPECT_EQ(server.ComputeRoute(nullptr, nullptr, nullptr, nullptr, nullptr).status,
              RouteStatus::NoRoutingData);
}
