// The one table between Windows virtual-key codes (what stored shortcuts, gestures and the
// map view's button keys hold) and Qt's keys. The keypad is told apart by the keypad
// modifier; "=" and "+" are both VK_OEM_PLUS; a shifted character comes back to the key
// it is typed on, as the US layout places it (Shift+1 arrives as "!", which is VK '1').
#pragma once

#include <cstdint>

#include <QKeyCombination>
#include <QKeySequence>

#include "platform/Accel.h"

// 0 for a key without a virtual-key code.
uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key of a virtual-key code; keypad keys also set `keypad`. Qt::Key_unknown when
// the code has no key.
int QtKeyFromVirtualKey(uint16_t virtualKey, bool& keypad);
// FSHIFT, FCONTROL and FALT of Qt's modifiers.
uint8_t AccelModifiersFromQt(Qt::KeyboardModifiers modifiers);
// The key combination of a virtual-key accelerator entry (what QTest presses for it).
QKeyCombination KeyCombinationFromAccel(const ACCEL& accel);
