// Polynomial georeferences: exact fits of known polynomials both ways, the number of terms
// by kind and points, the error codes, truncation, the header they write and the scale.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "raster/georef/GeoRefPolynomial.h"
#include "raster/top50/Top50Header.h"
#include "support/TestSupport.h"

namespace {

// A sheet of 4000 x 3000 pixels near 47.5 N, 11.3 E, about 2 m a pixel, slightly rotated
// and bent: latitude and longitude are polynomials of the given degree in the pixel.
GeoRefPoint SheetPoint(int x, int y, int degree)
{
    const double u = x / 4000.0, v = y / 3000.0;
    double lat = 47.55 - 0.054 * v + 0.002 * u;
    double lon = 11.25 + 0.106 * u + 0.003 * v;
    if (degree >= 2) {
        lat += 0.0004 * u * v + 0.0003 * u * u;
        lon -= 0.0005 * v * v;
    }
    if (degree >= 3) {
        lat += 0.0002 * u * u * v;
        lon += 0.0001 * v * v * v;
    }
    return {lat, lon, x, y};
}

std::vector<GeoRefPoint> RandomPoints(int count, int degree, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(0, 4000), y(0, 3000);
    std::vector<GeoRefPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back(SheetPoint(x(random), y(random), degree));
    return points;
}

} // namespace

TEST(GeoRefPolynomial, RecoversThePolynomialOfEachKind)
{
    struct Case {
        int kind, points, terms;
    } cases[] = {{1, 3, 3}, {1, 4, 4}, {1, 12, 4}, {2, 6, 6}, {2, 15, 6}, {3, 10, 10}, {3, 25, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.points << " points");
        // Kind 1 through three points is exact only for an affine sheet.
        const int degree = c.kind == 1 ? 1 : c.kind;
        const std::vector<GeoRefPoint> points = RandomPoints(c.points, degree, 7);
        int error = -1;
        const GeoRefPolynomial geo(points.data(), c.points, c.kind, error);
        ASSERT_EQ(error, 0);
        ASSERT_TRUE(geo.IsValid());
        EXPECT_EQ(geo.GetTermCount(), c.terms);
        EXPECT_EQ(geo.GetType(), IGeoRef::POLYNOMIAL);
        EXPECT_EQ(geo.GetPointCount(), c.points);
        if (c.terms == 3) {
            EXPECT_EQ(geo.GetRow(GeoRefPolynomial::kLatRow)[3], 0);
        }
        for (const GeoRefPoint& p : RandomPoints(20, degree, 99)) {
            double lat = 0, lon = 0;
            ASSERT_TRUE(geo.PixelToGeoExact(p.x, p.y, lat, lon));
            EXPECT_NEAR(lat, p.lat, 1e-11);
            EXPECT_NEAR(lon, p.lon, 1e-11);
        }
        // Back from the reference points themselves: the inverse fit is a least-squares
        // polynomial too, so only exact at the points when it has as many terms as points.
        if (c.points == c.terms) {
            for (const GeoRefPoint& p : points) {
                double x = 0, y = 0;
                ASSERT_TRUE(geo.GeoToPixelExact(p.lat, p.lon, x, y));
                EXPECT_NEAR(x, p.x, 1e-5);
                EXPECT_NEAR(y, p.y, 1e-5);
            }
        }
    }
}

