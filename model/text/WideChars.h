// Character classes and case mapping that do not depend on the process locale: the
// simple Unicode mappings of the C.UTF-8 locale, as the platform's case-insensitive names,
// its upper- and lower-casing and its white-space test work.
#pragma once

#include <string>
#include <string_view>

wchar_t UpperChar(wchar_t c);
wchar_t LowerChar(wchar_t c);
// The upper-case form of a name, for comparing names without regard to case.
std::wstring FoldCase(std::wstring_view name);
// White space: the ASCII blanks and line breaks and the Unicode space separators.
bool IsSpaceChar(wchar_t c);
// Removes trailing white space.
void TrimRightSpace(std::wstring& s);
