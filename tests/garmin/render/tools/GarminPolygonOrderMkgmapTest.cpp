// The polygon-order editor on TYP files compiled by mkgmap from texts generated from seeds:
// the items and levels are those of the text's draw order (extended types left out), and
// random moves on them keep the order sound.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/render/TypFixture.h"
#include "garmin/render/tools/GarminPolygonOrder.h"
#include "model/text/TextEncoding.h"
#include "support/TestSupport.h"

namespace {

// The standard polygons of typ_text.py's expectations: (level from 0, type, name).
std::vector<GarminPolygonOrderItem> ExpectedItems(const std::string& tsv)
{
    // Turns the tab-separated expectations into items. Only rows whose first field is "polygon"
    // and that have at least seven fields are taken, so other rows and blank lines drop out here.
    std::vector<GarminPolygonOrderItem> items;
    std::istringstream lines(tsv);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        if (f.size() < 7 || f[0] != "polygon")
            continue;
        // Base 16 lets strtoul accept the code with or without a leading 0x.
        const unsigned long code = std::strtoul(f[1].c_str(), nullptr, 16);
        // Codes from 0x100 up are the extended types, which the editor leaves out too. The seventh
        // field counts levels from 1, the items from 0, so a 3 in the text becomes level 2.
        if (code < 0x100)
            items.push_back({std::atoi(f[6].c_str()) - 1, static_cast<uint8_t>(code), Utf8ToWide(f[2])});
    }
    return items;
}

// Orders by level and then type, so two lists can be compared without regard to the order inside a
// level. It takes its argument by value, so the caller's list keeps its order.
std::vector<GarminPolygonOrderItem> Sorted(std::vector<GarminPolygonOrderItem> items)
{
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return std::tie(a.level, a.type) < std::tie(b.level, b.type);
    });
    return items;
}

TEST(GarminPolygonOrderMkgmapTest, ItemsAndLevelsOfTheText)
{
    LV_REQUIRE_TOOL("mkgmap");
    LV_REQUIRE_TOOL("python3");
    // The fixed seed makes the same moves come up on each run, so a reported move number can be
    // found again.
    std::mt19937 random(113);
    for (int seed = 11; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        const lvtest::TypFixture fixture = lvtest::GetTypFixture(seed);
        ASSERT_TRUE(fixture.error.empty()) << fixture.error;
        const std::vector<GarminPolygonOrderItem> expected =
            ExpectedItems(lvtest::ReadFileBytes(fixture.expected));
        ASSERT_GE(expected.size(), 3u);

        GarminPolygonOrder order;
        // ReadTyp reports success through an empty message text.
        EXPECT_TRUE(order.ReadTyp(Utf8ToWide(fixture.typ.string())).text.empty());
        // This is a copy on purpose of the comparison at the end: the moves below change the
        // order's own items, while this list keeps the state as read.
        const std::vector<GarminPolygonOrderItem> items = order.GetItems();
        EXPECT_EQ(Sorted(items), Sorted(expected));
        // Sorted() above hides the order of the list, so the levels' order is checked here on the
        // items as they were read.
        EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                                   [](const auto& a, const auto& b) { return a.level < b.level; }));

        const int count = static_cast<int>(items.size());
        for (int move = 0; move < 100; ++move) {
            const int selection = static_cast<int>(random() % count);
            if (random() % 2)
                order.MoveUp(selection);
            else
                order.MoveDown(selection);
            const std::vector<GarminPolygonOrderItem>& now = order.GetItems();
            for (int i = 1; i < count; ++i) {
                // A negative step would mean that levels are out of order, and a step above 1 that
                // a level is empty. Both must hold after each move, not just after the last one.
                const int step = now[i].level - now[i - 1].level;
                ASSERT_TRUE(step == 0 || step == 1) << "move " << move << " item " << i;
            }
        }
        // Moves may change positions and levels, but must not lose, double or alter a type.
        // Sorting both lists takes the positions out of the comparison.
        std::vector<int> before, after;
        for (const auto& item : items)
            before.push_back(item.type);
        for (const auto& item : order.GetItems())
            after.push_back(item.type);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }
}

} // namespace
