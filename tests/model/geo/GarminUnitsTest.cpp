#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "model/geo/GarminUnits.h"

TEST(GarminUnits, SemicirclesBothWays)
{
    struct Row {
        double degrees;
        int32_t semicircles;
    };
    const Row rows[] = {
        {0, 0},
        {90, 1 << 30},
        {-90, -(1 << 30)},
        {45.5, 542836144}, // 45.5 * 2^31 / 180 = 542836144.36, truncated toward zero
        {-45.5, -542836144},
        {180, INT32_MAX - 1}, // 2^31 does not fit; INT32_MAX stays the "no position" value
        {-180, INT32_MIN},
        {1e300, INT32_MAX - 1},
        {std::numeric_limits<double>::quiet_NaN(), INT32_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.degrees);
        EXPECT_EQ(DegreesToSemicircles(row.degrees), row.semicircles);
    }
    EXPECT_EQ(SemicirclesToDegrees(1 << 30), 90.0);
    EXPECT_EQ(SemicirclesToDegrees(INT32_MIN), -180.0);
    // Every semicircle value survives the trip through degrees.
    for (int32_t n : {1, -1, 12345678, -987654321, INT32_MAX - 1, INT32_MIN})
        EXPECT_EQ(DegreesToSemicircles(SemicirclesToDegrees(n)), n) << n;
}

TEST(GarminUnits, DeviceTimes)
{
    EXPECT_EQ(GarminTimeToTime(1), 631065601);
    EXPECT_EQ(GarminTimeToTime(0), 0);
    EXPECT_EQ(GarminTimeToTime(0xFFFFFFFFu), 0);
    EXPECT_EQ(GarminTimeToTime(0xFFFFFFFEu), 631065600 + int64_t{0xFFFFFFFE});
    EXPECT_EQ(TimeToGarminTime(631065601), 1u);
    EXPECT_EQ(TimeToGarminTime(1714557600), 1714557600u - 631065600u);
    EXPECT_EQ(TimeToGarminTime(0), 0xFFFFFFFFu);         // no time
    EXPECT_EQ(TimeToGarminTime(631065600), 0xFFFFFFFFu); // the epoch itself reads as none
    EXPECT_EQ(TimeToGarminTime(100000), 0xFFFFFFFFu);    // before the epoch
}
