/*
 * Press compares a key and its nonzero time with the last release and then uses that release up.
 */
#include "shell/help/KeyRepeat.h"

bool KeyRepeat::Press(int key, std::uint64_t timestamp, bool autoRepeat)
{
    const bool sameTime = m_released && key == m_key && timestamp != 0 && timestamp == m_time;
    m_released = false;
    return autoRepeat || sameTime;
}

void KeyRepeat::Release(int key, std::uint64_t timestamp)
{
    m_released = true;
    m_key = key;
    m_time = timestamp;
}
