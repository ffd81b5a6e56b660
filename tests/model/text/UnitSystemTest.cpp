/*
 * Exercises UnitSystem and the conversion functions of namespace unit against fixed texts and
 * numbers. Most tests loop over rows that hold a system number, an input and the expected result,
 * so a new case is usually one more row. System 0 is metric and 1 is imperial, while lengths under
 * another number come out metric. A UnitSystem takes its system from the constructor or from Init,
 * and later calls on the object follow the last one set.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/text/UnitSystem.h"

TEST(UnitSystem, DistanceAndElevationTexts)
{
    struct Case {
        int system;
        double metres;
        int decimals;
        const wchar_t* distance;
        const wchar_t* elevation;
    };
    // The distance uses the largest unit in which the value reaches 1: 1000 m is 1093.6 yd, short
    // of the 1760 yd of a mile, so it prints as 1094 yd. The decimals apply to the largest unit
    // alone, which is why 0.5 m with two decimals is plain "50 cm". Elevation stays in one unit
    // without decimals.
    const Case cases[] = {
        {0, 1500, 2, L"1.50 km", L"1500 m"}, {0, 999, 2, L"999 m", L"999 m"},
        {0, 0.5, 2, L"50 cm", L"0 m"}, // halves round to even
        {0, 0.0042, 2, L"4 mm", L"0 m"},     {0, 0, 2, L"0 m", L"0 m"},
        {0, -5, 2, L"-5 m", L"-5 m"}, // below every unit: the base unit
        {1, 2000, 1, L"1.2 mi", L"6562 ft"}, {1, 10, 1, L"11 yd", L"33 ft"},
        {1, 0.5, 1, L"2 ft", L"2 ft"},       {1, 1000, 3, L"1094 yd", L"3281 ft"},
        {7, 1500, 0, L"2 km", L"1500 m"}, // any other system is metric
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + " " + std::to_string(c.metres));
        UnitSystem units(c.system);
        EXPECT_EQ(units.FormatDistance(c.metres, c.decimals), c.distance);
        EXPECT_EQ(units.FormatElevation(c.metres), c.elevation);
    }
    // One decimal is kept, and the minus sign survives rounding to zero.
    EXPECT_EQ(FormatPercent(12.345), L"12.3 %");
    EXPECT_EQ(FormatPercent(-0.04), L"-0.0 %");
}

TEST(UnitSystem, TablesAndTemperatures)
{
    UnitSystem units;
    EXPECT_EQ(units.GetUnitCount(), 4u);
    EXPECT_STREQ(units.GetLargestUnit().m_name, L"km");
    EXPECT_STREQ(units.GetElevationUnit().m_name, L"m");
    EXPECT_STREQ(units.GetTemperatureUnit(), L"\u00B0C");
    EXPECT_EQ(units.ToDisplayTemperature(21.5), 21.5);
    // Init switches the existing object, so the expectations from here on depend on this call.
    units.Init(UnitSystem::kImperial);
    EXPECT_EQ(units.GetUnitCount(), 3u);
    EXPECT_STREQ(units.GetBaseUnit().m_name, L"yd");
    EXPECT_STREQ(units.GetElevationUnit().m_name, L"ft");
    EXPECT_STREQ(units.GetTemperatureUnit(), L"\u00B0F");
    EXPECT_DOUBLE_EQ(units.ToDisplayTemperature(100), 212);
    // The two temperature scales meet at -40.
    EXPECT_DOUBLE_EQ(units.FromDisplayTemperature(-40), -40);
    // The factors per metre agree with the yard of 0.9144 m.
    for (unsigned i = 0; i < units.GetUnitCount(); ++i)
        EXPECT_NEAR(units.GetUnit(i).m_perMetre * units.GetUnit(i).m_size * 0.9144, 1, 1e-15) << i;
    // With a system that is neither metric nor imperial, both temperature conversions give 0,
    // while the unit text is still the Celsius one.
    units.Init(2);
    EXPECT_EQ(units.ToDisplayTemperature(30), 0);
    EXPECT_EQ(units.FromDisplayTemperature(30), 0);
    EXPECT_STREQ(units.GetTemperatureUnit(), L"\u00B0C");
}

TEST(UnitSystem, NiceScaleLength)
{
    struct Case {
        int system;
        double metres;
        const wchar_t* text;
        double ratio;
    };
    // The ratio is the round length divided by the requested one: 3700 m becomes 2.5 km, about
    // 0.676, and 180 m becomes 200 m, about 1.11. Rounding may thus go either way, and 9.99 m
    // drops to 5 m rather than rising to 10 m.
    const Case cases[] = {
        {0, 3700, L"2.5 km", 2.5 / 3.7},
        {0, 20000, L"20 km", 1},
        {0, 1300, L"1.5 km", 1.5 / 1.3},
        {0, 180, L"200 m", 200.0 / 180},
        {0, 9.99, L"5 m", 5 / 9.99},
        {0, 0.0005, L"0.5 mm", 1}, // below the smallest unit
        {1, 1700, L"1 mi", 1760 / (1700 * 1.0936132983377078)},
        {1, 0.6, L"2 ft", 2 / (0.6 * 1.0936132983377078 / 0.3333333333333333)},
        {0, 0, L"", 0},
        {0, -10, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        // The old content shows that the text is overwritten, and emptied for zero and negative
        // lengths.
        std::wstring text = L"old";
        EXPECT_NEAR(UnitSystem(c.system).NiceScaleLength(c.metres, &text), c.ratio, 1e-12);
        EXPECT_EQ(text, c.text);
    }
    // The text output may be left out.
    EXPECT_NEAR(UnitSystem().NiceScaleLength(3700), 2.5 / 3.7, 1e-12);
}

TEST(UnitSystem, Conversions)
{
    using namespace unit;
    struct Case {
        double (*convert)(double);
        double in, out;
    };
    // The pace functions take metres per second and return seconds for the distance: 4 m/s gives
    // 100 / 4 = 25 s per 100 m.
    const Case cases[] = {
        {CelsiusToFahrenheit, 100, 212},
        {MetresToKilometres, 1500, 1.5},
        {MetresToFeet, 0.9144, 3},
        {MetresToMiles, 1609.344, 1},
        {MpsToKmh, 10, 36},
        {MetresToYards, 0.9144, 1},
        {MpsToMph, 0.44704, 1},
        {PacePer100m, 4, 25},
        {PacePerKm, 4, 250},
        {PacePer100yd, 0.9144, 100},
        {PacePerMile, 1609.344 / 360, 360},
        {Identity, -3.5, -3.5},
    };
    // The tolerance scales with the expected value, so a row expecting 0 would demand an exact
    // match.
    for (const Case& c : cases)
        EXPECT_NEAR(c.convert(c.in), c.out, 1e-9 * std::fabs(c.out)) << c.in;
    // Standing still gives an infinite pace, which callers have to expect.
    EXPECT_TRUE(std::isinf(PacePerKm(0)));
}
