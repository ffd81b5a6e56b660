// What the preference pages compute from their fields, kept apart from the widgets so that
// tests reach it without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Settings;

namespace shell {

// The page count and the page a stored or requested index opens: out of range opens the
// first page, since the store does not clamp it.
constexpr int kPrefPageCount = 20;
int ClampPrefPage(int page);

// General: the home position as the copy's formats write it, latitude first; empty when
// it lies outside ±90/±180 (1e25 marks no home).
std::wstring HomePositionText(const Settings& settings);
// An empty text gives 1e25 for both; false when the text is no position.
bool ParseHomePosition(std::wstring_view text, double& lat, double& lon);
constexpr double kNoHome = 1e25;
// The snap flags from the four boxes; every other bit is dropped.
int SnapFlags(bool home, bool waypoints, bool reticle, bool bookmarks);

// Printing: a tile count below 1 is 1; a margin field reads as 0 when empty.
int TileCount(int value);
bool ReadMargin(std::wstring_view text, int& value);

// Garmin Map: the font scale items 100 .. 200 by 25.
int FontScaleOfIndex(int index);
int FontScaleIndex(int scale);
// Bits 0..3 of the label flags only.
int GarminLabelFlags(bool points, bool polygons, bool polylines, bool typTips);

// The three Garmin texts, checked in order. False with the field that failed (0 map file,
// 1 TYP filter, 2 tile filter) and its message.
bool CheckGarminTexts(std::wstring_view mapFile, std::wstring_view typFilter, std::wstring_view tileFilter,
                      int& field, std::wstring& message);

// Mouse Buttons: the key word of a captured key (flags in the high word) and its text.
int MouseKeyWord(uint16_t key, uint8_t flags);
std::wstring MouseKeyText(int word);

} // namespace shell
