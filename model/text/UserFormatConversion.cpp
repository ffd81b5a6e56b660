/*
 * Parses the flags, width and precision of one printf-like conversion and applies them to
 * integers, floating-point numbers and text. Parse fills the fields, which the Append methods then
 * read without changing them. The number methods first produce unsigned digits with std::to_chars,
 * which ignores the locale, and leave sign and padding to Pad. AppendText cuts and pads by itself,
 * as text has no sign.
 */
#include "model/text/UserFormatConversion.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Reads a run of decimal digits, saturating at `cap`.
int ReadCount(std::wstring_view text, size_t& i, int cap)
{
    int value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i] - L'0');
        if (value > cap)
            value = cap;
        ++i;
    }
    return value;
}

// Room for the widest fixed-point double (309 digits) with the largest precision.
constexpr size_t kBufferSize = 400;

// std::to_chars writes no terminating zero, so the string is built from the returned end. A failed
// conversion gives an empty string.
std::string ToChars(double value, std::chars_format format, int precision)
{
    char buffer[kBufferSize];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (ec != std::errc())
        return {};
    return std::string(buffer, end);
}

} // namespace

bool UserFormatConversion::Parse(std::wstring_view text)
{
    size_t i = 0;
    // Flags may come in any order and repeat. Leading zeros are consumed here as flags, so "05"
    // means zero padding and width 5. Flags are set but never cleared, so a conversion should
    // start from a fresh object.
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'-')
            m_leftAlign = true;
        else if (c == L'+')
            m_plusSign = true;
        else if (c == L' ')
            m_spaceSign = true;
        else if (c == L'0')
            m_zeroPad = true;
        else if (c == L'#')
            m_alternate = true;
        else
            break;
    }
    m_width = ReadCount(text, i, kMaxWidth);
    if (i < text.size() && text[i] == L'.') {
        // A point without digits means precision 0, which differs from the -1 of no precision: it
        // rounds %f to whole numbers and cuts %s to nothing.
        ++i;
        m_precision = ReadCount(text, i, kMaxPrecision);
    }
    if (i < text.size() && (text[i] == L'l' || text[i] == L'L' || text[i] == L'h'))
        ++i;
    return i == text.size();
}

namespace {

// Puts sign and digits together as printf does: the sign first, then zeros up to the width
// when zero padding applies, or blanks before (or after, left-aligned) the whole.
void Pad(std::wstring& out, const UserFormatConversion& conv, bool negative, std::string_view digits,
         bool zeroPad)
{
    // A minus comes first, then '+', which overrides the blank flag; 0 stands for no sign.
    wchar_t sign = negative ? L'-' : conv.m_plusSign ? L'+' : conv.m_spaceSign ? L' ' : 0;
    size_t length = digits.size() + (sign ? 1 : 0);
    // The comparison guards the unsigned subtraction, which would wrap for digits longer than the
    // width.
    size_t fill = static_cast<size_t>(conv.m_width) > length ? conv.m_width - length : 0;
    if (!conv.m_leftAlign && !zeroPad)
        out.append(fill, L' ');
    if (sign)
        out += sign;
    // Zeros go between sign and digits, so -7 in width 5 gives "-0007". With left alignment
    // neither front fill applies and the zero flag has no effect.
    if (!conv.m_leftAlign && zeroPad)
        out.append(fill, L'0');
    out.append(digits.begin(), digits.end());
    if (conv.m_leftAlign)
        out.append(fill, L' ');
}

} // namespace

void UserFormatConversion::AppendInteger(std::wstring& out, long long value) const
{
    // Negating in unsigned arithmetic also works for the lowest long long, whose magnitude does
    // not fit in the signed type.
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    AppendSignedMagnitude(out, magnitude, value < 0);
}

void UserFormatConversion::AppendSignedMagnitude(std::wstring& out, unsigned long long magnitude,
                                                 bool negative) const
{
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    std::string digits(buffer, end);
    // Precision is the minimum number of digits: 7 with precision 3 gives "007", and 0 with
    // precision 0 gives no digits. Any given precision also switches zero padding off, as in
    // printf.
    if (m_precision >= 0) {
        if (m_precision == 0 && magnitude == 0)
            digits.clear();
        else if (digits.size() < static_cast<size_t>(m_precision))
            digits.insert(0, m_precision - digits.size(), '0');
    }
    Pad(out, *this, negative, digits, m_zeroPad && m_precision < 0);
}

void UserFormatConversion::AppendFixed(std::wstring& out, double value) const
{
    int precision = m_precision < 0 ? 6 : m_precision;
    std::string digits = ToChars(std::fabs(value), std::chars_format::fixed, precision);
    if (m_alternate && precision == 0 && std::isfinite(value))
        digits += '.';
    // The sign bit, unlike a comparison with 0, keeps the minus of -0.0. Infinity and NaN are
    // padded with blanks even when the zero flag is set.
    Pad(out, *this, std::signbit(value), digits, m_zeroPad && std::isfinite(value));
}

void UserFormatConversion::AppendGeneral(std::wstring& out, double value) const
{
    double magnitude = std::fabs(value);
    // Here precision counts significant digits, and 0 counts as 1, so the precision passed to the
    // scientific form is never negative.
    int significant = m_precision < 0 ? 6 : m_precision == 0 ? 1 : m_precision;
    std::string digits;
    if (!std::isfinite(magnitude)) {
        digits = ToChars(magnitude, std::chars_format::general, significant);
    } else {
        // %g: the exponent the scientific form would have decides between the two forms.
        std::string scientific = ToChars(magnitude, std::chars_format::scientific, significant - 1);
        // The exponent is read after rounding, which matters near a power of ten: 999999.7 with 6
        // digits becomes "1.00000e+06", so its exponent is 6 and the scientific form is used.
        int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
        if (exponent < significant && exponent >= -4)
            digits = ToChars(magnitude, std::chars_format::fixed, significant - 1 - exponent);
        else
            digits = scientific;
        if (!m_alternate) {
            size_t point = digits.find('.');
            if (point != std::string::npos) {
                size_t mantissaEnd = digits.find('e');
                if (mantissaEnd == std::string::npos)
                    mantissaEnd = digits.size();
                // The zeros searched end before the exponent, so those of "e+10" survive. When
                // nothing but zeros follows the point, the point goes too: "1.00000e+06" becomes
                // "1e+06".
                size_t last = digits.find_last_not_of('0', mantissaEnd - 1);
                if (last == point)
                    --last;
                digits.erase(last + 1, mantissaEnd - last - 1);
            }
        } else if (digits.find('.') == std::string::npos) {
            // The alternate form keeps trailing zeros and needs a point, which belongs before the
            // exponent: "1e+06" becomes "1.e+06".
            size_t e = digits.find('e');
            digits.insert(e == std::string::npos ? digits.size() : e, 1, '.');
        }
    }
    Pad(out, *this, std::signbit(value), digits, m_zeroPad && std::isfinite(value));
}

void UserFormatConversion::AppendText(std::wstring& out, std::wstring_view text) const
{
    // Precision is the maximum length of a text. The sign and zero flags play no part here.
    if (m_precision >= 0 && text.size() > static_cast<size_t>(m_precision))
        text = text.substr(0, m_precision);
    size_t fill = static_cast<size_t>(m_width) > text.size() ? m_width - text.size() : 0;
    if (!m_leftAlign)
        out.append(fill, L' ');
    out += text;
    if (m_leftAlign)
        out.append(fill, L' ');
}
