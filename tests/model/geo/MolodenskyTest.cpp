/*
 * Checks the datum shift between ellipsoids, first the ellipsoid figures it is fed with, then its
 * results against PROJ, then that it can be undone. Datum looks an ellipsoid up by name and
 * attaches shift values, and Between turns a pair of datums into one transformation. Forward and
 * Inverse overwrite their arguments, with angles in radians and height in metres, so the tests
 * convert degrees on the way in and out.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/geo/DatumParameters.h"
#include "model/geo/EllipsoidTable.h"
#include "model/geo/GeoLine.h"
#include "model/geo/Molodensky.h"

namespace {

// The shift is source minus target. From WGS-84 (0) to a datum with dx -87 this gives 0 - (-87) =
// 87, the +dx of the second PROJ row.
Molodensky Between(const DatumParameters& from, const DatumParameters& to)
{
    return Molodensky(from.GetA(), from.GetF(), to.GetA(), to.GetF(), from.m_dx - to.m_dx,
                      from.m_dy - to.m_dy, from.m_dz - to.m_dz);
}

// An unknown name records a failure and yields a default datum, which avoids dereferencing the
// null row.
DatumParameters Datum(const wchar_t* ellipsoid, double dx = 0, double dy = 0, double dz = 0)
{
    const EllipsoidRow* row = FindEllipsoid(ellipsoid);
    EXPECT_NE(row, nullptr);
    return row ? MakeDatum(*row, dx, dy, dz) : DatumParameters();
}

} // namespace

TEST(DatumParameters, EllipsoidFigures)
{
    DatumParameters wgs84;
    EXPECT_EQ(wgs84.GetA(), 6378137);
    EXPECT_DOUBLE_EQ(wgs84.GetInvF(), 298.257223563);
    EXPECT_NEAR(wgs84.GetB(), 6356752.314, 0.0005);
    DatumParameters bessel = Datum(L"bessel 1841");
    EXPECT_NEAR(bessel.GetA(), 6377397.155, 1e-6);
    EXPECT_NEAR(bessel.GetInvF(), 299.1528128, 1e-6);
    DatumParameters international = Datum(L"INTERNATIONAL");
    EXPECT_NEAR(international.GetA(), 6378388, 1e-6);
    EXPECT_NEAR(international.GetInvF(), 297, 1e-6);
    EXPECT_EQ(EllipsoidTable().size(), 19u);
    // The lookup ignores case but needs the full name: "bessel 1841" is found, "Bessel" alone is
    // not.
    EXPECT_EQ(FindEllipsoid(L"Bessel"), nullptr);
    EXPECT_STREQ(FindEllipsoid(L"wgs-72")->m_name, L"WGS-72");
}

// Rows from PROJ: echo LON LAT H | cct -d 10 +proj=molodensky +a=.. +rf=.. +da=.. +df=.. +dx=.. +dy=.. +dz=..
TEST(Molodensky, AgreesWithProj)
{
    struct Row {
        DatumParameters from, to;
        double lon, lat, h;
        double lon2, lat2, h2;
    } rows[] = {
        // +a=6377397.155 +rf=299.1528128 +da=739.845 +df=1.0037483e-05 +dx=606 +dy=23 +dz=413
        {Datum(L"Bessel 1841", 606, 23, 413), Datum(L"WGS-84"), 13.4, 52.5, 100, 13.3982612638, 52.4985959869,
         91.7169214342},
        // +a=6378137 +rf=298.257223563 +da=251 +df=1.4192702e-05 +dx=87 +dy=98 +dz=121
        {Datum(L"WGS-84"), Datum(L"International", -87, -98, -121), -3.7, 40.4, 650, -3.6987820090,
         40.4011716562, 577.0262500338},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from.m_name + L" to " + row.to.m_name);
        Molodensky shift = Between(row.from, row.to);
        double lon = row.lon * geo::kDegToRad, lat = row.lat * geo::kDegToRad, h = row.h;
        EXPECT_TRUE(shift.Forward(lon, lat, h));
        // 1e-9 degrees is about 0.1 mm on the ground, the same as the height limit.
        EXPECT_NEAR(lon * geo::kRadToDeg, row.lon2, 1e-9);
        EXPECT_NEAR(lat * geo::kRadToDeg, row.lat2, 1e-9);
        EXPECT_NEAR(h, row.h2, 1e-4);
    }
}

TEST(Molodensky, IdentityAndRoundTrip)
{
    const double positions[][3] = {{0, 0, 0}, {13.4, 52.5, 100}, {-120.3, -45.1, 3000}, {179.9, 84, -20}};
    // With equal ellipsoids and no shift the position must come back bit for bit, hence the exact
    // comparisons.
    Molodensky identity = Between(Datum(L"WGS-84"), Datum(L"WGS-84"));
    Molodensky potsdam = Between(Datum(L"Bessel 1841", 606, 23, 413), Datum(L"WGS-84"));
    Molodensky clarke = Between(Datum(L"Clarke 1880", -166, -15, 204), Datum(L"Krassovsky", 28, -130, -95));
    for (const auto& p : positions) {
        SCOPED_TRACE(std::to_string(p[0]) + " " + std::to_string(p[1]));
        double lon = p[0] * geo::kDegToRad, lat = p[1] * geo::kDegToRad, h = p[2];
        identity.Forward(lon, lat, h);
        EXPECT_EQ(lon, p[0] * geo::kDegToRad);
        EXPECT_EQ(lat, p[1] * geo::kDegToRad);
        EXPECT_EQ(h, p[2]);
        for (const Molodensky* shift : {&potsdam, &clarke}) {
            // The previous pass changed these in place, so each transformation has to start again
            // from the original position.
            lon = p[0] * geo::kDegToRad, lat = p[1] * geo::kDegToRad, h = p[2];
            EXPECT_TRUE(shift->Forward(lon, lat, h));
            EXPECT_GT(std::fabs(h - p[2]), 1.0); // it did move
            EXPECT_TRUE(shift->Inverse(lon, lat, h));
            // The method is first order: back within a decimetre of shifts of some hundred metres.
            EXPECT_NEAR(lat * geo::kRadToDeg, p[1], 0.15 / 111000);
            // A degree of longitude shrinks with the cosine of the latitude. Scaling both sides
            // keeps the limit at 0.15 m on the ground; at latitude 84 the unscaled limit would be
            // almost ten times stricter.
            EXPECT_NEAR(lon * geo::kRadToDeg * std::cos(p[1] * geo::kDegToRad),
                        p[0] * std::cos(p[1] * geo::kDegToRad), 0.15 / 111000);
            EXPECT_NEAR(h, p[2], 0.1);
        }
    }
}
