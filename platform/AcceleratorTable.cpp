#include "platform/AcceleratorTable.h"

int AcceleratorTable::Translate(uint16_t virtualKey, uint8_t modifiers, uint16_t character) const
{
    constexpr uint8_t kModifiers = FSHIFT | FCONTROL | FALT;
    modifiers &= kModifiers;
    for (const ACCEL& a : m_entries) {
        if (a.fVirt & FVIRTKEY) {
            if (a.key == virtualKey && (a.fVirt & kModifiers) == modifiers)
                return a.cmd;
        } else if (character != 0 && a.key == character && (a.fVirt & FALT) == (modifiers & FALT)) {
            // A character entry already carries Shift in the character; only Alt counts.
            return a.cmd;
        }
    }
    return -1;
}
