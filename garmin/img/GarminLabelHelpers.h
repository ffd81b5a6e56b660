// Helpers on decoded Garmin label texts: the highway-shield prefix, the 0x1D separator
// between the parts of a label, and the capitalisation every decoded label gets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Highway-shield codes are the characters 0..6 at the start of a label (1..6 are shield
// kinds). A label with a shield yields its code, the index of the text after it, and the
// index of the first blank at or after that (or the length): the shield's number.
// False, writing nothing, for an empty label or one without a shield. Outputs may be
// null; without textStart the end is not searched.
bool GetLabelShield(std::wstring_view label, int* code, size_t* textStart, size_t* textEnd);

// Splits a label at its first 0x1D. False, writing nothing, for an empty label or one
// without the separator. Outputs may be null.
bool SplitLabelAtSeparator(std::wstring_view label, std::wstring* after, std::wstring* before);

// Lower-cases every letter that does not begin a word, in place: MAIN STREET becomes Main
// Street, O'NEIL becomes O'neil. Letters and '_' continue a word, as do "'" and '?'
// (which stay as they are); every other character ends one. Case rules are Unicode's,
// whatever the process locale.
void TitleCaseLabel(wchar_t* chars, size_t count);
