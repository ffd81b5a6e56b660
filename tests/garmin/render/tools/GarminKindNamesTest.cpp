/*
 * Looks up object names by kind and code, then walks the point, area and line tables by index.
 * Gaps in a table and a kind without a table both give "Unknown" rather than a failure.
 */
#include <gtest/gtest.h>

#include "garmin/render/tools/GarminKindNames.h"

TEST(GarminKindNamesTest, LookUpsAndTableEnds)
{
    const struct {
        int kind;
        uint32_t code;
        const wchar_t* name;
    } rows[] = {
        {0, 0x2F06, L"Services - Bank/ATM"},
        {0, 0x1705, L"Marine - Daybeacon, green square"},
        {0, 0x1B05, L"Marine - Daybeacon, green square"},
        {0, 0x0100, L"Cities - Large city (over 10M)"},
        {0, 0x6618, L"Land - Wooded area"},
        {0, 0x2A17, L"Unknown"}, // a gap inside a listed type
        {1, 0x53, L"Sand/Tidal/Mud flat"},
        {1, 0x10, L"Unknown"},
        {2, 0x17, L"Unknown"},
        {2, 0x2B, L"Water - Marine hazard (no line)  "},
        {3, 0x01, L"Unknown"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(GarminObjectKindName(row.kind, row.code), row.name);
    }
    const struct {
        GarminKindTable table;
        size_t count;
    } tables[] = {{GarminKindTable::Point, 396}, {GarminKindTable::Area, 53}, {GarminKindTable::Line, 43}};
    // Collects the longest name over all three tables, to compare with the length the module
    // reports. A longer name added to any table must therefore show up in that value. The index
    // equal to the count must already be refused.
    size_t longest = 0;
    for (const auto& t : tables) {
        EXPECT_EQ(GarminKindCount(t.table), t.count);
        std::wstring name;
        uint32_t code = 0;
        for (size_t i = 0; i < t.count; ++i) {
            ASSERT_TRUE(GarminKindNameAt(t.table, i, name, code));
            longest = std::max(longest, name.size());
        }
        EXPECT_FALSE(GarminKindNameAt(t.table, t.count, name, code));
    }
    EXPECT_EQ(GarminKindNameMaxLength(), longest);
}
