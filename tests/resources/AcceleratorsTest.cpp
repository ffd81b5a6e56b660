/*
 * Looks up the main accelerator table and checks its size, the flags of each entry and that no
 * flags-and-key pair repeats, then that id 129 finds nothing.
 */
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "resources/Accelerators.h"

TEST(Accelerators, MainTable)
{
    std::span<const ACCEL> table;
    ASSERT_TRUE(FindAcceleratorTable(kMainAcceleratorTable, table));
    EXPECT_EQ(table.size(), 38u);
    std::set<std::tuple<int, int>> keys;
    for (const ACCEL& a : table) {
        EXPECT_EQ(a.fVirt & (FVIRTKEY | FNOINVERT), FVIRTKEY | FNOINVERT);
        // One key combination, one command.
        EXPECT_TRUE(keys.emplace(a.fVirt, a.key).second) << a.key;
    }
    EXPECT_FALSE(FindAcceleratorTable(129, table));
}
