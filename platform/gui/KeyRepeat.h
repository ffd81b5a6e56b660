// Tells the first press of a key from the presses of the key held down, and the release of
// a key let go from the releases of a held one. The X server sends a held key as
// release/press pairs, each press stamped with the time of its release; the toolkit flags
// such a pair only when the press is already queued as the release is read, which a busy
// machine often misses. So a release that may be a held key's waits: the next key event,
// or its time running out, settles it.
#pragma once

#include <cstdint>
#include <vector>

class KeyRepeat {
public:
    // What one key event tells.
    struct Verdict {
        bool repeat = false;  // a press or a release of a key held down
        bool settled = false; // the release that waited was a key let go: it acts before this event
        bool waits = false;   // a release that may still prove a held key's
    };

    // `key` names the physical key; `time` is the event's time in ms, 0 for none (events a
    // program makes carry none, and never pair); `flagged` when the toolkit flagged the event
    // as a repeat.
    Verdict Press(unsigned key, std::uint64_t time, bool flagged);
    Verdict Release(unsigned key, std::uint64_t time, bool flagged);
    // The release that waits takes effect (its time ran out); false when none waited.
    bool Settle();
    bool Waits() const { return m_waiting; }
    bool IsDown(unsigned key) const;
    // Forgets every key held (the releases go to another application now).
    void Reset();

private:
    void Up(unsigned key);

    std::vector<unsigned> m_down;
    bool m_waiting = false;
    unsigned m_waitingKey = 0;
    std::uint64_t m_waitingTime = 0;
};
