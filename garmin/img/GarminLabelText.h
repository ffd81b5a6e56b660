// The character forms of Garmin labels: 6-bit codes, 8-bit text in the map's code page,
// and the small helpers around them. Every decoded label is title-cased
// (TitleCaseLabel) and at most 255 characters long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// 6-bit codes, most significant bit first, from [start, end): upper-case letters, digits
// and blanks, with one-character shifts to lower case (0x1B) and symbols (0x1C); a
// highway-shield code (0x2A..0x2F) as the first code becomes the character 1..6, as in
// 8-bit labels. A code above 0x2F ends the label. False when no character results.
bool DecodeLabel6Bit(std::wstring& out, const uint8_t* start, const uint8_t* end, uint16_t codePage);

// Bytes up to a zero byte, the end or 255 bytes, in the code page. False when none.
bool DecodeLabel8Bit(std::wstring& out, const uint8_t* start, const uint8_t* end, uint16_t codePage);

// Bytes in the code page as title-cased wide text. False for no bytes; a code page that
// cannot be converted gives an empty text and true.
bool ConvertLabelText(std::wstring& out, const char* bytes, size_t count, uint16_t codePage);

// Bernstein's hash (h = 33 h + c from 5381) over the characters, modulo 2^16.
uint16_t LabelHash16(std::wstring_view text);
