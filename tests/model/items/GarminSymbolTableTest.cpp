/*
 * Checks two fixed tables: symbols, found by device number, GPX name or index, and colours, found
 * by index, colour value or device code. They treat a miss differently: the symbol table answers
 * -1 or a null pointer, whereas the colour table falls back to row 0, the default colour.
 */
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/items/GarminColorTable.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/NoValue.h"

TEST(GarminSymbolTable, Lookups)
{
    const GarminSymbolTable table;
    EXPECT_EQ(table.IndexOfNumber(20), -1);
    EXPECT_EQ(table.IndexOfNumber(8196), 67);
    EXPECT_STREQ(table.GetGpxName(67), "TracBack Point");
    // Names match in full and by case, so a trailing blank fails as well.
    EXPECT_EQ(table.IndexOfName("flag"), -1);
    EXPECT_EQ(table.IndexOfName("Flag"), GarminSymbolTable::kFlagIndex);
    EXPECT_EQ(table.GetSymbolNumber(GarminSymbolTable::kFlagIndex), 178);
    EXPECT_STREQ(table.GetGpxName(GarminSymbolTable::kScenicAreaIndex), "Scenic Area");
    EXPECT_EQ(table.IndexOfName("Scenic Area "), -1);
    EXPECT_EQ(table.IndexOfName(""), -1);
    EXPECT_STREQ(table.GetGpxName(0), "Anchor");
    EXPECT_STREQ(table.GetGpxName(220), "Triangle, Red");
    EXPECT_EQ(table.GetSymbolNumber(220), 8353);
    // Row 220 is the last, which makes 221 and -1 the nearest indexes outside the table.
    EXPECT_EQ(table.GetSymbolNumber(221), -1);
    EXPECT_EQ(table.GetSymbolNumber(-1), -1);
    EXPECT_EQ(table.GetGpxName(221), nullptr);
    EXPECT_EQ(table.GetDisplayName(-1), nullptr);
    EXPECT_STREQ(table.GetDisplayName(150), L"Fishing Hot Spot Facility");
}

TEST(GarminSymbolTable, EveryRowFindsItself)
{
    const GarminSymbolTable table;
    std::set<int> numbers;
    for (int i = 0; i < GarminSymbolTable::kCount; ++i) {
        SCOPED_TRACE(i);
        // If two rows shared a number or a name, one of them would find the other's index, so the
        // round trip also shows that both are unique.
        EXPECT_EQ(table.IndexOfNumber(table.GetSymbolNumber(i)), i);
        EXPECT_EQ(table.IndexOfName(table.GetGpxName(i)), i);
        const char* gpx = table.GetGpxName(i);
        // The iterator pair widens each char by itself, which is enough for ASCII names.
        EXPECT_EQ(std::wstring(table.GetDisplayName(i)), std::wstring(gpx, gpx + std::strlen(gpx)));
        numbers.insert(table.GetSymbolNumber(i));
    }
    EXPECT_EQ(numbers.size(), 221u);
}

TEST(GarminColorTable, Lookups)
{
    EXPECT_EQ(GarminColorTable::Count(), 17);
    EXPECT_STREQ(GarminColorTable::Get(-1).displayName, L"Default Color");
    EXPECT_STREQ(GarminColorTable::Get(17).displayName, L"Default Color");
    EXPECT_EQ(GarminColorTable::Get(0).color, kDefaultColor);
    EXPECT_EQ(GarminColorTable::Get(0).code, 255);
    EXPECT_EQ(GarminColorTable::Get(10).color, 0x0000FFu); // red, as 0x00BBGGRR
    EXPECT_STREQ(GarminColorTable::Get(16).displayName, L"White");
    EXPECT_EQ(GarminColorTable::IndexOfColor(0xFF0000), 13);
    EXPECT_EQ(GarminColorTable::IndexOfColor(0x123456), 0); // not a device colour
    EXPECT_EQ(GarminColorTable::Get(GarminColorTable::IndexOfColor(0x123456)).code, 255);
    // Code 0 is in row 1 and code 15 in row 16; 16 belongs to no row and gives the default.
    EXPECT_EQ(GarminColorTable::IndexOfCode(0), 1);
    EXPECT_EQ(GarminColorTable::IndexOfCode(15), 16);
    EXPECT_EQ(GarminColorTable::IndexOfCode(16), 0);
}
