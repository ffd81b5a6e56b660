// Web-mercator grids fitted to points, the tile grid of an area around a centre, and the
// header both write.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "raster/georef/GeoRefWebMercator.h"
#include "raster/download/MapTileInfoWebMercator.h"
#include "raster/top50/Top50Header.h"
#include "support/TestSupport.h"

namespace {

// Half the equator of a sphere of radius 6378137 m, so twice this is the width of the world. At
// zoom 10 that is 40075016.69 / 262144 = 152.87 m a pixel.
constexpr double kHalfWorld = 20037508.342789244; // metres of the web-mercator sphere

// The XYZ formulas of web maps: world pixel of a position at a zoom, and back.
void WorldPixel(double lat, double lon, int zoom, double& x, double& y)
{
    // The world is a square of 256 pixels at zoom 0 and doubles with each zoom: 262144 pixels a
    // side at zoom 10.
    const double world = 256 * std::ldexp(1.0, zoom);
    const double phi = lat * std::numbers::pi / 180;
    x = (lon + 180) / 360 * world;
    // asinh(tan(phi)) is the Mercator northing in radians, pi at the top edge of the square and
    // -pi at the bottom. Hence y grows southward: 0 at about 85.05 N, world / 2 at the equator.
    y = (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * world;
}

} // namespace

TEST(GeoRefWebMercator, FitsTheGridOfItsPoints)
{
    // Zoom 10 pixels around Munich, the points at three tile corners.
    std::vector<GeoRefPoint> points;
    double x0 = 0, y0 = 0;
    WorldPixel(48.1, 11.5, 10, x0, y0);
    // A whole pixel as origin lets the points below have integer pixels without rounding, so the
    // fit can be checked to 1e-6 of a pixel.
    x0 = std::floor(x0);
    y0 = std::floor(y0);
    const double world = 256 * 1024.0;
    // The second point differs from the first only in x and the third only in y, so each axis gets
    // its own scale from the three.
    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{512, 0}, std::pair{0, 768}}) {
        const double lon = (x0 + dx) / world * 360 - 180;
        // The inverse of WorldPixel: the northing is pi * (1 - 2y / world), and atan(sinh()) turns
        // it back into a latitude.
        const double lat =
            std::atan(std::sinh(std::numbers::pi * (1 - 2 * (y0 + dy) / world))) * 180 / std::numbers::pi;
        points.push_back({lat, lon, dx, dy});
    }
    int error = -1;
    const GeoRefWebMercator geo(points.data(), 3, points[0].lon, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(geo.GetType(), IGeoRef::WEBMERCATOR);
    EXPECT_NEAR(geo.GetMetresPerPixelX(), 2 * kHalfWorld / world, 1e-9);
    EXPECT_NEAR(geo.GetMetresPerPixelY(), 2 * kHalfWorld / world, 1e-9);
    for (int i = 0; i < 40; ++i) {
        // px runs from -200 to 1243 and py from -100 to 1031, well outside the 512 x 768 box of
        // the points: the grid must hold beyond them and at negative pixels too.
        const int px = 37 * i - 200, py = 29 * i - 100;
        double lat = 0, lon = 0;
        ASSERT_TRUE(geo.PixelToGeo(px, py, lat, lon));
        double wx = 0, wy = 0;
        WorldPixel(lat, lon, 10, wx, wy);
        EXPECT_NEAR(wx - x0, px, 1e-6);
        EXPECT_NEAR(wy - y0, py, 1e-6);
        int bx = 0, by = 0;
        // The whole pixel must come back although the position has been through floating point:
        // where the result is 36.9999999, simply cutting the fraction would give 36 instead of 37.
        ASSERT_TRUE(geo.GeoToPixel(lat, lon, bx, by));
        EXPECT_EQ(bx, px);
        EXPECT_EQ(by, py);
    }

    // Error 1 is for arguments refused as such, 3 for points that give no grid: all on one row or
    // column, so that one axis has no scale, a latitude over 90, or latitude growing with y
    // although rows must run southward.
    struct Case {
        const char* name;
        std::vector<GeoRefPoint> points;
        double lon0;
        int error;
    } cases[] = {
        {"no points", {}, 0, 1},
        {"central meridian out of range", points, 180.5, 1},
        {"one pixel row", {{48, 11, 0, 5}, {47, 12, 100, 5}, {47.5, 11.5, 50, 5}}, 11, 3},
        {"one pixel column", {{48, 11, 5, 0}, {47, 12, 5, 100}}, 11, 3},
        {"latitude out of range", {{91, 11, 0, 0}, {47, 12, 100, 100}}, 11, 3},
        {"north downwards", {{47, 11, 0, 0}, {48, 12, 100, 100}}, 11, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that is no error code, so a constructor that leaves it unset fails the
        // check.
        int e = -1;
        const GeoRefWebMercator bad(c.points.data(), static_cast<int>(c.points.size()), c.lon0, e);
        EXPECT_EQ(e, c.error);
        EXPECT_FALSE(bad.IsValid());
        EXPECT_EQ(bad.GetScale(), 0);
        Top50Header header;
        EXPECT_FALSE(bad.FillHeader(header));
    }
}

TEST(MapTileInfoWebMercator, TileRangesAndOffsetsFollowTheXyzFormulas)
{
    struct Case {
        double lat, lon;
        int width, height, zoom;
    } cases[] = {{47.5, 11.3, 600, 400, 12},    {0, 179.9, 600, 300, 3}, {-33.9, -179.95, 1000, 700, 7},
                 {84, 0, 300, 2000, 5},         {-85, 20, 640, 480, 9},  {0, 0, 256, 256, 0},
                 {51.48, -0.001, 513, 257, 21}, {10, 100, 7, 3, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.lat << " " << c.lon << " " << c.width << "x" << c.height << " z" << c.zoom);
        int error = -1;
        const MapTileInfoWebMercator info(c.lat, c.lon, c.width, c.height, c.zoom, error);
        ASSERT_EQ(error, 0);
        ASSERT_TRUE(info.IsValid());
        double cx = 0, cy = 0;
        WorldPixel(c.lat, c.lon, c.zoom, cx, cy);
        // The area starts half its size left of the centre, rounded down. For 179.9 E at zoom 3
        // the centre is 2047.43 of 2048, and a width of 600 gives left = floor(1747.43) = 1747.
        const auto left = static_cast<std::int64_t>(std::floor(cx - c.width / 2.0));
        const auto top = static_cast<std::int64_t>(std::floor(cy - c.height / 2.0));
        EXPECT_EQ(info.GetLeft(), left);
        EXPECT_EQ(info.GetTop(), top);
        // Divided as a double and rounded down because left can be negative: at 179.95 W, zoom 7,
        // it is -496, which lies in column -2, while integer division would give -1.
        EXPECT_EQ(info.GetFirstColumn(), static_cast<int>(std::floor(left / 256.0)));
        // The end is one past the last column: 1747 + 600 = 2347 gives 9.17, so 10, and the
        // columns are 6 to 9.
        EXPECT_EQ(info.GetEndColumn(), static_cast<int>(std::ceil((left + c.width) / 256.0)));
        EXPECT_EQ(info.GetFirstRow(), static_cast<int>(std::floor(top / 256.0)));
        EXPECT_EQ(info.GetEndRow(), static_cast<int>(std::ceil((top + c.height) / 256.0)));
        const int tiles = 1 << c.zoom;
        for (int row = info.GetFirstRow(); row < info.GetEndRow(); ++row) {
            for (int column = info.GetFirstColumn(); column < info.GetEndColumn(); ++column) {
                int tx = 0, ty = 0, ox = 0, oy = 0;
                const bool has = info.GetTile(column, row, tx, ty, ox, oy);
                // Columns go round the world, so any in the range has a tile; rows do not, and
                // those above or below the square have none.
                ASSERT_EQ(has, row >= 0 && row < tiles) << column << " " << row;
                if (!has)
                    continue;
                // The % of C++ keeps the sign, hence the second step: column -2 of 128 tiles gives
                // -2, then 126.
                EXPECT_EQ(tx, ((column % tiles) + tiles) % tiles);
                EXPECT_EQ(ty, row);
                // Where the tile's left edge falls in the area; negative when the tile begins
                // outside it, as for column 6 with left 1747: 1536 - 1747 = -211.
                EXPECT_EQ(ox, column * 256 - left);
                EXPECT_EQ(oy, row * 256 - top);
            }
        }
        // Every pixel of the area lies where the XYZ formulas put it.
        const IGeoRef* geo = info.GetGeoRef();
        for (auto [px, py] :
             {std::pair{0, 0}, std::pair{c.width, c.height}, std::pair{c.width / 3, c.height / 2}}) {
            double lat = 0, lon = 0;
            ASSERT_TRUE(geo->PixelToGeo(px, py, lat, lon));
            double wx = 0, wy = 0;
            WorldPixel(lat, lon, c.zoom, wx, wy);
            const double world = 256 * std::ldexp(1.0, c.zoom);
            // The longitude may come back a full turn away from the unwrapped column, so whole
            // worlds are taken off before comparing.
            const double dx = std::remainder(wx - (left + px), world);
            EXPECT_NEAR(dx, 0, 1e-6);
            // No wrapping here: in the area around 84 N top is -749, and its pixels above the
            // square still follow the formula, at latitudes nearer the pole.
            EXPECT_NEAR(wy, top + py, 1e-6);
        }
    }
}

TEST(MapTileInfoWebMercator, EdgesOfTheWorld)
{
    int error = -1;
    // Across the antimeridian at zoom 3: column 8 is tile 0 again.
    const MapTileInfoWebMercator east(0, 179.9, 600, 300, 3, error);
    ASSERT_EQ(error, 0);
    EXPECT_GT(east.GetEndColumn(), 8);
    int tx = -1, ty = -1, ox = 0, oy = 0;
    ASSERT_TRUE(east.GetTile(8, 3, tx, ty, ox, oy));
    EXPECT_EQ(tx, 0);
    // The end column is refused although it would wrap to a real tile: only columns of the area
    // count.
    EXPECT_FALSE(east.GetTile(east.GetEndColumn(), 3, tx, ty, ox, oy));

    // At a pole the rows beyond it have no tiles.
    const MapTileInfoWebMercator north(90, 0, 512, 512, 2, error);
    ASSERT_EQ(error, 0);
    EXPECT_LT(north.GetFirstRow(), 0);
    EXPECT_FALSE(north.GetTile(1, -1, tx, ty, ox, oy));
    EXPECT_TRUE(north.GetTile(1, 0, tx, ty, ox, oy));
    const MapTileInfoWebMercator south(-90, 0, 512, 512, 2, error);
    ASSERT_EQ(error, 0);
    // The centre is held at the bottom edge, 1024 at zoom 2, so the area ends at 1024 + 256 =
    // 1280, or row 5. Row 4 is in the range but beyond the world, whose last row is 3.
    EXPECT_EQ(south.GetEndRow(), 5);
    EXPECT_FALSE(south.GetTile(1, 4, tx, ty, ox, oy));
    EXPECT_TRUE(south.GetTile(1, 3, tx, ty, ox, oy));
    // South of the clamp with an even height: the centre row is the world's bottom edge
    // exactly, not a row above it.
    const MapTileInfoWebMercator below(-89.51686607272518, -69.28934633324366, 700, 604, 1, error);
    ASSERT_EQ(error, 0);
    // The bottom edge at zoom 1 is 512, and 512 - 302 = 210. A centre even slightly less than 512
    // would be rounded down to 209.
    EXPECT_EQ(below.GetTop(), 210);
    ASSERT_TRUE(below.GetTile(below.GetFirstColumn() + 1, 1, tx, ty, ox, oy));
    EXPECT_EQ(oy, 256 - 210);
    const MapTileInfoWebMercator above(89.9, 0, 700, 604, 1, error);
    EXPECT_EQ(above.GetTop(), -302);

    // Zoom 0: 156543 m a pixel, shown at 96 pixels an inch about 1:5.9e8.
    const MapTileInfoWebMercator world(0, 0, 256, 256, 0, error);
    ASSERT_EQ(error, 0);
    EXPECT_NEAR(world.GetGeoRef()->GetScale(), 5.9e8, 0.02e8);
    // Zooms beyond 21 are 21; an empty size is refused.
    const MapTileInfoWebMercator deep(10, 10, 100, 100, 30, error);
    EXPECT_EQ(deep.GetZoom(), 21);
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, 0}}) {
        const MapTileInfoWebMercator empty(10, 10, w, h, 5, error);
        EXPECT_EQ(error, 1);
        EXPECT_FALSE(empty.IsValid());
    }
    // Negative sizes count by their absolute values; a NaN centre is 0, 0.
    const MapTileInfoWebMercator negative(0, 0, -256, -256, 0, error);
    ASSERT_EQ(error, 0);
    int w = 0, h = 0;
    negative.GetSize(w, h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    const MapTileInfoWebMercator nan(NAN, NAN, 256, 256, 0, error);
    ASSERT_EQ(error, 0);
    // The centre 0, 0 is world pixel 128 at zoom 0, less half of 256.
    EXPECT_EQ(nan.GetLeft(), 0);
}

