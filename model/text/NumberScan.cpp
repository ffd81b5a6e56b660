/*
 * Scans numbers from a wide text at a position the caller holds. Both scanners work on a local
 * index and store the position and value only on success. Integers are accumulated in 64 bits with
 * saturation and can then be narrowed by ClampToInt or WrapToUnsigned. Doubles are copied to
 * narrow characters and given to std::from_chars, which ignores the locale.
 */
#include "model/text/NumberScan.h"

#include <charconv>
#include <limits>
#include <string>

namespace {

bool IsScanSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

int DigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'z')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'Z')
        return c - L'A' + 10;
    // Not below any base up to 36, so a digit loop ends at such a character.
    return 99;
}

} // namespace

bool ScanInteger(std::wstring_view text, size_t& pos, int base, int64_t& value)
{
    size_t i = pos;
    while (i < text.size() && IsScanSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    if (base == 0) {
        base = 10;
        if (i < text.size() && text[i] == L'0') {
            base = 8;
            // The prefix counts only when a hexadecimal digit follows: "0x1F" gives 31, while
            // "0xg" stays octal, reads the 0 and stops at the x.
            if (i + 2 < text.size() && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
                DigitValue(text[i + 2]) < 16) {
                base = 16;
                i += 2;
            }
        }
    }
    size_t first = i;
    // Accumulated negatively: the magnitude of INT64_MIN does not fit positively.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t v = 0;
    bool saturated = false;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
        int d = DigitValue(text[i]);
        // Tested before multiplying, as signed overflow is undefined. In base 10 with v =
        // -922337203685477580, the digit 8 still fits and gives exactly kMin, while 9 saturates.
        // Further digits are still consumed, so the position ends after the whole number.
        if (saturated || v < (kMin + d) / base)
            saturated = true;
        else
            v = v * base - d;
    }
    if (i == first)
        return false;
    // A positive 9223372036854775808 reaches kMin without saturating; negating it would overflow,
    // so it becomes the maximum.
    if (saturated)
        value = negative ? kMin : std::numeric_limits<int64_t>::max();
    else if (negative)
        value = v;
    else
        value = v == kMin ? std::numeric_limits<int64_t>::max() : -v;
    pos = i;
    return true;
}

int ClampToInt(int64_t value)
{
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

uint32_t WrapToUnsigned(int64_t value)
{
    // Down to -4294967295 a negative value wraps modulo 2^32, so -1 gives 4294967295; anything
    // lower gives the maximum.
    if (value > std::numeric_limits<uint32_t>::max() ||
        value < -static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

bool ScanDouble(std::wstring_view text, size_t& pos, double& value)
{
    size_t i = pos;
    while (i < text.size() && IsScanSpace(text[i]))
        ++i;
    size_t start = i;
    std::string narrow;
    // Stopping at the first character outside ASCII keeps one narrow character per wide one, so an
    // offset in the copy is also an offset in the text.
    for (; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i)
        narrow += static_cast<char>(text[i]);
    const char* begin = narrow.data();
    const char* end = begin + narrow.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-'))
        negative = *begin++ == '-';
    if (begin != end && (*begin == '+' || *begin == '-'))
        return false; // from_chars would take a second sign
    double v;
    const char* stop = nullptr;
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        // from_chars does not take the "0x" itself, so it is skipped here. If no hexadecimal
        // number follows, the general form below reads just the 0.
        auto [ptr, ec] = std::from_chars(begin + 2, end, v, std::chars_format::hex);
        if (ec == std::errc() && ptr != begin + 2)
            stop = ptr;
    }
    if (!stop) {
        auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::general);
        if (ec != std::errc() || ptr == begin)
            return false;
        stop = ptr;
    }
    // "inf" and "nan" are words here, not numbers.
    if (!(v - v == 0))
        return false;
    value = negative ? -v : v;
    pos = start + static_cast<size_t>(stop - narrow.data());
    return true;
}
