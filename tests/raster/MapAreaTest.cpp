/*
 * Checks the conversion between map scale and zoom level, and how MapArea brings a position into
 * range.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "raster/MapArea.h"

namespace {

TEST(MapArea, ScaleToZoomIsNearestByRatio)
{
    struct Case {
        double scale;
        int zoom;
    };
    for (const Case c : {Case{5e9, 0}, Case{400000000, 0}, Case{300000000, 0}, Case{50000, 13},
                         Case{37000, 13}, Case{30000, 14}, Case{1600, 18}, Case{100, 18}, Case{6400000, 6}}) {
        // Very fine scales stop at level 18: both 1600 and 100 give 18.
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(ScaleToZoom(c.scale), c.zoom);
    }
    // Above level 18 the scale halves per level; below 0 it is the first entry.
    EXPECT_EQ(ZoomToScale(20), 400);
    EXPECT_EQ(ZoomToScale(-3), 400000000);
    EXPECT_EQ(ZoomToScale(6), 6400000);
    MapArea area;
    // Latitude is clamped to 90, while longitude wraps: 190 - 360 = -170.
    area.Set(95, 190, 10, 20, 3);
    EXPECT_EQ(area.lat, 90);
    EXPECT_EQ(area.lon, -170);
    // NaN becomes 0, and -540 + 360 = -180.
    area.Set(std::nan(""), -540, 1, 1, 0);
    EXPECT_EQ(area.lat, 0);
    EXPECT_EQ(area.lon, -180);
}

} // namespace
