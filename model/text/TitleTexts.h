// Titles of windows and message boxes, and texts made to fit on one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// "first - second"; one part alone when the other is empty; the application name when both
// are.
std::wstring JoinTitle(std::wstring_view first, std::wstring_view second);
// JoinTitle with the second part from the string table.
std::wstring JoinTitleRes(std::wstring_view first, int stringId);

// Copies the text into the buffer (at most size - 1 characters and a terminating zero) with
// trailing white space removed, carriage returns dropped and each line feed replaced by
// " · " while room remains. Returns the number of characters written.
size_t FlattenLines(wchar_t* buffer, size_t size, std::wstring_view text);
// The same, never cut.
std::wstring FlattenLinesToString(std::wstring_view text);
