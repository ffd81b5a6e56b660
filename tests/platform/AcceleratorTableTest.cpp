/*
 * Looks up keys in a small accelerator table and expects the id of the first entry whose key and
 * modifiers both match, or -1.
 */
#include <gtest/gtest.h>

#include "platform/AcceleratorTable.h"

TEST(AcceleratorTable, FirstMatchInTableOrder)
{
    constexpr uint8_t v = FVIRTKEY | FNOINVERT;
    AcceleratorTable table({
        {v | FCONTROL, 'C', 57634},
        {v | FCONTROL | FSHIFT, 'C', 32904},
        {v | FCONTROL, 'C', 1}, // shadowed by the first
        {v, VK_DELETE, 32901},
        {FALT, 'x', 77}, // a character entry
    });
    EXPECT_EQ(table.Translate('C', FCONTROL), 57634);
    EXPECT_EQ(table.Translate('C', FCONTROL | FSHIFT), 32904);
    EXPECT_EQ(table.Translate('C', 0), -1) << "modifiers must match exactly";
    EXPECT_EQ(table.Translate(VK_DELETE, 0), 32901);
    EXPECT_EQ(table.Translate(VK_DELETE, FSHIFT), -1);
    // The key code is the same in both calls; the third argument alone decides whether the
    // character entry matches.
    EXPECT_EQ(table.Translate('X', FALT, 'x'), 77);
    EXPECT_EQ(table.Translate('X', FALT, 0), -1);
}
