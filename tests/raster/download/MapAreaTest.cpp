#include <cmath>

#include <gtest/gtest.h>

#include "raster/download/MapArea.h"

namespace {

TEST(MapArea, ScaleToZoomIsNearestByRatio)
{
    struct Case {
        double scale;
        int zoom;
    };
    for (const Case c : {Case{5e9, 0}, Case{400000000, 0}, Case{300000000, 0}, Case{50000, 13},
                         Case{37000, 13}, Case{30000, 14}, Case{1600, 18}, Case{100, 18}, Case{6400000, 6}}) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(ScaleToZoom(c.scale), c.zoom);
    }
    // Above level 18 the scale halves per level; below 0 it is the first entry.
    EXPECT_EQ(ZoomToScale(20), 400);
    EXPECT_EQ(ZoomToScale(-3), 400000000);
    EXPECT_EQ(ZoomToScale(6), 6400000);
    MapArea area;
    area.Set(95, 190, 10, 20, 3);
    EXPECT_EQ(area.lat, 90);
    EXPECT_EQ(area.lon, -170);
    area.Set(std::nan(""), -540, 1, 1, 0);
    EXPECT_EQ(area.lat, 0);
    EXPECT_EQ(area.lon, -180);
}

TEST(MapArea, CentreIsBroughtIntoRange)
{
    const double nan = std::nan("");
    struct Case {
        double lat, lon;
        double wantLat, wantLon;
    };
    // A longitude at or beyond the date line turns by whole turns into [-180, 180).
    for (const Case c : {Case{91, 181, 90, -179}, Case{-91, -181, -90, 179}, Case{90, 180, 90, -180},
                         Case{-90, -180, -90, -180}, Case{89.5, 179.5, 89.5, 179.5}, Case{0, 540, 0, -180},
                         Case{0, -540, 0, -180}, Case{0, 361, 0, 1}, Case{nan, nan, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
        MapArea area;
        area.Set(c.lat, c.lon, 500, 300, 10);
        EXPECT_EQ(area.lat, c.wantLat);
        EXPECT_EQ(area.lon, c.wantLon);
        EXPECT_EQ(area.width, 500);
        EXPECT_EQ(area.height, 300);
        EXPECT_EQ(area.zoom, 10);
    }
    // 6400 is no halving of its neighbours, yet each direction finds it.
    EXPECT_EQ(ScaleToZoom(6400), 16);
    EXPECT_EQ(ZoomToScale(16), 6400);
    EXPECT_EQ(ScaleToZoom(ZoomToScale(5)), 5);
}

} // namespace
