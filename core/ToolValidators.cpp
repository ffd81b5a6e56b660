/*
 * Checks the text typed into the tools' input boxes and converts it to numbers. The two number
 * validators narrow the text with ToAscii and parse it with std::from_chars, while the time offset
 * goes to ParseTimeOffset. Each writes its output only after the last check, so a refused text
 * leaves the caller's value as it was.
 */
#include "core/ToolValidators.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/services/DocDialogs.h"
#include "model/text/TimeTexts.h"
#include "model/text/VersionInfo.h"

const wchar_t kTimeOffsetFormatHint[] = L"The input does not match the expected format [+-ddd hh:mm:ss].\n"
                                        L"Example: '-1 00:10:00' reduces time stamps by 1 day and 10 minutes";

namespace {

const wchar_t kInvalidNumber[] = L"Invalid number.";
const wchar_t kTooFewPoints[] = L"The number of points must be larger than 1.";
const wchar_t kNegativeRadius[] = L"The radius must not be a negative number.";

// Returns false in every case, so that a validator can show the message and fail in one statement.
bool Refuse(IDialogOwner& box, const wchar_t* text)
{
    box.MessageBox(text, GetAppName(), BoxIcon::Warning, BoxButtons::Ok);
    return false;
}

// The text after leading blanks as narrow characters; false when it holds a character
// no number has. The conversions below do not depend on the locale.
bool ToAscii(const std::wstring& text, std::string& out)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == L' ' || text[start] == L'\t'))
        ++start;
    for (size_t i = start; i < text.size(); ++i) {
        // An embedded null is refused as well as anything outside ASCII.
        if (text[i] <= 0 || text[i] >= 0x80)
            return false;
        out += static_cast<char>(text[i]);
    }
    return true;
}

} // namespace

bool ValidatePointCount(IDialogOwner& box, uint32_t& count, const std::wstring& text)
{
    std::string digits;
    if (!ToAscii(text, digits))
        return Refuse(box, kInvalidNumber);
    std::string_view rest = digits;
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no plus, and no minus for an
    // unsigned type.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int base = 10;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        rest.remove_prefix(2);
    } else if (rest.size() >= 2 && rest[0] == '0') {
        // The leading 0 stays in the text: "010" gives 8, while "08" stops at the 8 and is refused
        // as not fully read.
        base = 8;
    }
    uint64_t magnitude = 0;
    const char* end = rest.data() + rest.size();
    const auto [ptr, ec] = std::from_chars(rest.data(), end, magnitude, base);
    // Beyond 32 bits the value would wrap into a small, harmless-looking count.
    if (rest.empty() || ec != std::errc() || ptr != end ||
        magnitude > (negative ? uint64_t{1} << 31 : std::numeric_limits<uint32_t>::max()))
        return Refuse(box, kInvalidNumber);
    // Negative numbers down to -2^31 are well-formed, so they get the message about too few
    // points, not the one about an invalid number.
    if (negative || magnitude <= 1)
        return Refuse(box, kTooFewPoints);
    count = static_cast<uint32_t>(magnitude);
    return true;
}

bool ValidateRadius(IDialogOwner& box, double& radius, const std::wstring& text)
{
    std::string digits;
    if (!ToAscii(text, digits))
        return Refuse(box, kInvalidNumber);
    std::string_view rest = digits;
    // from_chars reads a minus itself but no plus, so only the plus is removed. The minus has to
    // stay for the sign test below.
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    double value = 0;
    const char* end = rest.data() + rest.size();
    const auto [ptr, ec] = std::from_chars(rest.data(), end, value);
    // "nan" would pass the sign test and turn every elevation into NaN.
    if (rest.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return Refuse(box, kInvalidNumber);
    if (value < 0)
        return Refuse(box, kNegativeRadius);
    radius = value;
    return true;
}

bool ValidateTimeStampOffset(IDialogOwner& box, int64_t& seconds, const std::wstring& text)
{
    int64_t value = 0;
    // Parsed into a local, so that seconds stays unchanged if the parser fails.
    if (!ParseTimeOffset(text, value))
        return Refuse(box, kTimeOffsetFormatHint);
    seconds = value;
    return true;
}
