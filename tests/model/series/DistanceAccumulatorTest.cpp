/*
 * Feeds points along a meridian to the accumulator, with a break and a reset between them.
 */
#include <gtest/gtest.h>

#include "model/series/DistanceAccumulator.h"

TEST(Statistics, DistanceAccumulatorInParts)
{
    DistanceAccumulator d(kGeoGreatCircle);
    EXPECT_EQ(d.Add(0, 0), 0);
    const double degree = 2.00016e7 / 180;
    EXPECT_NEAR(d.Add(1, 0), degree, 1e-6);
    EXPECT_NEAR(d.Add(3, 0), 2 * degree, 1e-6);
    d.Restart();
    EXPECT_EQ(d.Add(10, 0), 0); // no step across the break
    EXPECT_NEAR(d.Add(10.5, 0), degree / 2, 1e-6);
    // Five points were added, but the first and the one after Restart make no step: 1 + 2 + 0.5 =
    // 3.5 degrees.
    EXPECT_NEAR(d.GetTotal(), 3.5 * degree, 1e-6);
    EXPECT_EQ(d.GetStepCount(), 5);
    EXPECT_EQ(d.GetCountedSteps(), 3);
    EXPECT_NEAR(d.GetShortestStep(), degree / 2, 1e-6);
    EXPECT_NEAR(d.GetLongestStep(), 2 * degree, 1e-6);
    d.Reset();
    EXPECT_EQ(d.GetTotal(), kNoValue);
    EXPECT_EQ(d.Add(5, 5), 0);
    EXPECT_EQ(d.GetMethod(), kGeoGreatCircle);
}
