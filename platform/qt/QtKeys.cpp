/*
 * Translates keys both ways between Qt's key codes and virtual-key codes, using two tables and
 * some arithmetic on ranges that run in step. A table search stops at its first match, so the
 * order of the rows decides which Qt key a shared code turns back into. The keypad has a table of
 * its own: on the way in the keypad modifier selects it, on the way out a flag reports it.
 * Accelerator entries go through the reverse lookup and then get their modifiers added.
 */
#include "platform/qt/QtKeys.h"

namespace {

struct KeyPair {
    int qt;
    uint16_t vk;
};

// Keys away from the keypad. Where two Qt keys give one code, the first names the code.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    // Punctuation: the unshifted character first, then the shifted one (US layout).
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    // Shift+digit arrives as its character.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Keypad keys, by the key Qt reports with the keypad modifier.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},       {Qt::Key_Comma, VK_SEPARATOR},
    {Qt::Key_Minus, VK_SUBTRACT},    {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

} // namespace

// The keypad is tried first because the same Qt key means another code there: Key_5 gives
// VK_NUMPAD0 + 5 with the keypad modifier and '5' without it.
uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<uint16_t>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
        for (const KeyPair& k : kKeypad)
            if (k.qt == qtKey)
                return k.vk;
        // Navigation keys of the keypad (Num Lock off) act as the keys they name.
    }
    // kKeys has no row for Key_Enter, so an Enter that comes without the keypad modifier is caught
    // here.
    if (qtKey == Qt::Key_Enter)
        return VK_RETURN;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<uint16_t>(qtKey); // Qt and Windows share ASCII here
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    // A keypad key that matched nothing above also ends here: Key_Home with the keypad modifier
    // gives VK_HOME.
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

// Not an exact inverse of VirtualKeyFromQt, since several Qt keys can share a code: Key_Exclam
// goes in as '1', but '1' comes back as Key_1, because the digits are answered before the tables
// are searched.
int QtKeyFromVirtualKey(uint16_t virtualKey, bool& keypad)
{
    keypad = false;
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24)
        return Qt::Key_F1 + (virtualKey - VK_F1);
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9) {
        keypad = true;
        return Qt::Key_0 + (virtualKey - VK_NUMPAD0);
    }
    for (const KeyPair& k : kKeypad) {
        // VK_RETURN stands in both tables. Without this exception the main Return key would come
        // back as the keypad's Enter.
        if (k.vk == virtualKey && k.vk != VK_RETURN) {
            keypad = true;
            return k.qt;
        }
    }
    for (const KeyPair& k : kKeys)
        if (k.vk == virtualKey)
            return k.qt;
    return Qt::Key_unknown;
}

// Only these three modifiers have a bit here; others, such as Meta or the keypad modifier, are
// dropped.
uint8_t AccelModifiersFromQt(Qt::KeyboardModifiers modifiers)
{
    uint8_t out = 0;
    if (modifiers & Qt::ShiftModifier)
        out |= FSHIFT;
    if (modifiers & Qt::ControlModifier)
        out |= FCONTROL;
    if (modifiers & Qt::AltModifier)
        out |= FALT;
    return out;
}

QKeyCombination KeyCombinationFromAccel(const ACCEL& accel)
{
    bool keypad = false;
    int key = QtKeyFromVirtualKey(accel.key, keypad);
    Qt::KeyboardModifiers modifiers;
    if (accel.fVirt & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (accel.fVirt & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (accel.fVirt & FALT)
        modifiers |= Qt::AltModifier;
    // Needed for the way back: VK_ADD becomes Key_Plus, which VirtualKeyFromQt reads as VK_ADD
    // only with the keypad modifier, and as VK_OEM_PLUS without it.
    if (keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
}
