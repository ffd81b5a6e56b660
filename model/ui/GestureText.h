// The text form of one gesture, used by list items and the predefined gestures: each
// direction followed by "|", then "#" and a name (possibly empty): "90.000000|...|#Undo".
#pragma once

#include <string>
#include <vector>

// Six decimals per direction in the C locale.
std::wstring FormatGestureText(const std::vector<double>& directions, const std::wstring& name);
// Reads numbers each ended by "|" (or by the end of the text); the first other character
// ends reading, and when it is "#" the rest of the text is the name. A place where no number
// can be read counts as 0, so "|#name" gives one direction 0 and the name.
void ParseGestureText(const std::wstring& text, std::vector<double>& directions, std::wstring& name);
