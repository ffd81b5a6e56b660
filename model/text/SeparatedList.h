// A list of strings and integers in one text: every item, the last included, is followed
// by ";", and a ";" inside a string is written "\;". Reading keeps a position into the
// text and stops at the first ";" that is not escaped.
//
// A string ending in a backslash would escape its own separator, so such a string (and
// one ending in a backslash followed by blanks) is written with one blank more after the
// backslash, which the reader takes off again. Every other string is written as is.
#pragma once

#include <string>
#include <string_view>

// Copy with every ";" replaced by "\;", and back.
std::wstring EscapeListSeparator(std::wstring_view text);
std::wstring UnescapeListSeparator(std::wstring_view text);

// Appends the escaped string and ";".
void AppendListItem(std::wstring& list, std::wstring_view item);
// Appends the decimal text of the value and ";".
void AppendListInt(std::wstring& list, int value);

// Reads the next item from `pos` (before `end`): true, the item unescaped and `pos` past
// its ";"; false when no separator follows (`pos` is then at the end).
bool ReadListItem(std::wstring& item, const wchar_t*& pos, const wchar_t* end);
bool ReadListString(std::wstring& item, const wchar_t*& pos, const wchar_t* end);
// Reads the next item and takes its leading decimal number (blanks before it skipped, an
// optional sign, saturated at the int range); an item that starts with no number gives 0.
// True whenever an item was read.
bool ReadListInt(int& value, const wchar_t*& pos, const wchar_t* end);
// Takes exactly `count` characters as they stand. False, `pos` unchanged, for a negative
// count or fewer characters left.
bool ReadListChars(std::wstring& chars, int count, const wchar_t*& pos, const wchar_t* end);
