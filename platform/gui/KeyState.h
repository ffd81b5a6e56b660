// Which keys and mouse buttons are down, as the window layer saw them: GetKeyState for the
// code below the GUI. Windows feed it their key and button events; it forgets everything
// when the application loses the focus, since the releases then go elsewhere.
#pragma once

#include <bitset>

class KeyStateTracker {
public:
    // True for a first press, false for an auto-repeat of a key already down.
    bool KeyDown(unsigned virtualKey);
    void KeyUp(unsigned virtualKey);
    // The three modifiers as a key event reports them (they may change without an event of
    // their own, e.g. when pressed while another window had the focus).
    void SetModifiers(bool shift, bool control, bool alt);
    void Reset() { m_down.reset(); }
    bool IsDown(unsigned virtualKey) const { return virtualKey < m_down.size() && m_down[virtualKey]; }
    // Negative (high bit set) while the key is down, 0 otherwise.
    short GetKeyState(unsigned virtualKey) const;

private:
    std::bitset<256> m_down;
};

// The tracker of the user-interface thread.
KeyStateTracker& GetKeyStateTracker();
// Shorthand for GetKeyStateTracker().GetKeyState(virtualKey).
short GetKeyState(int virtualKey);
