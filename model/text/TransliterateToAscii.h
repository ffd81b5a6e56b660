// Plain-ASCII forms of texts, for names sent to GPS devices and for the map search.
#pragma once

#include <string>
#include <string_view>

// `out` becomes `in` with every character above U+007F replaced by its ASCII
// transliteration (ß gives "ss", Ж "Zh", 中 "Zhong"; some characters give nothing), and
// with ASCII letters lower-cased when `lowerCase` is set. Transliterations of ideographs end
// in a blank that separates syllables: one white-space character right after such a
// replacement is dropped, and so is the blank at the very end of the text. Characters
// beyond U+FFFF give nothing. Always true.
bool TransliterateToAscii(std::wstring& out, std::wstring_view in, bool lowerCase);
