// Lines of the lap and session summaries that the TCX and FIT readers write into comments.
#pragma once

#include <string>

// A line feed when the text is not empty, then "Distance: %.0lfm".
void AppendDistanceText(std::wstring& text, double metres);
// A line feed when the text is not empty, then "<name>: <x>s = hh:mm:ss.mmm" with three
// decimals of the seconds, each part truncated.
void AppendDurationText(std::wstring& text, double seconds, const wchar_t* name);
