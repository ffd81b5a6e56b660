// LengthUnitTable and SpeedUnitTable: list texts, sizes and the conversion of entered
// speeds and paces.
#include <gtest/gtest.h>

#include "model/text/LengthUnitTable.h"
#include "model/text/SpeedUnitTable.h"

TEST(UnitTablesTest, LengthRows)
{
    ASSERT_EQ(LengthUnitTable::GetCount(), 6u);
    EXPECT_EQ(LengthUnitTable::GetListText(0), L"feet (ft)");
    EXPECT_EQ(LengthUnitTable::GetListText(4), L"internat. statue miles (mi)");
    EXPECT_EQ(LengthUnitTable::GetRow(5)->m_metres, 1852.0);
    // An index past the end or below zero gives a null row and an empty list text, so callers must
    // check the row before using it.
    EXPECT_EQ(LengthUnitTable::GetRow(6), nullptr);
    EXPECT_EQ(LengthUnitTable::GetRow(-1), nullptr);
    EXPECT_EQ(LengthUnitTable::GetListText(6), L"");
}

TEST(UnitTablesTest, SpeedsAndPaces)
{
    ASSERT_EQ(SpeedUnitTable::GetCount(), 9u);
    EXPECT_EQ(SpeedUnitTable::GetListText(3), L"seconds per km (s/km)");
    EXPECT_EQ(SpeedUnitTable::GetListText(8), L"nautical miles per hour (nmi/h)");
    struct Case {
        int unit;
        double value, metresPerSecond;
    };
    // For a pace the entered value is a divisor: 300 s/km is 1000 / 300, about 3.33 m/s. A pace of
    // 0 gives speed 0 instead of a division by zero, and so do the unit numbers 9 and -1, which
    // lie outside the table.
    const Case cases[] = {
        {0, 2.5, 2.5},   {1, 36, 10},   {2, 20, 5},       {3, 300, 1000.0 / 300}, {3, 0, 0}, {4, 1, 0.9144},
        {5, 10, 4.4704}, {6, 91.44, 1}, {7, 1609.344, 1}, {8, 3600, 1852},        {9, 1, 0}, {-1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_DOUBLE_EQ(SpeedUnitTable::ToMetresPerSecond(c.unit, c.value), c.metresPerSecond);
    }
    // A negative factor marks a pace, so the flag and the sign must be changed together.
    for (int unit = 0; unit < 9; ++unit)
        EXPECT_EQ(SpeedUnitTable::GetRow(unit)->m_pace, SpeedUnitTable::GetRow(unit)->m_factor < 0);
}