// A map nearly a world wide: its header converts every pixel as the grid does, also on the
// side more than half a world east of its left edge.
TEST(MapTileInfoWebMercator, HeaderOfAWideAreaConvertsEveryPixel)
{
    lvtest::TempDir dir;
    int error = -1;
    // 1000 of the world's 1024 pixels. The left edge is world pixel 438, so the antimeridian is
    // crossed at pixel 586 of the map.
    const MapTileInfoWebMercator info(20, 150, 1000, 600, 2, error);
    ASSERT_EQ(error, 0);
    const IGeoRef* geo = info.GetGeoRef();
    Top50Header header;
    // 4 x 250 and 3 x 200 make up the 1000 x 600 pixels of the area.
    header.SetGeometry(250, 200, 4, 3, 24);
    // Set before FillHeader, which works out pxPerMm from it: at 1:100000 a millimetre is 100 m,
    // divided by the metres a pixel.
    header.scale = 100000;
    ASSERT_TRUE(geo->FillHeader(header));
    EXPECT_EQ(header.projection, Top50Header::WEBMERCATOR_LVPRIV);
    // Measured from the centre's longitude, both edges stay within half a turn, about 176 degrees
    // each way.
    EXPECT_EQ(header.meridian, 150);
    EXPECT_EQ(header.refPointCount, 9u);
    EXPECT_NEAR(header.pxPerMm, 100000 / header.metresPerPixelUp / 1000, 1e-12);
    const std::wstring path = (dir / "wide.mph").wstring();
    ASSERT_TRUE(header.Save(path));
    Top50Header loaded;
    ASSERT_TRUE(loaded.LoadFile(path));
    for (int px = 0; px <= 1000; px += 50) {
        for (int py : {0, 300, 599}) {
            double lat = 0, lon = 0, hLon = 0, hLat = 0;
            ASSERT_TRUE(geo->PixelToGeo(px, py, lat, lon));
            ASSERT_TRUE(loaded.PixelToGeo(hLon, hLat, px, py, true));
            EXPECT_NEAR(hLat, lat, 1e-9) << px << " " << py;
            // Longitudes a full turn apart, such as 190 and -170, are the same place.
            EXPECT_NEAR(std::remainder(hLon - lon, 360.0), 0, 1e-9) << px << " " << py;
        }
    }
}
