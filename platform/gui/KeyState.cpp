/*
 * Keeps one bit for each virtual key code below 256 in a tracker shared by the whole process,
 * which the free GetKeyState reads.
 */
#include "platform/gui/KeyState.h"

#include "platform/Accel.h"

bool KeyStateTracker::KeyDown(unsigned virtualKey)
{
    // A code without a bit cannot be remembered, so each press of it counts as a first one.
    if (virtualKey >= m_down.size())
        return true;
    bool first = !m_down[virtualKey];
    m_down[virtualKey] = true;
    return first;
}

void KeyStateTracker::KeyUp(unsigned virtualKey)
{
    if (virtualKey < m_down.size())
        m_down[virtualKey] = false;
}

void KeyStateTracker::SetModifiers(bool shift, bool control, bool alt)
{
    m_down[VK_SHIFT] = shift;
    m_down[VK_CONTROL] = control;
    m_down[VK_MENU] = alt;
}

short KeyStateTracker::GetKeyState(unsigned virtualKey) const
{
    // -32768 is 0x8000 in a short: the high bit alone.
    return IsDown(virtualKey) ? static_cast<short>(-32768) : static_cast<short>(0);
}

KeyStateTracker& GetKeyStateTracker()
{
    static KeyStateTracker tracker;
    return tracker;
}

short GetKeyState(int virtualKey)
{
    return virtualKey < 0 ? 0 : GetKeyStateTracker().GetKeyState(static_cast<unsigned>(virtualKey));
}
