/*
 * Appends one summary line per call to a text the caller owns, putting a line feed between lines
 * but none before the first.
 */
#include "formats/SummaryTexts.h"

#include <cmath>

#include "model/text/Format.h"

void AppendDistanceText(std::wstring& text, double metres)
{
    if (!text.empty())
        text += L'\n';
    StrAppendFormat(text, L"Distance: %.0lfm", metres);
}

void AppendDurationText(std::wstring& text, double seconds, const wchar_t* name)
{
    if (!text.empty())
        text += L'\n';
    // Parts beyond the range of an int print as 0 rather than as undefined conversions.
    auto part = [](double value) { return std::fabs(value) < 2e9 ? static_cast<int>(value) : 0; };
    // 3725.5 seconds give 1 hour, 2 minutes, 5 seconds and 500 thousandths, printed as 3725.500s =
    // 01:02:05.500.
    const double hours = std::trunc(seconds / 3600);
    const double minutes = std::trunc((seconds - 3600 * hours) / 60);
    StrAppendFormat(text, L"%s: %.3lfs = %02i:%02i:%02i.%03i", name, seconds, part(hours), part(minutes),
                    part(seconds - 3600 * hours - 60 * minutes),
                    part((seconds - std::trunc(seconds)) * 1000));
}
