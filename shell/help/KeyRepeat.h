// Tells the first press of a key from the presses of the key held down. The X server sends a
// held key as release/press pairs, each press stamped with the time of its release; Qt flags
// such a press as auto-repeat only when it is already queued as the release is read, which a
// busy machine often misses.
#pragma once

#include <cstdint>

class KeyRepeat {
public:
    // True when the press repeats a key held down: flagged so, or the key released just
    // before it, at the same time. A time of 0 is none (events a program makes carry none).
    bool Press(int key, std::uint64_t timestamp, bool autoRepeat);
    void Release(int key, std::uint64_t timestamp);

private:
    bool m_released = false; // the last key event was a release
    int m_key = 0;
    std::uint64_t m_time = 0;
};
