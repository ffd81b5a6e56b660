#include <gtest/gtest.h>

#include "platform/Accel.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WheelDelta.h"

TEST(KeyStateTracker, PressRepeatReleaseAndReset)
{
    KeyStateTracker keys;
    EXPECT_EQ(keys.GetKeyState(VK_LEFT), 0);
    EXPECT_TRUE(keys.KeyDown(VK_LEFT));
    EXPECT_FALSE(keys.KeyDown(VK_LEFT)) << "auto-repeat";
    EXPECT_LT(keys.GetKeyState(VK_LEFT), 0);
    keys.KeyDown(VK_UP);
    keys.KeyDown(VK_LBUTTON);
    keys.SetModifiers(false, true, false);
    EXPECT_LT(keys.GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(keys.GetKeyState(VK_SHIFT), 0);
    keys.KeyUp(VK_LEFT);
    EXPECT_EQ(keys.GetKeyState(VK_LEFT), 0);
    EXPECT_TRUE(keys.IsDown(VK_UP));
    // Focus lost: the releases go elsewhere, so nothing stays down.
    keys.Reset();
    for (unsigned vk : {VK_UP, VK_LBUTTON, VK_CONTROL})
        EXPECT_EQ(keys.GetKeyState(vk), 0) << vk;
    EXPECT_TRUE(keys.KeyDown(VK_UP));
    EXPECT_EQ(keys.GetKeyState(9999), 0);
}

TEST(WheelDelta, NotchesAndSummedFractions)
{
    WheelDelta wheel;
    EXPECT_EQ(wheel.Add(120, 0), 120);
    EXPECT_EQ(wheel.Add(-240, 0), -240);
    // A smooth wheel: eighths of a notch add up.
    EXPECT_EQ(wheel.Add(40, 0), 0);
    EXPECT_EQ(wheel.Add(40, 0), 0);
    EXPECT_EQ(wheel.Add(50, 0), 120);
    // Pixels only (a touchpad): 15 pixels make a notch; the rest carries over.
    WheelDelta pad;
    EXPECT_EQ(pad.Add(0, 10), 0);
    EXPECT_EQ(pad.Add(0, 10), 120);
    EXPECT_EQ(pad.Add(0, -4), 0) << "5 - 4 pixels left";
    EXPECT_EQ(pad.Add(0, -16), -120);
}
