// Accelerator entries and virtual-key codes with the values Windows gives them: the shortcut
// byte format and the built-in accelerator tables store these numbers.
#pragma once

#include <cstdint>

struct ACCEL {
    uint8_t fVirt; // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    uint16_t key;  // a virtual-key code with FVIRTKEY, else a character code
    uint16_t cmd;  // command id
};

constexpr uint8_t FVIRTKEY = 0x01;
constexpr uint8_t FNOINVERT = 0x02;
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;

constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_NUMPAD0 = 0x60;
constexpr uint16_t VK_MULTIPLY = 0x6A;
constexpr uint16_t VK_ADD = 0x6B;
constexpr uint16_t VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_DIVIDE = 0x6F;
constexpr uint16_t VK_SEPARATOR = 0x6C;
constexpr uint16_t VK_DECIMAL = 0x6E;
constexpr uint16_t VK_F1 = 0x70; // VK_F1 + n - 1 is Fn, up to F24
constexpr uint16_t VK_F24 = 0x87;
constexpr uint16_t VK_LBUTTON = 0x01;
constexpr uint16_t VK_RBUTTON = 0x02;
constexpr uint16_t VK_MBUTTON = 0x04;
constexpr uint16_t VK_XBUTTON1 = 0x05;
constexpr uint16_t VK_XBUTTON2 = 0x06;
constexpr uint16_t VK_CLEAR = 0x0C;
constexpr uint16_t VK_PAUSE = 0x13;
constexpr uint16_t VK_CAPITAL = 0x14;
constexpr uint16_t VK_SNAPSHOT = 0x2C;
constexpr uint16_t VK_HELP = 0x2F;
constexpr uint16_t VK_LWIN = 0x5B;
constexpr uint16_t VK_RWIN = 0x5C;
constexpr uint16_t VK_APPS = 0x5D;
constexpr uint16_t VK_NUMLOCK = 0x90;
constexpr uint16_t VK_SCROLL = 0x91;
// The punctuation keys, named after the US layout's unshifted character.
constexpr uint16_t VK_OEM_1 = 0xBA;      // ;
constexpr uint16_t VK_OEM_PLUS = 0xBB;   // =
constexpr uint16_t VK_OEM_COMMA = 0xBC;  // ,
constexpr uint16_t VK_OEM_MINUS = 0xBD;  // -
constexpr uint16_t VK_OEM_PERIOD = 0xBE; // .
constexpr uint16_t VK_OEM_2 = 0xBF;      // /
constexpr uint16_t VK_OEM_3 = 0xC0;      // `
constexpr uint16_t VK_OEM_4 = 0xDB;      // [
constexpr uint16_t VK_OEM_5 = 0xDC;      // backslash
constexpr uint16_t VK_OEM_6 = 0xDD;      // ]
constexpr uint16_t VK_OEM_7 = 0xDE;      // '
constexpr uint16_t VK_OEM_102 = 0xE2;    // the extra key of 102-key keyboards
