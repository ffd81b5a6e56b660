/*
 * Checks the geodesic solvers for three kinds of line (ellipsoidal, great circle and rhumb)
 * against a table of reference rows, against hand-written edge cases and against each other. Each
 * table row is split into text fields, turned into numbers and a method, and sent through the
 * inverse or the direct problem, with limits that depend on the method. Later tests compare the
 * function-pointer and stepper routes with the plain functions by exact equality, so those routes
 * have to give the same doubles. Solver calls take longitude before latitude, while
 * NormalizeLatLon takes latitude first.
 */
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/geo/GeoLine.h"
#include "support/TestSupport.h"

namespace {

// Accepts the field only if from_chars consumes all of it: for "12x" it records a failure and
// still returns 12. An empty field fails too and gives 0, so a row with missing columns is
// reported.
double Number(const std::string& text)
{
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The difference of two angles in degrees, ignoring whole turns.
double AngleDifference(double a, double b)
{
    // The remainder is taken to the nearest whole turn, so the result lies between 0 and 180. For
    // 359.9 and 0.1 the difference 359.8 becomes -0.2, and the result is 0.2.
    return std::fabs(std::remainder(a - b, 360.0));
}

// Largest accepted deviation from a reference row; the distance limit is in metres, both angle
// limits are in degrees.
struct Tolerance {
    double metres;
    double azimuthDeg;
    double positionDeg;
};

Tolerance ToleranceOf(int method)
{
    switch (method) {
    case kGeoVincenty:
        return {1e-3, 1e-7, 1e-8}; // Vincenty's series against the exact geodesic
    case kGeoGreatCircle:
        return {1e-6, 1e-8, 1e-9};
    // The rhumb line, and whatever else is passed, gets ten times the great circle's distance
    // limit.
    default:
        return {1e-5, 1e-8, 1e-9};
    }
}

// An unknown name records a failure but does not stop the test; the row is then solved as a rhumb
// line.
int MethodOf(const std::string& name)
{
    if (name == "vincenty")
        return kGeoVincenty;
    if (name == "greatcircle")
        return kGeoGreatCircle;
    EXPECT_EQ(name, "rhumb");
    return kGeoRhumbLine;
}

} // namespace

// Rows from GeodSolve and RhumbSolve; tests/data/geo_reference.tsv names the commands.
TEST(GeoLine, AgreesWithGeographicLib)
{
    std::istringstream table(lvtest::ReadFileBytes(lvtest::DataPath("geo_reference.tsv")));
    std::string row;
    int rows = 0;
    while (std::getline(table, row)) {
        if (row.empty() || row[0] == '#')
            continue;
        SCOPED_TRACE(row);
        std::istringstream fields(row);
        std::string kind, method;
        std::vector<std::string> v(6);
        fields >> kind >> method >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
        int m = MethodOf(method);
        Tolerance tolerance = ToleranceOf(m);
        if (kind == "inverse") {
            GeoLine line;
            // Inverse rows hold lon1, lat1, lon2, lat2, distance and azimuth. A return value of 0
            // means solved; anything else ends the whole test, because the members checked next
            // would mean nothing.
            ASSERT_EQ(line.SolveInverse(Number(v[0]), Number(v[1]), Number(v[2]), Number(v[3]), m), 0);
            EXPECT_NEAR(line.m_distance, Number(v[4]), tolerance.metres);
            // On short lines rounding moves the azimuth more: allow 0.1 micrometre sideways.
            if (v[5] != "-") {
                // The sideways allowance is an angle that shrinks with length: 1e-7 m over 1 m is
                // about 5.7e-6 degrees, far above the fixed limit, while over 1000 km it is about
                // 5.7e-12 and no longer matters.
                EXPECT_LE(AngleDifference(line.m_azimuthDeg, Number(v[5])),
                          tolerance.azimuthDeg + 1e-7 / line.m_distance * geo::kRadToDeg);
            }
            EXPECT_DOUBLE_EQ(line.m_azimuth * geo::kRadToDeg, line.m_azimuthDeg);
            // Both 0 and 360 are allowed, since a line due north from the south pole is reported
            // as 360.
            EXPECT_TRUE(line.m_azimuthDeg >= 0 && line.m_azimuthDeg <= 360);
        } else {
            ASSERT_EQ(kind, "direct"); // lon2 '-': not compared
            double lon = 0, lat = 0;
            // Direct rows hold lon1, lat1, distance, azimuth, lon2 and lat2.
            GeoDestination(Number(v[0]), Number(v[1]), Number(v[2]), Number(v[3]), lon, lat, m);
            EXPECT_NEAR(lat, Number(v[5]), tolerance.positionDeg);
            // At a pole every longitude names the same point, so the longitude is not compared
            // there.
            if (v[4] != "-" && std::fabs(lat) < 90 - 1e-9) {
                EXPECT_LE(AngleDifference(lon, Number(v[4])), tolerance.positionDeg);
            }
            EXPECT_TRUE(lon >= -180 && lon <= 180) << lon;
        }
        ++rows;
    }
    // Without a minimum count, an empty or truncated table would pass without checking anything.
    EXPECT_GT(rows, 80);
}

TEST(GeoLine, DegenerateInverse)
{
    struct Case {
        int method;
        double lon1, lat1, lon2, lat2;
        double distance, azimuthDeg;
    };
    // The spherical methods take 2.00016e7 m as half the circumference, so pole to equator is
    // 10000800 m. The Vincenty rows below expect 10001965.7293 m for the same quarter, measured on
    // the ellipsoid.
    const double quarter = 2.00016e7 / 2;
    const Case cases[] = {
        // Identical points: nothing, by every method.
        {kGeoVincenty, 8.5, 47.3, 8.5, 47.3, 0, 0},
        {kGeoGreatCircle, 8.5, 47.3, 8.5, 47.3, 0, 0},
        {kGeoRhumbLine, 8.5, 47.3, 8.5, 47.3, 0, 0},
        // From a pole the azimuth does not depend on the longitudes.
        {kGeoGreatCircle, 40, 90, 0, 0, quarter, 180},
        {kGeoGreatCircle, 40, -90, 0, 0, quarter, 360},
        {kGeoVincenty, 40, 90, 10, 0, 10001965.7293, 180},
        {kGeoVincenty, 40, -90, 10, 0, 10001965.7293, 360},
        // The rhumb line along a parallel, both ways.
        {kGeoRhumbLine, 0, 45, 10, 45, 10 * 2.00016e7 / 180 * std::cos(geo::kPi / 4), 90},
        {kGeoRhumbLine, 10, 45, 0, 45, 10 * 2.00016e7 / 180 * std::cos(geo::kPi / 4), 270},
        // Half round a parallel: both ways are equally long, the eastward one is taken.
        {kGeoRhumbLine, 0, 10, 180, 10, 2.00016e7 * std::cos(10 * geo::kDegToRad), 90},
        {kGeoRhumbLine, 180, 10, 0, 10, 2.00016e7 * std::cos(10 * geo::kDegToRad), 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.method << ": " << c.lon1 << " " << c.lat1 << " -> " << c.lon2 << " " << c.lat2);
        // Starting at -1 exposes an output that is never written, even in the rows that expect 0.
        double distance = -1, azimuth = -1;
        GeoDistanceAzimuth(c.lon1, c.lat1, c.lon2, c.lat2, distance, azimuth, c.method);
        EXPECT_NEAR(distance, c.distance, 1e-4);
        EXPECT_NEAR(azimuth, c.azimuthDeg, 1e-9);
    }
}

TEST(GeoLine, UnknownMethodKeepsOutputs)
{
    GeoLine line;
    ASSERT_EQ(line.SolveInverse(0, 0, 1, 1, kGeoGreatCircle), 0);
    const double distance = line.m_distance, azimuth = line.m_azimuthDeg;
    // The refused calls use other points than the solved one, so a result written before the
    // method is checked would show up in the comparisons below.
    EXPECT_EQ(line.SolveInverse(5, 5, 6, 6, 3), 1);
    EXPECT_EQ(line.SolveInverse(5, 5, 6, 6, -1), -3);
    EXPECT_EQ(line.m_distance, distance);
    EXPECT_EQ(line.m_azimuthDeg, azimuth);
    EXPECT_NE(line.SolveDirect(5, 5, 1000, 90, 7), 0);
    EXPECT_EQ(line.m_lat2, 0);
    EXPECT_EQ(line.m_lon2, 0);
    EXPECT_EQ(GeoDistance(0, 0, 1, 1, 9), 0);
}

TEST(GeoLine, DistanceFunctionMatchesTheSolver)
{
    const double pairs[][4] = {{0, 0, 1, 1}, {-74, 40.7, 139.7, 35.7}, {0, 0, 179.7, 0}, {3, 4, 3, 4}};
    // Method 5 is not a known one; the returned functions must then still behave exactly like the
    // plain calls.
    for (int method : {0, 1, 2, 5}) {
        GeoDistanceFn distance = GeoDistanceFunction(method);
        GeoDistanceAzimuthFn distanceAzimuth = GeoDistanceAzimuthFunction(method);
        for (const auto& p : pairs) {
            EXPECT_EQ(distance(p[0], p[1], p[2], p[3]), GeoDistance(p[0], p[1], p[2], p[3], method))
                << method;
            // The two pairs start from different values, so they can only compare equal if both
            // routes write their outputs, also for the unknown method.
            double d1 = -1, a1 = -1, d2 = -2, a2 = -2;
            distanceAzimuth(p[0], p[1], p[2], p[3], d1, a1);
            GeoDistanceAzimuth(p[0], p[1], p[2], p[3], d2, a2, method);
            EXPECT_EQ(d1, d2) << method;
            EXPECT_EQ(a1, a2) << method;
        }
    }
    EXPECT_EQ(GreatCircleDistance(0, 0, 90, 0), 2.00016e7 / 2);
}

// A line through the cases of the solver (a repeated point, a pole, a near-antipodal step
// that falls back to the exact geodesic): every step gives the solver's doubles.
TEST(GeoLine, StepperMatchesTheSolverAlongALine)
{
    const double line[][2] = {{11.39, 47.26},     {11.3901, 47.2601},
                              {11.3901, 47.2601}, {-74, 40.7},
                              {139.7, 35.7},      {0, 90},
                              {45, 89.9999},      {0, 0},
                              {179.7, 0},         {-0.3, 0.2},
                              {179.8, -0.25},     {3, 4}};
    for (int method : {0, 1, 2, 5}) {
        GeoStepper stepper(method);
        stepper.Start(line[0][0], line[0][1]);
        for (size_t i = 1; i < std::size(line); ++i) {
            SCOPED_TRACE(testing::Message() << "method " << method << ", step " << i);
            double d1 = -1, a1 = -1, d2 = -2, a2 = -2;
            // The stepper is given only the new end point and has to carry the previous one over
            // itself. A mistake in what it keeps after a repeated point or a pole would show in
            // the following step.
            stepper.Step(line[i][0], line[i][1], d1, a1);
            GeoDistanceAzimuth(line[i - 1][0], line[i - 1][1], line[i][0], line[i][1], d2, a2, method);
            EXPECT_EQ(d1, d2);
            EXPECT_EQ(a1, a2);
        }
    }
}

// Regression: the direct problem by Vincenty used to give (0, 0) when it did not converge.
// So far out (about 22 times round the earth) sigma keeps changing in its last bit; the
// exact geodesic answers.
//   echo "47.070555074537481 44.50545646416586 343.55672511783399 886263226.26994693" |
//   GeodSolve -p 12
TEST(GeoLine, VincentyDirectFallsBackToTheExactGeodesic)
{
    const double lon = 44.50545646416586, lat = 47.070555074537481;
    const double distance = 886263226.26994693, azimuth = 343.55672511783399;
    double lon2 = 0, lat2 = 0;
    GeoDestination(lon, lat, distance, azimuth, lon2, lat2, kGeoVincenty);
    EXPECT_NEAR(lat2, 72.696944859690262, 1e-9);
    EXPECT_NEAR(lon2, -79.125442478856442, 1e-9);
}

TEST(GeoLine, NormalizeLatLon)
{
    const double cases[][4] = {
        // lat, lon in -> lat, lon out
        {100, 20, 80, 20},        {-100, 20, -80, 20},  {90, 180, 90, -180}, {10, 190, 10, -170},
        {10, -190, 10, 170},      {10, 540, 10, -180},  {10, 900, 10, -180}, {45, -180, 45, -180},
        {-90, 179.5, -90, 179.5}, {10, -540, 10, -180}, // a multiple of 360 below -180 once gave +180
    };
    // Longitudes end up in the half-open range from -180 up to but not including 180, so 180 and
    // 540 both become -180. The comparison is exact because the whole-number and half-degree
    // inputs are exact doubles.
    for (const auto& c : cases) {
        double lat = c[0], lon = c[1];
        NormalizeLatLon(lat, lon);
        EXPECT_EQ(lat, c[2]) << c[0] << " " << c[1];
        EXPECT_EQ(lon, c[3]) << c[0] << " " << c[1];
    }
    // Around 1e35 neighbouring doubles lie much more than 360 apart, so no particular longitude
    // can be expected, only one within the range.
    for (double huge : {1e35, -1e35, 1e300, 4e15 + 0.5}) {
        double lat = 0, lon = huge;
        NormalizeLatLon(lat, lon);
        EXPECT_TRUE(lon >= -180 && lon < 180) << huge << " gave " << lon;
    }
    // The result takes the sign of the divisor, where std::fmod would give -30 for the first case.
    // For 725, two whole turns come off and 5 remains.
    EXPECT_EQ(PositiveModulo(-30, 360), 330);
    EXPECT_EQ(PositiveModulo(725, 360), 5);
}
