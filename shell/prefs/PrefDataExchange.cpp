/*
 * Turns the text of number fields into values and back independently of the locale, by way of
 * std::from_chars and std::to_chars. Text is trimmed and narrowed to ASCII, then parsed, and
 * accepted only when the parse ends exactly at the last character. The range variants run the
 * plain variant first and compare afterwards, so a text that is no number gets the plain message
 * and a number outside the limits gets the range message. On failure the caller's value keeps what
 * it held.
 */
#include "shell/prefs/PrefDataExchange.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace shell {

namespace {

constexpr wchar_t kEnterInteger[] = L"Enter an integer.";
constexpr wchar_t kEnterPositive[] = L"Enter a positive integer.";
constexpr wchar_t kEnterNumber[] = L"Enter a number.";

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// The trimmed text as ASCII; false when it holds anything else.
bool AsciiTrimmed(std::wstring_view text, std::string& out)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    out.clear();
    // Characters outside ASCII are refused, full-width digits among them, so the narrowing cast
    // loses nothing.
    for (wchar_t c : text) {
        if (c <= 0 || c > 0x7F)
            return false;
        out.push_back(static_cast<char>(c));
    }
    // A blank field fails here, which lets the callers look at the first character without a
    // check.
    return !out.empty();
}

bool ReadWhole(std::wstring_view text, long long& value)
{
    std::string ascii;
    if (!AsciiTrimmed(text, ascii))
        return false;
    const char* begin = ascii.data();
    // std::from_chars takes a minus but no plus, so a leading plus is stepped over; a lone plus
    // leaves an empty range, which fails.
    if (*begin == '+')
        ++begin;
    const char* end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end;
}

std::wstring RangeMessage(long long minValue, long long maxValue)
{
    return L"Enter an integer between " + IntText(minValue) + L" and " + IntText(maxValue) + L".";
}

// The value read by exchange when it lies in [minValue, maxValue]; value is left alone otherwise.
template <class T>
bool ExchangeRange(bool (*exchange)(std::wstring_view, T&, std::wstring&), std::wstring_view text, T minValue,
                   T maxValue, T& value, std::wstring& message)
{
    // Reading into a local keeps value unchanged when the number is valid but out of range: 300
    // against 0 to 255 leaves the old value.
    T read = 0;
    if (!exchange(text, read, message))
        return false;
    if (read < minValue || read > maxValue) {
        message = RangeMessage(minValue, maxValue);
        return false;
    }
    value = read;
    return true;
}

} // namespace

bool ExchangeInt(std::wstring_view text, int& value, std::wstring& message)
{
    // The wider type lets 3000000000 parse and then fail the comparison instead of wrapping in the
    // cast.
    long long wide = 0;
    if (!ReadWhole(text, wide) || wide < std::numeric_limits<int>::min() ||
        wide > std::numeric_limits<int>::max()) {
        message = kEnterInteger;
        return false;
    }
    value = static_cast<int>(wide);
    return true;
}

bool ExchangeUnsigned(std::wstring_view text, unsigned& value, std::wstring& message)
{
    long long wide = 0;
    // Zero passes; -1 parses as a long long and is refused here instead of wrapping to a large
    // unsigned.
    if (!ReadWhole(text, wide) || wide < 0 || wide > std::numeric_limits<unsigned>::max()) {
        message = kEnterPositive;
        return false;
    }
    value = static_cast<unsigned>(wide);
    return true;
}

bool ExchangeIntRange(std::wstring_view text, int minValue, int maxValue, int& value, std::wstring& message)
{
    return ExchangeRange(ExchangeInt, text, minValue, maxValue, value, message);
}

bool ExchangeUnsignedRange(std::wstring_view text, unsigned minValue, unsigned maxValue, unsigned& value,
                           std::wstring& message)
{
    return ExchangeRange(ExchangeUnsigned, text, minValue, maxValue, value, message);
}

bool ExchangeDouble(std::wstring_view text, double& value, std::wstring& message)
{
    std::string ascii;
    double read = 0;
    bool ok = AsciiTrimmed(text, ascii);
    if (ok) {
        const char* begin = ascii.data();
        if (*begin == '+')
            ++begin;
        const char* end = ascii.data() + ascii.size();
        const auto [stop, error] = std::from_chars(begin, end, read);
        ok = error == std::errc() && stop == end && std::isfinite(read);
    }
    if (!ok) {
        message = kEnterNumber;
        return false;
    }
    value = read;
    return true;
}

std::wstring DoubleText(double value)
{
    char buffer[64];
    // 64 characters hold any double in this form; 1e25 comes out as 1e+25, which ExchangeDouble
    // reads back.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return std::wstring();
    return std::wstring(buffer, end);
}

std::wstring IntText(long long value)
{
    return std::to_wstring(value);
}

} // namespace shell
