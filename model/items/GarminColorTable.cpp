/*
 * Looks up rows of one fixed colour table, either by position or by a linear search for a screen
 * colour or device code. Each lookup falls back to row 0, so a caller gets a usable row for any
 * input.
 */
#include "model/items/GarminColorTable.h"

#include <array>
#include <cstddef>

#include "model/items/NoValue.h"

namespace {

// Row and code are different numbers: code 255 takes row 0, so codes 0 to 15 sit one row further
// down. IndexOfCode(4) returns 5, the row of Dark Blue.
constexpr std::array<GarminColor, GarminColorTable::kCount> kColors = {{
    {255, L"Default Color", kDefaultColor},
    {0, L"Black", 0x000000},
    {1, L"Dark Red", 0x000080},
    {2, L"Dark Green", 0x008000},
    {3, L"Dark Yello", 0x008080},
    {4, L"Dark Blue", 0x800000},
    {5, L"Dark Magenta", 0x800080},
    {6, L"Dark Cyan", 0x808000},
    {7, L"Light Gray", 0xC0C0C0},
    {8, L"Dark Gray", 0x808080},
    {9, L"Red", 0x0000FF},
    {10, L"Green", 0x00FF00},
    {11, L"Yellow", 0x00FFFF},
    {12, L"Blue", 0xFF0000},
    {13, L"Magenta", 0xFF00FF},
    {14, L"Cyan", 0xFFFF00},
    {15, L"White", 0xFFFFFF},
}};

} // namespace

const GarminColor& GarminColorTable::Get(int index)
{
    return index >= 0 && index < kCount ? kColors[static_cast<size_t>(index)] : kColors[0];
}

int GarminColorTable::IndexOfColor(uint32_t color)
{
    for (int i = 0; i < kCount; ++i) {
        if (kColors[static_cast<size_t>(i)].color == color)
            return i;
    }
    return 0;
}

int GarminColorTable::IndexOfCode(int code)
{
    for (int i = 0; i < kCount; ++i) {
        if (kColors[static_cast<size_t>(i)].code == code)
            return i;
    }
    return 0;
}
