// A Garmin map configuration: which map set is shown and how it is drawn.
#pragma once

#include <cstdint>
#include <string>

struct GarminMapConfig {
    std::wstring m_MapFile;     // one or more IMG files or map folders
    std::wstring m_TypFile;     // separate TYP style file, used when m_TypMode is 2
    std::wstring m_TypFilter;   // TYP filter expression
    std::wstring m_TileFilter;  // tile filter expression
    int32_t m_Detail = 75;      // percent
    int32_t m_FontScale = 100;  // label font size, percent
    int32_t m_TypMode = 1;      // 0 built-in styles, 1 the map's own styles, 2 m_TypFile
    int32_t m_LabelFlags = 255; // bit 0 point, 1 polygon, 2 polyline labels, 3 type-id tips

    // Removes trailing white space from the four texts.
    void TrimRightAll();

    // Texts compare code unit by code unit: case counts.
    bool operator==(const GarminMapConfig&) const = default;
};
