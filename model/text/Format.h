// printf-style formatting with the Windows conventions the program's format strings are
// written in, and numbers always in the C locale whatever the process locale is.
//
// Wide formats: %s and %c take wide text, %S/%hs and %C/%hc narrow; %ls is wide.
// Narrow formats: %s narrow, %S and %ls wide.
// Both: %Iu/%Id/%Ix take size_t/ptrdiff_t, %I64d/%I64u 64-bit, %I32d 32-bit.
//
// Only for formats written in the program: a format from the user goes through its own
// parser with a closed set of flags (see the coordinate and label patterns).
#pragma once

#include <cstdarg>
#include <string>

std::wstring StrFormat(const wchar_t* format, ...);
std::wstring StrFormatV(const wchar_t* format, va_list args);
std::string StrFormatA(const char* format, ...);
std::string StrFormatAV(const char* format, va_list args);

// Appends to `out` instead of returning a new string.
void StrAppendFormat(std::wstring& out, const wchar_t* format, ...);
