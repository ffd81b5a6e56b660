/*
 * Pins the limits that two device descriptions report and the item names built from them. The two
 * belong together: the maximum of a kind sets how many digits a number is padded to, so a changed
 * limit in the first test can change the names expected in the second.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/items/Geko201.h"
#include "model/items/StandardDeviceTraits.h"

TEST(DeviceTraits, FiguresOfEachDevice)
{
    Geko201 geko;
    EXPECT_EQ(geko.GetCapacityFigure1(), 12);
    EXPECT_EQ(geko.GetCapacityFigure2(), 6);
    EXPECT_EQ(geko.GetMaxWaypoints(), 500);
    EXPECT_EQ(geko.GetMaxRoutes(), 20);
    EXPECT_EQ(geko.GetMaxTracks(), 100);
    EXPECT_EQ(geko.GetMaxRoutePoints(), 125);
    const DeviceTraits& standard = StandardDeviceTraits::Instance();
    EXPECT_EQ(standard.GetCapacityFigure1(), 8);
    EXPECT_EQ(standard.GetCapacityFigure2(), 8);
    EXPECT_EQ(standard.GetMaxWaypoints(), 500);
    EXPECT_EQ(standard.GetMaxRoutes(), 20);
    EXPECT_EQ(standard.GetMaxTracks(), 1);
    EXPECT_EQ(standard.GetMaxRoutePoints(), 125);
    // Compared by address: both calls must return the same object.
    EXPECT_EQ(&standard, &StandardDeviceTraits::Instance());
}

// The number is padded to the digits of the device's maximum of that kind; a larger
// number is written whole.
TEST(DeviceTraits, NamesArePaddedToTheDigitsOfTheMaximum)
{
    Geko201 geko;
    const DeviceTraits& standard = StandardDeviceTraits::Instance();
    // At most 20 routes means two digits, R05. For tracks the Geko's 100 gives T007, while the
    // standard device's 1 gives T7.
    struct Row {
        const DeviceTraits* traits;
        char kind;
        int number;
        const wchar_t* name;
    } rows[] = {
        {&geko, 'R', 5, L"R05"},        {&geko, 'T', 7, L"T007"},       {&geko, 'W', 12, L"W012"},
        {&geko, 'W', 0, L"W000"},       {&geko, 'T', 12345, L"T12345"}, {&geko, 'R', -3, L"R-3"},
        {&standard, 'T', 7, L"T7"},     {&standard, 'T', 10, L"T10"},   {&standard, 'R', 5, L"R05"},
        {&standard, 'W', 499, L"W499"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, row.kind) + std::to_string(row.number));
        // Old content, to show that the name is replaced and not appended to.
        std::wstring name = L"old";
        bool ok = row.kind == 'R'   ? row.traits->MakeRouteName(name, row.number)
                  : row.kind == 'T' ? row.traits->MakeTrackName(name, row.number)
                                    : row.traits->MakeWaypointName(name, row.number);
        EXPECT_TRUE(ok);
        EXPECT_EQ(name, row.name);
    }
}
