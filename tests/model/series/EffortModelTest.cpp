/*
 * Checks the cycling power model and the two models that turn climbs into equivalent flat
 * distance. ProfileParameters supplies a parameter set for a profile and a speed; the tests change
 * single fields of it and build a CyclePower from the result. That model converts speed to power
 * and back, so each direction can check the other. The flat distance models are tested with fixed
 * steps, invalid arguments and copies.
 */
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/series/CyclePower.h"
#include "model/series/EquivalentFlatDistanceCycling.h"
#include "model/series/EquivalentFlatDistanceRunning.h"

TEST(CyclePower, SpeedAndPowerInvertEachOtherOverAllBikesTyresAndRiders)
{
    const double gradients[] = {-8, -2, 0, 3, 12};
    const double speeds[] = {1.5, 5, 9, 14, 20};
    const double winds[] = {-1, 0, 4};
    int pedalled = 0, checked = 0;
    for (int profile = 0; profile < EquivalentFlatDistanceCycling::kProfileCount; ++profile) {
        for (int bike = 0; bike < CycleParameters::kBikeTypes; ++bike) {
            for (int tyreA = 0; tyreA < CycleParameters::kTyreTypes; ++tyreA) {
                for (int tyreB = 0; tyreB < CycleParameters::kTyreTypes; ++tyreB) {
                    for (double speed : speeds) {
                        // The parameters depend on the speed as well as the profile, so they are
                        // fetched anew for each speed, before bike and tyres are overwritten.
                        CycleParameters p = EquivalentFlatDistanceCycling::ProfileParameters(profile, speed);
                        p.m_bikeType = bike;
                        p.m_tyreA = tyreA;
                        p.m_tyreB = tyreB;
                        for (double gradient : gradients) {
                            for (double wind : winds) {
                                p.m_gradient = gradient;
                                p.m_headWind = wind;
                                const CyclePower model(p);
                                const double power = model.PowerAtSpeed(speed);
                                const double back = model.SpeedAtPower(power);
                                ++checked;
                                SCOPED_TRACE(std::to_string(profile) + " " + std::to_string(bike) + " " +
                                             std::to_string(tyreA) + std::to_string(tyreB) + " at " +
                                             std::to_string(speed) + " m/s, " + std::to_string(gradient) +
                                             " %, wind " + std::to_string(wind));
                                ASSERT_TRUE(std::isfinite(power));
                                // Only with positive power must the round trip return the same
                                // speed. Otherwise a faster speed may need the same power, so the
                                // check goes through the power instead.
                                if (power > 0) {
                                    // Pedalling: the speed comes back.
                                    ++pedalled;
                                    ASSERT_NEAR(back, speed, 1e-12 * speed);
                                } else {
                                    // Freewheeling or braking: the fastest speed with that
                                    // power, legs still.
                                    CycleParameters still = p;
                                    still.m_cadence = 0;
                                    ASSERT_GE(back, speed - 1e-9);
                                    // The added 1 keeps the tolerance from vanishing near zero
                                    // power: it is 1e-7 W at 0 W and about 3e-5 W at -300 W.
                                    ASSERT_NEAR(CyclePower(still).PowerAtSpeed(back), power,
                                                1e-7 * (1 + std::fabs(power)));
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    // Profiles, bikes, 6 x 6 tyre pairs, speeds, gradients and winds make 243000 cases; a change
    // to one of the model's counts shows up here.
    EXPECT_EQ(checked, 6 * 15 * 36 * 5 * 5 * 3);
    // Makes sure that the strict comparison of speeds ran for more than half of the cases.
    EXPECT_GT(pedalled, checked / 2);
}

TEST(CyclePower, FreewheelingTailWindAndBadTypes)
{
    CycleParameters p = EquivalentFlatDistanceCycling::ProfileParameters(0, 10);
    p.m_gradient = -10;
    const double freewheeling = CyclePower(p).PowerAtSpeed(8);
    ASSERT_LT(freewheeling, 0);
    CycleParameters still = p;
    still.m_cadence = 0;
    // Exactly equal, since the cadence has no influence while freewheeling.
    EXPECT_EQ(freewheeling, CyclePower(still).PowerAtSpeed(8));

    p.m_gradient = 0;
    p.m_headWind = -6;
    // With 6 m/s from behind, a rider at 5 m/s meets air at 5 - 6 = -1 m/s, for which there is no
    // result. At 6 m/s the air stands still relative to the rider, and the power is a number
    // again.
    EXPECT_TRUE(std::isnan(CyclePower(p).PowerAtSpeed(5)));
    EXPECT_FALSE(std::isnan(CyclePower(p).PowerAtSpeed(6)));

    p.m_headWind = 0;
    // Bike types run from 0 to 14, so 15 is the first invalid one. It is set back below so that
    // the tyre alone is at fault in the last check.
    p.m_bikeType = 15;
    EXPECT_TRUE(std::isnan(CyclePower(p).PowerAtSpeed(5)));
    p.m_bikeType = 0;
    p.m_tyreB = -1;
    EXPECT_TRUE(std::isnan(CyclePower(p).SpeedAtPower(100)));
}

TEST(CyclePower, PlausibleFigures)
{
    // Rough figures any cyclist knows: touring at 20 km/h takes some 80 to 130 W, a road
    // bike in the drops at 40 km/h some 300 to 450 W. Up 8 % with 200 W, 88.5 kg would go
    // 9.7 km/h against gravity and rolling alone (195 W at the wheel over 72.4 N); air
    // drag takes a little of that.
    EXPECT_NEAR(
        CyclePower(EquivalentFlatDistanceCycling::ProfileParameters(0, 20 / 3.6)).PowerAtSpeed(20 / 3.6), 105,
        25);
    // The centre and tolerance span the range named above: 375 - 75 = 300 W to 375 + 75 = 450 W.
    EXPECT_NEAR(
        CyclePower(EquivalentFlatDistanceCycling::ProfileParameters(3, 40 / 3.6)).PowerAtSpeed(40 / 3.6), 375,
        75);
    CycleParameters climb = EquivalentFlatDistanceCycling::ProfileParameters(2, 3);
    climb.m_gradient = 8;
    // Accepts 9.1 to 9.7 km/h, the upper end being the figure without air drag.
    EXPECT_NEAR(CyclePower(climb).SpeedAtPower(200) * 3.6, 9.4, 0.3);
}

TEST(EquivalentFlatDistanceCycling, ProfilesAndSteps)
{
    for (int profile = 0; profile < 6; ++profile)
        EXPECT_TRUE(EquivalentFlatDistanceCycling(profile, 6).IsValid());
    // The same profile at three speeds: the faster the ride, the lighter the bike, from 8.5 kg at
    // 20 km/h to 7.0 kg at 35 km/h.
    const EquivalentFlatDistanceCycling tops30(2, 30 / 3.6), tops35(2, 35 / 3.6), tops20(2, 20 / 3.6);
    EXPECT_EQ(tops30.GetName(), L"Racing Bike (tops)");
    EXPECT_EQ(tops30.GetParameters().m_riderMass, 80);
    EXPECT_EQ(tops30.GetParameters().m_bikeMass, 7.5);
    EXPECT_EQ(tops35.GetParameters().m_riderMass, 70);
    EXPECT_EQ(tops35.GetParameters().m_bikeMass, 7.0);
    EXPECT_EQ(tops20.GetParameters().m_bikeMass, 8.5);
    EXPECT_EQ(tops20.GetParameters().m_cadence, 80);
    EXPECT_EQ(EquivalentFlatDistanceCycling(5, 8).GetParameters().m_bikeType, 10);

    // A speed of 0 makes the model invalid; it then yields a distance of 0 and no flat power.
    const EquivalentFlatDistanceCycling stopped(0, 0);
    EXPECT_FALSE(stopped.IsValid());
    EXPECT_EQ(stopped.Compute(5, 100, 105, 100), 0);
    double watts = -1;
    EXPECT_FALSE(stopped.GetFlatPower(watts));
    // Profile 8 is out of range and takes the name of profile 8 - 6 = 2, yet stays invalid.
    const EquivalentFlatDistanceCycling folded(8, 5);
    EXPECT_FALSE(folded.IsValid());
    EXPECT_EQ(folded.GetName(), L"Racing Bike (tops)");

    const EquivalentFlatDistanceCycling touring(0, 20 / 3.6);
    // Either a level step or a zero gradient is enough for 0, even where the other argument says
    // uphill.
    EXPECT_EQ(touring.Compute(5, 100, 100, 100), 0); // level
    EXPECT_EQ(touring.Compute(0, 100, 105, 100), 0);
    EXPECT_GT(touring.Compute(5, 100, 105, 100), 100);
    EXPECT_LT(touring.Compute(-8, 100, 92, 100), 0);
    ASSERT_TRUE(touring.GetFlatPower(watts));
    EXPECT_NEAR(watts,
                CyclePower([&] {
                    // Works on a copy: flat power is expected at altitude 0, whatever altitude the
                    // profile has.
                    CycleParameters p = touring.GetParameters();
                    p.m_altitude = 0;
                    return p;
                }())
                    .PowerAtSpeed(20 / 3.6),
                1e-12);

    std::unique_ptr<EquivalentFlatDistance> copy = touring.Clone();
    EXPECT_EQ(copy->GetName(), touring.GetName());
    EXPECT_EQ(copy->Compute(5, 100, 105, 100), touring.Compute(5, 100, 105, 100));
}

TEST(EquivalentFlatDistanceRunning, TableSteps)
{
    const EquivalentFlatDistanceRunning average(0), badDownhill(1), none(2);
    EXPECT_TRUE(average.IsValid());
    EXPECT_EQ(average.GetName(), L"Average Runner");
    EXPECT_EQ(badDownhill.GetName(), L"Bad Downhill Runner");
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Compute(5, 0, 10, 100), 0);
    // A drop of 10 m times the table's -4.15 gives -41.5. The next gradient lies halfway between
    // two entries, so their mean of -3.665 applies and gives -36.65.
    EXPECT_NEAR(average.Compute(-5, 110, 100, 200), -41.5, 1e-9);
    EXPECT_NEAR(average.Compute(-7.5, 110, 100, 200), 10 * (-4.15 + -3.18) / 2, 1e-9);
    EXPECT_NEAR(average.Compute(25, 0, 10, 200), 10 * 6.85, 1e-9); // extended beyond the table
    EXPECT_EQ(average.Compute(5, 100, 100, 200), 0);
    // This runner gains nothing on a descent of 15 %.
    EXPECT_EQ(badDownhill.Compute(-15, 100, 90, 200), 0);
    EXPECT_NEAR(badDownhill.Compute(10, 90, 100, 200), 64, 1e-9);
    double watts = 0;
    EXPECT_FALSE(average.GetFlatPower(watts));

    std::unique_ptr<EquivalentFlatDistance> copy = average.Clone();
    EXPECT_NEAR(copy->Compute(-5, 110, 100, 200), -41.5, 1e-9);
    // Starts as the other runner, so the assignment has to replace both name and table. The last
    // argument differs from the calls above without changing the result.
    EquivalentFlatDistanceRunning assigned(1);
    assigned = average;
    EXPECT_EQ(assigned.GetName(), L"Average Runner");
    EXPECT_NEAR(assigned.Compute(-5, 110, 100, 0), -41.5, 1e-9);
}
