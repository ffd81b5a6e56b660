#include <cmath>

#include <gtest/gtest.h>

#include "model/geo/CrossTrack.h"
#include "model/geo/GeoLine.h"

TEST(CrossTrack, AngleAndFraction)
{
    const double deg = geo::kDegToRad;
    struct Case {
        double lat1, lon1, lat2, lon2, latP, lonP;
        double angle, fraction;
    };
    const Case cases[] = {
        {0, 0, 0, 10, 0, 0, 0, 0},         // at the start
        {0, 0, 0, 10, 0, 10, 0, 1},        // at the end
        {0, 0, 0, 10, 1, 5, 1 * deg, 0.5}, // beside the middle of a parallel-free segment
        {0, 0, 0, 10, -2, 2.5, 2 * deg, 0.25},
        {0, 0, 0, 0.01, 0, 0.03, 0.02 * deg, 1},      // beyond the end of a short segment
        {0, 0.01, 0, 0.02, 0, 0.005, 0.005 * deg, 0}, // before its start
        {10, 20, 10, 20, 10, 21,
         std::acos(std::sin(10 * deg) * std::sin(10 * deg) +
                   std::cos(10 * deg) * std::cos(10 * deg) * std::cos(deg)),
         0},                                     // coinciding ends
        {0, 0, 0, 180, 0, 90, 0, 0.5},           // antipodal ends: no great circle of their own
        {0, 0, 0, 10, 90, 0, geo::kPi / 2, 0.5}, // P at the pole of the segment's circle
    };
    // acos near 1 limits small angles to about 1e-10 rad (0.6 mm on the earth).
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latP << " " << c.lonP << " from " << c.lat1 << " " << c.lon1
                                        << " - " << c.lat2 << " " << c.lon2);
        double fraction = -1;
        EXPECT_NEAR(CrossTrackAngle(c.lat1, c.lon1, c.lat2, c.lon2, c.latP, c.lonP, &fraction), c.angle,
                    1e-10);
        EXPECT_NEAR(fraction, c.fraction, 1e-9);
    }
    EXPECT_EQ(CrossTrackAngle(0, 0, 0, 10, 1, 5), CrossTrackAngle(0, 0, 0, 10, 1, 5, nullptr));
}

TEST(CrossTrack, Vectors)
{
    GeoVector out;
    VectorCross({1, 0, 0}, {0, 1, 0}, out);
    EXPECT_EQ(out, (GeoVector{0, 0, 1}));
    EXPECT_EQ(VectorDot({1, 2, 3}, {4, 5, 6}), 32);
    // A dot product a hair above 1 from rounding must not give NaN.
    EXPECT_EQ(VectorAngle({1, 0, 0}, {1.0000000000000002, 0, 0}), 0);
    EXPECT_NEAR(VectorAngle({1, 0, 0}, {-1, 0, 0}), geo::kPi, 1e-15);
}
