// Conversions between the system's wide text and the narrow text of files and requests.
// These are the only conversions the program uses. Every function takes an explicit
// length: a text may hold zero characters inside, and they are converted like any other.
#pragma once

#include <string>
#include <string_view>

// Windows-1252, through our own table. Characters the code page lacks become '?', so the
// conversion cannot fail; the bool results are kept for callers that test them.
bool WideToAnsi(std::wstring_view text, std::string& out);
std::string WideToAnsiString(std::wstring_view text);
// Every byte maps to one character (the five bytes the code page leaves undefined map to
// the C1 control of the same value), so this never fails.
bool AnsiToWide(std::string_view text, std::wstring& out);
std::wstring AnsiToWideString(std::string_view text);

// UTF-8. Malformed sequences, surrogates and values beyond U+10FFFF become U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// UTF-16LE bytes, two per unit, no byte-order mark, no terminator. Characters beyond
// U+FFFF become surrogate pairs; unpaired surrogates read back as U+FFFD, but for the
// escaped bytes of file names (U+DC80..U+DCFF, platform/Utf8.h), which go both ways
// unchanged.
std::string WideToUtf16Le(std::wstring_view text);
std::wstring Utf16LeToWide(std::string_view bytes);

// Percent-encoding of a query value: UTF-8, then every byte outside A-Z a-z 0-9 - _ . ~
// as "%xx" with lower-case hex digits. Null or empty gives an empty string.
std::string UrlEncode(const wchar_t* text);
std::string UrlEncode(std::wstring_view text);
