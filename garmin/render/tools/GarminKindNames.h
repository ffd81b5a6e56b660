// Fixed English names of the standard Garmin point, area and line types, with a category
// prefix ("Cities - Large city (over 10M)"): the general names of the map analysis, the
// tooltips and the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class GarminKindTable : int { Point = 0, Area = 1, Line = 2 };

struct GarminKindName {
    uint32_t code;
    uint32_t length; // characters of name
    const wchar_t* name;
};

// The first row of the table with the code; "Unknown" when none has it. `kind` 0 points,
// 1 areas, 2 lines; any other kind gives "Unknown".
std::wstring GarminObjectKindName(int kind, uint32_t code);
std::wstring GarminPointKindName(uint32_t code);
std::wstring GarminAreaKindName(uint32_t code);
std::wstring GarminLineKindName(uint32_t code);
// False when `index` is not below the table's row count.
bool GarminKindNameAt(GarminKindTable table, size_t index, std::wstring& name, uint32_t& code);
size_t GarminKindCount(GarminKindTable table);
// The longest name over all three tables.
size_t GarminKindNameMaxLength();
