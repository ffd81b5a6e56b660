// Projection, datum shift and pixel placement of Top50 headers.
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "raster/top50/Top50Header.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

namespace {

// 4 x 3 tiles of 256 pixels, 8 bits.
Top50Header Sheet(std::uint32_t projection, std::uint32_t datum, int meridian)
{
    // The unit is 1024 x 768 pixels, so its centre is (512, 384). It carries no reference point,
    // so a test that places the grid has to add one first.
    Top50Header h;
    h.SetGeometry(256, 256, 4, 3, 8);
    h.projection = projection;
    h.datum = datum;
    h.meridian = static_cast<std::int16_t>(meridian);
    // The two pixel sizes differ, so exchanging the axes changes the expected origins: 400 rows
    // are 700 m up, but would be 600 m at the other size.
    h.metresPerPixelRight = 1.5;
    h.metresPerPixelUp = 1.75;
    return h;
}

// Appends in call order. That order matters to callers, because of two points equally near the
// centre the earlier one places the grid.
void AddPoint(Top50Header& h, Top50RefPoint p)
{
    h.refPoints[h.refPointCount++] = p;
}

// Prepares a header built in memory for conversions. The projection comes first, and when it fails
// the && skips the grid placement that builds on it.
bool Init(Top50Header& h)
{
    return h.InitProjection() && h.InitGeoRef();
}

} // namespace

