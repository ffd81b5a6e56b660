// Narrow text of a Garmin map in the map's code page, as wide text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Code page 0 (the map names none) and 1252 are Windows-1252; 65001 is UTF-8; any other
// number n is glibc's "CPn". Bytes the code page cannot convert become U+FFFD. False, with
// out empty, when the code page is unknown here.
bool CodePageToWide(const char* bytes, size_t count, uint16_t codePage, std::wstring& out);
