/*
 * Classifies key events using a list of the keys held and at most one undecided release. While a
 * release waits, its key stays in the list; Settle, or an event that proves the key was let go,
 * takes it out.
 */
#include "platform/gui/KeyRepeat.h"

#include <algorithm>

KeyRepeat::Verdict KeyRepeat::Press(unsigned key, std::uint64_t time, bool flagged)
{
    Verdict verdict;
    if (m_waiting) {
        m_waiting = false;
        // A release at 1000 ms and a press of the same key at 1000 are one held key. A press at
        // 1040 without the flag settles the release and counts as a first press.
        if (key == m_waitingKey && (flagged || (time != 0 && time == m_waitingTime))) {
            // The pair of a held key: the key never went up.
            verdict.repeat = true;
            return verdict;
        }
        Up(m_waitingKey);
        verdict.settled = true;
    }
    verdict.repeat = flagged || IsDown(key);
    if (!verdict.repeat)
        m_down.push_back(key);
    return verdict;
}

KeyRepeat::Verdict KeyRepeat::Release(unsigned key, std::uint64_t time, bool flagged)
{
    Verdict verdict;
    // There is room for one waiting release, so an earlier one takes effect before this one is
    // stored.
    verdict.settled = Settle();
    if (flagged) {
        // Flagged releases come only with the press that follows them.
        verdict.repeat = true;
    } else if (time == 0) {
        Up(key);
    } else {
        m_waiting = true;
        m_waitingKey = key;
        m_waitingTime = time;
        verdict.waits = true;
    }
    return verdict;
}

bool KeyRepeat::Settle()
{
    if (!m_waiting)
        return false;
    m_waiting = false;
    Up(m_waitingKey);
    return true;
}

bool KeyRepeat::IsDown(unsigned key) const
{
    return std::find(m_down.begin(), m_down.end(), key) != m_down.end();
}

void KeyRepeat::Reset()
{
    m_waiting = false;
    m_down.clear();
}

void KeyRepeat::Up(unsigned key)
{
    std::erase(m_down, key);
}