TEST(GeoRefPolynomial, RefusesWhatCannotBeFitted)
{
    const std::vector<GeoRefPoint> sheet = RandomPoints(12, 3, 3);
    std::vector<GeoRefPoint> collinear;
    for (int i = 0; i < 6; ++i)
        collinear.push_back(SheetPoint(100 + 300 * i, 200 + 450 * i, 1));
    std::vector<GeoRefPoint> oneRow;
    for (int i = 0; i < 5; ++i)
        oneRow.push_back(SheetPoint(100 + 300 * i, 200, 1));
    std::vector<GeoRefPoint> north = sheet, west = sheet;
    north[4].lat = 90.5;
    west[7].lon = -180.25;
    std::vector<GeoRefPoint> nan = sheet;
    nan[0].lat = NAN;
    struct Case {
        const char* name;
        const GeoRefPoint* points;
        int count, kind, error;
    } cases[] = {{"no points", nullptr, 5, 1, 1},
                 {"no count", sheet.data(), 0, 1, 1},
                 {"kind 0", sheet.data(), 12, 0, 1},
                 {"kind 4", sheet.data(), 12, 4, 1},
                 {"two points", sheet.data(), 2, 1, 2},
                 {"five points of kind 2", sheet.data(), 5, 2, 2},
                 {"nine points of kind 3", sheet.data(), 9, 3, 2},
                 {"six collinear points of kind 2", collinear.data(), 6, 2, 2},
                 {"collinear points of kind 1", collinear.data(), 6, 1, 2},
                 {"one pixel row", oneRow.data(), 5, 1, 2},
                 {"latitude beyond the pole", north.data(), 12, 1, 3},
                 {"longitude beyond 180", west.data(), 12, 1, 3},
                 {"latitude not a number", nan.data(), 12, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int error = -1;
        const GeoRefPolynomial geo(c.points, c.count, c.kind, error);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(geo.IsValid());
        double lat = 0, lon = 0;
        int x = 0, y = 0;
        Top50Header header;
        EXPECT_FALSE(geo.PixelToGeo(10, 10, lat, lon));
        EXPECT_FALSE(geo.GeoToPixel(47.5, 11.3, x, y));
        EXPECT_FALSE(geo.FillHeader(header));
        EXPECT_EQ(geo.GetPointCount(), 0);
        EXPECT_EQ(geo.GetPoints(), nullptr);
        EXPECT_EQ(geo.GetScale(), 0);
    }
}

TEST(GeoRefPolynomial, GeoToPixelTruncatesTowardZero)
{
    // 1000 pixels a degree each way, pixel (0, 0) at 50 N, 10 E.
    const std::vector<GeoRefPoint> points = {{50, 10, 0, 0}, {49, 10, 0, 1000}, {50, 11, 1000, 0}};
    int error = -1;
    const GeoRefPolynomial geo(points.data(), 3, 1, error);
    ASSERT_EQ(error, 0);
    struct Case {
        double lat, lon;
        int x, y;
    } cases[] = {{49.9993, 10.0027, 2, 0}, {50.0027, 9.9973, -2, -2}, {49.4995, 10.5005, 500, 500}};
    for (const Case& c : cases) {
        int x = 99, y = 99;
        ASSERT_TRUE(geo.GeoToPixel(c.lat, c.lon, x, y));
        EXPECT_EQ(x, c.x) << c.lat << " " << c.lon;
        EXPECT_EQ(y, c.y) << c.lat << " " << c.lon;
    }
    double lat = 0, lon = 0;
    ASSERT_TRUE(geo.PixelToGeo(250, 750, lat, lon));
    EXPECT_NEAR(lat, 49.25, 1e-12);
    EXPECT_NEAR(lon, 10.25, 1e-12);
}

TEST(GeoRefPolynomial, HeaderConvertsAsTheGeoreference)
{
    lvtest::TempDir dir;
    const std::vector<GeoRefPoint> points = RandomPoints(40, 3, 11);
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        int error = -1;
        const GeoRefPolynomial geo(points.data(), static_cast<int>(points.size()), kind, error);
        ASSERT_EQ(error, 0);
        Top50Header header;
        header.SetGeometry(250, 250, 16, 12, 8);
        ASSERT_TRUE(geo.FillHeader(header));
        EXPECT_EQ(header.projection, Top50Header::POLYNOMIAL);
        EXPECT_EQ(header.refPointCount, 32u); // at most 32 of the 40
        EXPECT_EQ(header.refPoints[31].pixelX, points[31].x);
        EXPECT_EQ(header.refPoints[31].type, Top50RefPoint::LATLON);
        const auto path = (dir / ("poly" + std::to_string(kind) + ".mph")).wstring();
        ASSERT_TRUE(header.Save(path));
        Top50Header loaded;
        ASSERT_TRUE(loaded.LoadFile(path));
        for (const GeoRefPoint& p : RandomPoints(10, 3, 5)) {
            double lat = 0, lon = 0, hLon = 0, hLat = 0, x = 0, y = 0, hx = 0, hy = 0;
            ASSERT_TRUE(geo.PixelToGeoExact(p.x, p.y, lat, lon));
            ASSERT_TRUE(loaded.PixelToGeo(hLon, hLat, p.x, p.y, true));
            EXPECT_NEAR(hLat, lat, 1e-12);
            EXPECT_NEAR(hLon, lon, 1e-12);
            ASSERT_TRUE(geo.GeoToPixelExact(p.lat, p.lon, x, y));
            ASSERT_TRUE(loaded.GeoToPixel(hx, hy, p.lon, p.lat, true));
            // Cubics in degrees near 47 N cancel to about 1e-6 pixel: a different order of
            // summation differs by that much.
            EXPECT_NEAR(hx, x, 1e-5);
            EXPECT_NEAR(hy, y, 1e-5);
        }
    }
}

TEST(GeoRefPolynomial, ScaleOfTheImageOnScreen)
{
    // About 2 m a pixel: 2 / 0.0254 * 96 = 7559 at 96 pixels an inch.
    const std::vector<GeoRefPoint> sheet = RandomPoints(8, 1, 2);
    int error = -1;
    const GeoRefPolynomial geo(sheet.data(), 8, 1, error);
    ASSERT_EQ(error, 0);
    EXPECT_NEAR(geo.GetScale(), 7559, 400);

    // Fewer than two points, and a box of less than 10 pixels across, give no scale.
    const std::vector<GeoRefPoint> small = {{50, 10, 0, 0}, {49.9999, 10, 0, 6}, {50, 10.0001, 6, 0}};
    const GeoRefPolynomial tiny(small.data(), 3, 1, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(tiny.GetScale(), 0);

    // A wild fit whose box spans half the world, away from pixel 0: halving the far corner
    // soon stops shrinking the box, and the scale is 0 instead of a loop without end.
    const std::vector<GeoRefPoint> wild = {
        {10, -170, 1000, 1000}, {-10, 170, 1100, 1100}, {10, 170, 1100, 1000}};
    const GeoRefPolynomial far(wild.data(), 3, 1, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(far.GetScale(), 0);

    // Near pixel 0 the halving finds a box that spans less than half the world.
    const std::vector<GeoRefPoint> world = {{60, -170, 0, 0}, {-60, 170, 1000, 1000}, {60, 170, 1000, 0}};
    const GeoRefPolynomial halved(world.data(), 3, 1, error);
    ASSERT_EQ(error, 0);
    EXPECT_GT(halved.GetScale(), 0);
}