// Feeds each combination through InitProjection and compares the resulting text, then checks the
// datum shift flag. The flag follows the datum alone: BMN 30 has no projection but still reports a
// shift, because MGI has one.
TEST(Top50Geo, ProjectionTextByKindAndDatum)
{
    struct Case {
        const char* name;
        std::uint32_t projection, datum;
        int meridian;
        const char* text; // nullptr: no projection, the load fails
        bool shift;
    };
    // The meridian field means something different for each kind. For UTM it is the zone. For
    // Gauss-Krüger it is degrees, and the false easting carries the strip number: 9 / 3 = 3 gives
    // 3500000. For BMN it counts from Ferro, 17.666667 degrees west of Greenwich, so 31 becomes
    // 13.333333.
    const Case cases[] = {
        {"UTM", Top50Header::CYL_UTM, Top50Header::ETRS89, 33, "+proj=utm +zone=33 +ellps=GRS80", true},
        {"Gauss-Krüger", Top50Header::CYL_GK, Top50Header::POTSDAM, 9,
         "+proj=tmerc +lon_0=9 +x_0=3500000 +ellps=bessel", true},
        {"Lambert", Top50Header::CON_LAMBERT, Top50Header::WGS84, 0,
         "+proj=lcc +lon_0=10.500000 +lat_1=46.000000 +lat_2=49.000000 +ellps=WGS84", false},
        {"BMN 31", Top50Header::CYL_BMN, Top50Header::MGI, 31,
         "+proj=tmerc +y_0=-5000000 +lon_0=13.333333 +x_0=450000 +ellps=bessel", true},
        {"web Mercator", Top50Header::WEBMERCATOR_LVPRIV, Top50Header::WGS84, 0,
         "+proj=merc +a=6378137 +lon_0=0", false},
        {"unknown datum", Top50Header::CYL_UTM, 77, 32, "+proj=utm +zone=32", false},
        {"BMN 30", Top50Header::CYL_BMN, Top50Header::MGI, 30, nullptr, true},
        {"none", Top50Header::NONE, Top50Header::WGS84, 0, nullptr, false},
        {"unknown kind", 5, Top50Header::WGS84, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Top50Header h = Sheet(c.projection, c.datum, c.meridian);
        // Set for every row, though only the Lambert text shows them. There they appear with six
        // decimals, 10.5 as 10.500000.
        h.lon0 = 10.5, h.lat1 = 46, h.lat2 = 49;
        EXPECT_EQ(h.InitProjection(), c.text != nullptr);
        // A failed InitProjection leaves an empty text. The conditional also keeps a null pointer
        // from reaching the string comparison.
        EXPECT_EQ(h.ProjectionText(), c.text ? c.text : "");
        EXPECT_EQ(h.HasDatumShift(), c.shift);
    }
    // The other two BMN meridians.
    for (const auto& [meridian, centre] :
         {std::pair{28, "10.333333 +x_0=150000"}, {34, "16.333333 +x_0=750000"}}) {
        // From one BMN meridian to the next the centre moves by 3 degrees and the false easting by
        // 300000: 150000, 450000, 750000.
        Top50Header h = Sheet(Top50Header::CYL_BMN, Top50Header::MGI, meridian);
        ASSERT_TRUE(h.InitProjection());
        EXPECT_EQ(h.ProjectionText(),
                  std::string("+proj=tmerc +y_0=-5000000 +lon_0=") + centre + " +ellps=bessel");
    }
    // The parameter comes without the leading plus sign that the full projection text has. An
    // unknown datum gives an empty string, which is why the row for datum 77 has no ellipsoid at
    // all.
    EXPECT_EQ(Top50EllipsoidParam(Top50Header::MGI), "ellps=bessel");
    EXPECT_EQ(Top50EllipsoidParam(0), "");
}

// Each case saves and loads a good sheet first and then applies a single change, so a refused load
// can only come from that change and not from the rest of the header.
TEST(Top50Geo, HeadersThatCannotBePlacedDoNotLoad)
{
    lvtest::TempDir dir;
    const Top50RefPoint utm{0, 0, Top50RefPoint::UTM_RH, 2, 500000, 5300000};
    struct Case {
        const char* name;
        void (*change)(Top50Header&);
    };
    // The elevation grid fails although Sheet sets a pixel size, because that kind takes its
    // spacing from dhmX and dhmY, which are 0 here. In the last case the pair is latitude 0,
    // longitude 99; zone 32 has its meridian at 9, and 99 - 9 = 90.
    const Case cases[] = {
        {"no reference points", [](Top50Header& h) { h.refPointCount = 0; }},
        {"unknown point type", [](Top50Header& h) { h.refPoints[0].type = 5; }},
        {"no projection", [](Top50Header& h) { h.projection = Top50Header::NONE; }},
        {"no pixel size", [](Top50Header& h) { h.metresPerPixelUp = 0; }},
        {"elevation grid without spacing", [](Top50Header& h) { h.content = Top50Header::DHM; }},
        {"Lambert without scale", [](Top50Header& h) { h.projection = Top50Header::CON_LAMBERT; }},
        // On the equator 90 degrees from the zone's meridian.
        {"position PROJ cannot project",
         [](Top50Header& h) { h.refPoints[0] = {0, 0, Top50RefPoint::LATLON, 2, 0, 99}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Top50Header h = Sheet(Top50Header::CYL_UTM, Top50Header::WGS84, 32);
        AddPoint(h, utm);
        const auto path = dir / "sheet.mph";
        ASSERT_TRUE(h.Save(path.wstring()));
        Top50Header good;
        EXPECT_TRUE(good.LoadFile(path.wstring()));
        c.change(h);
        // Saving does not check that the header can be placed, so the bad header does reach the
        // file and the refusal belongs to the load.
        ASSERT_TRUE(h.Save(path.wstring()));
        Top50Header loaded;
        EXPECT_FALSE(loaded.LoadFile(path.wstring()));
        // A failed load leaves the object as if freshly constructed, with nothing of the rejected
        // sheet in it.
        EXPECT_EQ(loaded.Identity(), Top50Header().Identity());
        EXPECT_FALSE(loaded.HasProjection());
        double lon = 0, lat = 0;
        // Positions outside the map are allowed in this call, so it fails for want of a projection
        // and not because of the map's edges.
        EXPECT_FALSE(loaded.PixelToGeo(lon, lat, 0, 0, true));
    }
}

TEST(Top50Geo, NearestPointToTheCentrePlacesTheGrid)
{
    // Centre (512, 384); the second point is nearer, the third as near but later.
    Top50Header h = Sheet(Top50Header::CYL_UTM, Top50Header::WGS84, 32);
    // Distances to the centre are 640 pixels for this point and 20 for each of the next two
    // (offsets 12 and 16). Only the first of the two equals may be used; the others would give
    // quite different origins.
    AddPoint(h, {0, 0, Top50RefPoint::UTM_RH, 2, 100, 200});
    AddPoint(h, {500, 400, Top50RefPoint::UTM_RH, 2, 500000, 5300000});
    AddPoint(h, {524, 368, Top50RefPoint::UTM_RH, 2, 1, 2});
    ASSERT_TRUE(Init(h));
    // The origin is the position of pixel (0, 0). Eastings grow with x, so the offset is
    // subtracted: 500000 - 750 = 499250. Northings shrink as y grows downwards, so it is added:
    // 5300000 + 700 = 5300700.
    EXPECT_EQ(h.OriginX(), 500000 - 500 * 1.5);
    EXPECT_EQ(h.OriginY(), 5300000 + 400 * 1.75);
    EXPECT_EQ(h.MetresPerPixelX(), 1.5);

    // Elevation grids take their spacing, others without a pixel size their scale.
    Top50Header dhm = h;
    dhm.content = Top50Header::DHM;
    // These win over the pixel size still set from the copied sheet: 500 columns of 25 m put the
    // origin 12500 m west of the point.
    dhm.dhmX = 25, dhm.dhmY = 30;
    ASSERT_TRUE(Init(dhm));
    EXPECT_EQ(dhm.OriginX(), 500000 - 500 * 25);
    Top50Header lambert = h;
    lambert.projection = Top50Header::CON_LAMBERT;
    lambert.lon0 = 10, lambert.lat1 = 46, lambert.lat2 = 49;
    // At 1:50000 a millimetre on paper is 50 m on the ground; with 10 pixels in it, each covers 5
    // m.
    lambert.scale = 50000, lambert.pxPerMm = 10;
    ASSERT_TRUE(Init(lambert));
    EXPECT_EQ(lambert.MetresPerPixelY(), 5);
}

TEST(Top50Geo, GaussKruegerPointInTheNeighbouringStrip)
{
    // The same point, given in strip 4, placed on a sheet of strip 3 and of strip 4: both
    // sheets put the same position at that pixel.
    const Top50RefPoint point{100, 50, Top50RefPoint::GK_EN, 3, 4420000, 5300000};
    Top50Header strip3 = Sheet(Top50Header::CYL_GK, Top50Header::POTSDAM, 9);
    Top50Header strip4 = Sheet(Top50Header::CYL_GK, Top50Header::POTSDAM, 12);
    AddPoint(strip3, point);
    AddPoint(strip4, point);
    ASSERT_TRUE(Init(strip3));
    ASSERT_TRUE(Init(strip4));
    // On its own strip the point's easting is used unchanged, 4420000 - 150 = 4419850. On strip 3
    // it has to be converted first.
    EXPECT_EQ(strip4.OriginX(), 4420000 - 100 * 1.5);
    EXPECT_LT(strip3.OriginX(), 4000000); // in strip 3's own eastings
    double lon3 = 0, lat3 = 0, lon4 = 0, lat4 = 0;
    // Pixel (100, 50) is the reference point itself, so both sheets must return its position
    // however their grids run elsewhere.
    ASSERT_TRUE(strip3.PixelToGeo(lon3, lat3, 100, 50, false));
    ASSERT_TRUE(strip4.PixelToGeo(lon4, lat4, 100, 50, false));
    EXPECT_NEAR(lon3, lon4, 1e-9);
    EXPECT_NEAR(lat3, lat4, 1e-9);
    EXPECT_GT(lon3, 10.5); // east of strip 3's edge
}

// Takes random pixels to longitude and latitude and back again, and compares the distance on the
// ground. A datum shift is applied in one direction and undone in the other, so its error shows up
// here.
TEST(Top50Geo, RoundTripsCloseWithinTheDatumShiftsError)
{
    // Without a shift the round trip is exact to rounding; with the one-step Molodensky
    // each way it closes within about 10 cm.
    struct Case {
        const char* name;
        std::uint32_t projection, datum;
        int meridian;
        // Pixel x and y, coordinate type, datum, then the coordinate pair. For latitude and
        // longitude points the latitude comes first, as in 47.5, 11.
        Top50RefPoint point;
        double metres;
    };
    const Case cases[] = {
        {"UTM WGS84", Top50Header::CYL_UTM, Top50Header::WGS84, 32, {0, 0, 2, 2, 600000, 5300000}, 1e-6},
        {"GK Potsdam", Top50Header::CYL_GK, Top50Header::POTSDAM, 12, {9, 9, 7, 3, 4500000, 5400000}, 0.15},
        {"BMN MGI", Top50Header::CYL_BMN, Top50Header::MGI, 31, {0, 0, 8, 6, 450000, 280000}, 0.15},
        {"Lambert latlon", Top50Header::CON_LAMBERT, Top50Header::WGS84, 0, {512, 384, 4, 2, 47.5, 11}, 1e-6},
        {"web Mercator", Top50Header::WEBMERCATOR_LVPRIV, Top50Header::WGS84, 0, {0, 0, 4, 2, 48, 8}, 1e-6},
    };
    // A fixed seed repeats the same pixels on every run, so a failure can be reproduced.
    std::mt19937 random(38);
    std::uniform_real_distribution<double> x(0, 1024), y(0, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Top50Header h = Sheet(c.projection, c.datum, c.meridian);
        h.lon0 = 11, h.lat1 = 46, h.lat2 = 49, h.scale = 50000, h.pxPerMm = 10;
        AddPoint(h, c.point);
        ASSERT_TRUE(Init(h));
        const Top50Header copy = h; // a copy converts with a projection of its own
        for (int i = 0; i < 50; ++i) {
            const double px = x(random), py = y(random);
            double lon = 0, lat = 0, bx = 0, by = 0;
            ASSERT_TRUE(h.PixelToGeo(lon, lat, px, py, false));
            // Outside positions are allowed on the way back, because a pixel close to the edge may
            // return a fraction beyond it and would otherwise be refused.
            ASSERT_TRUE(copy.GeoToPixel(bx, by, lon, lat, true));
            // Multiplying by the pixel size turns the difference into metres, so one tolerance
            // fits maps of any resolution.
            EXPECT_NEAR(bx * h.MetresPerPixelX(), px * h.MetresPerPixelX(), c.metres);
            EXPECT_NEAR(by * h.MetresPerPixelY(), py * h.MetresPerPixelY(), c.metres);
        }
    }
}

TEST(Top50Geo, WebMercatorIsOnTheSphere)
{
    Top50Header h = Sheet(Top50Header::WEBMERCATOR_LVPRIV, Top50Header::WGS84, 10);
    h.metresPerPixelRight = h.metresPerPixelUp = 1;
    // With this point at (0, 0) and pixels of 1 m, pixel coordinates equal projected metres from
    // longitude 10 on the equator, with y counted downwards.
    AddPoint(h, {0, 0, Top50RefPoint::UTM_RH, 2, 0, 0});
    ASSERT_TRUE(Init(h));
    const double r = 6378137, degree = std::numbers::pi / 180;
    double px = 0, py = 0;
    // 0.001 degrees east is about 111.32 m. The formula for y halves the latitude, hence 0.001 for
    // -0.002; the result is positive, about 222.64, as south is down. An ellipsoidal Mercator
    // would differ by about 1.5 m, far beyond the tolerance.
    ASSERT_TRUE(h.GeoToPixel(px, py, 10.001, -0.002, false));
    EXPECT_NEAR(px, r * 0.001 * degree, 1e-6);
    EXPECT_NEAR(py, -r * std::log(std::tan(std::numbers::pi / 4 - 0.001 * degree)), 1e-6);
}

TEST(Top50Geo, OutsideTheMapOnlyWhenAllowed)
{
    Top50Header h = Sheet(Top50Header::CYL_UTM, Top50Header::WGS84, 32);
    h.metresPerPixelRight = h.metresPerPixelUp = 1;
    AddPoint(h, {0, 0, Top50RefPoint::UTM_RH, 2, 500000, 5300000});
    ASSERT_TRUE(Init(h));
    // 1 m west of the left edge and 1 m below the bottom edge.
    for (const auto& [px, py] : {std::pair{-1.0, 10.0}, std::pair{10.0, 769.0}}) {
        double lon = 0, lat = 0, x = 0, y = 0;
        // Both directions apply the limit: the pixel is refused going out, and its position, once
        // obtained with outside allowed, is refused coming back.
        EXPECT_FALSE(h.PixelToGeo(lon, lat, px, py, false));
        ASSERT_TRUE(h.PixelToGeo(lon, lat, px, py, true));
        EXPECT_FALSE(h.GeoToPixel(x, y, lon, lat, false));
        ASSERT_TRUE(h.GeoToPixel(x, y, lon, lat, true));
        EXPECT_NEAR(x, px, 1e-6);
        EXPECT_NEAR(y, py, 1e-6);
    }
    double x = 0, y = 0;
    // Allowing outside positions does not admit a position that is not a number.
    EXPECT_FALSE(h.GeoToPixel(x, y, std::nan(""), 47, true));
}

// A legend is no map, so its load does not demand a reference point. Its projection field is set
// to Gauss-Krüger all the same, yet no projection is made from it and both conversions fail.
TEST(Top50Geo, LegendsLoadWithoutPointsAndConvertNothing)
{
    lvtest::TempDir dir;
    Top50Header h = Sheet(Top50Header::CYL_GK, Top50Header::POTSDAM, 9);
    h.content = Top50Header::LEGEND;
    ASSERT_TRUE(h.Save((dir / "legend.mph").wstring()));
    Top50Header legend;
    ASSERT_TRUE(legend.LoadFile((dir / "legend.mph").wstring()));
    EXPECT_FALSE(legend.HasProjection());
    double a = 0, b = 0;
    EXPECT_FALSE(legend.PixelToGeo(a, b, 1, 1, false));
    EXPECT_FALSE(legend.GeoToPixel(a, b, 9, 50, true));
}

TEST(Top50Geo, PolynomialMaps)
{
    // Polynomial maps convert by their coefficients alone, so Init succeeds here without any
    // reference point.
    Top50Header h = Sheet(Top50Header::POLYNOMIAL, Top50Header::WGS84, 0);
    h.polyRows = 4;
    h.polyTerms = 3;
    // Latitude and longitude from pixels; pixels from longitude and latitude.
    h.polynomial[0] = {50, 0, -0.001};
    // At x = 500 this gives 181.5, past the date line, and the result is wrapped to -178.5.
    h.polynomial[1] = {181, 0.001, 0};
    // The fourth coefficient multiplies longitude by latitude and counts even with three terms:
    // -9000 + 9500 + 237.025 = 737.025.
    h.polynomial[2] = {-9000, 1000, 0, 0.5}; // t3 stored though three terms are used
    h.polynomial[3] = {50000, 0, -1000};
    ASSERT_TRUE(Init(h));
    double lon = 0, lat = 0;
    ASSERT_TRUE(h.PixelToGeo(lon, lat, 500, 100, false));
    EXPECT_DOUBLE_EQ(lon, -178.5);
    EXPECT_DOUBLE_EQ(lat, 49.9);
    double px = 0, py = 0;
    ASSERT_TRUE(h.GeoToPixel(px, py, 9.5, 49.9, true));
    EXPECT_DOUBLE_EQ(px, -9000 + 9500 + 0.5 * 9.5 * 49.9);
    EXPECT_DOUBLE_EQ(py, 50000 - 49900);

    // Five and seven terms add the squares, then the cubic terms.
    h.polyTerms = 5;
    // The coefficients 1 to 6 belong to lon², lat², lon²·lat, lon·lat², lon³ and lat³. For
    // longitude 2 and latitude 3, five terms give 4 + 18 = 22, and seven bring in all four cubic
    // ones for 332.
    h.polynomial[2] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(h.GeoToPixel(px, py, 2, 3, true));
    EXPECT_DOUBLE_EQ(px, 4 + 2 * 9);
    // No new Init is needed, as the conversion reads the number of terms on each call.
    h.polyTerms = 7;
    ASSERT_TRUE(h.GeoToPixel(px, py, 2, 3, true));
    EXPECT_DOUBLE_EQ(px, 4 + 18 + 3 * 12 + 4 * 18 + 5 * 8 + 6 * 27);
    h.polyRows = 3; // fewer than four rows convert nothing
    EXPECT_FALSE(h.GeoToPixel(px, py, 2, 3, true));
}
