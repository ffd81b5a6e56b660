// Window handles and the geometry records of window placements, in the shapes and with the
// values Windows gives them: stored placements ("WindowPos") are written in these numbers.
#pragma once

#include <cstdint>

// A window of the GUI layer, opaque below it; platform/qt converts it to its widget.
struct HWND__;
using HWND = HWND__*;

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

struct WINDOWPLACEMENT {
    uint32_t length = 0;
    uint32_t flags = 0;
    uint32_t showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);

// WINDOWPLACEMENT::flags
constexpr uint32_t WPF_SETMINPOSITION = 0x1;
constexpr uint32_t WPF_RESTORETOMAXIMIZED = 0x2;

// WINDOWPLACEMENT::showCmd
constexpr uint32_t SW_HIDE = 0;
constexpr uint32_t SW_SHOWNORMAL = 1;
constexpr uint32_t SW_SHOWMINIMIZED = 2;
constexpr uint32_t SW_SHOWMAXIMIZED = 3;
constexpr uint32_t SW_SHOW = 5;
constexpr uint32_t SW_MINIMIZE = 6;
constexpr uint32_t SW_SHOWMINNOACTIVE = 7;
constexpr uint32_t SW_RESTORE = 9;
