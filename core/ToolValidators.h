// The validators of the tools' input boxes: each reads the entered text, stores the value
// and answers true, or shows why it refuses the text (a warning box over the input box,
// titled with the application name) and answers false, which keeps the box open.
#pragma once

#include <cstdint>
#include <string>

class IDialogOwner;

// A maximum number of points: an integer in C notation (decimal, "0x" hexadecimal, a
// leading 0 octal) above 1 and within 32 bits.
bool ValidatePointCount(IDialogOwner& box, uint32_t& count, const std::wstring& text);
// A smoothing radius in metres: a finite number, not negative (0 means no smoothing).
bool ValidateRadius(IDialogOwner& box, double& radius, const std::wstring& text);
// What a time offset that does not read is told.
extern const wchar_t kTimeOffsetFormatHint[];
// A time offset "[+-]d hh:mm:ss" in seconds.
bool ValidateTimeStampOffset(IDialogOwner& box, int64_t& seconds, const std::wstring& text);
