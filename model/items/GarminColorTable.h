// The 17 display colours of routes and tracks on Garmin devices: colour code, name and
// screen colour (0x00BBGGRR). Row 0 is the device's default colour, shown as kDefaultColor.
#pragma once

#include <cstdint>

struct GarminColor {
    int code;
    const wchar_t* displayName;
    uint32_t color;
};

class GarminColorTable {
public:
    static constexpr int kCount = 17;

    static int Count() { return kCount; }
    // Row 0 for an index outside 0..16.
    static const GarminColor& Get(int index);
    // The first row with that colour or code; 0 (the default colour) when none.
    static int IndexOfColor(uint32_t color);
    static int IndexOfCode(int code);
};
