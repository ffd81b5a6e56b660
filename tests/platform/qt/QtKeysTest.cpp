/*
 * Checks the key mapping both ways: a table of Qt keys and modifiers against virtual key codes,
 * then a few codes mapped back to Qt keys with a keypad flag.
 */
#include <gtest/gtest.h>

#include "platform/qt/QtKeys.h"

// The modifiers decide between codes: Key_Plus with Shift is VK_OEM_PLUS, with the keypad modifier
// VK_ADD. An unknown key gives 0.
TEST(QtKeys, Table)
{
    struct Row {
        int qt;
        Qt::KeyboardModifiers mods;
        uint16_t vk;
    } rows[] = {
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'}, // Shift+1 arrives as "!"
        {Qt::Key_ParenRight, Qt::ShiftModifier, '0'},
        {Qt::Key_Equal, {}, VK_OEM_PLUS},
        {Qt::Key_Plus, Qt::ShiftModifier, VK_OEM_PLUS},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Minus, {}, VK_OEM_MINUS},
        {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
        {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD0 + 5},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Return, {}, VK_RETURN},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
        {Qt::Key_F11, {}, VK_F1 + 10},
        {Qt::Key_Home, Qt::KeypadModifier, VK_HOME}, // keypad with Num Lock off
        {Qt::Key_Q, Qt::ControlModifier, 'Q'},
        {Qt::Key_BraceLeft, Qt::ShiftModifier, VK_OEM_4},
        {Qt::Key_Menu, {}, VK_APPS},
        {Qt::Key_unknown, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.qt);
        EXPECT_EQ(VirtualKeyFromQt(row.qt, row.mods), row.vk);
    }
    bool keypad = false;
    EXPECT_EQ(QtKeyFromVirtualKey(VK_ADD, keypad), Qt::Key_Plus);
    EXPECT_TRUE(keypad);
    // The flag still holds true from the call before, so this also proves that the function clears
    // it.
    EXPECT_EQ(QtKeyFromVirtualKey(VK_OEM_PLUS, keypad), Qt::Key_Equal);
    EXPECT_FALSE(keypad);
    EXPECT_EQ(QtKeyFromVirtualKey(0xFF, keypad), Qt::Key_unknown);
}
