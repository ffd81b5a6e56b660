/*
 * Converts wide text to and from Windows-1252, UTF-8 and UTF-16LE bytes, and percent-encodes text
 * for URLs. Windows-1252 uses one table, indexed for decoding and searched for encoding, while
 * UTF-8 is left to the platform functions. The UTF-16 pair expects a wchar_t that holds a whole
 * code point, so it splits and joins surrogate pairs itself.
 */
#include "model/text/TextEncoding.h"

#include <array>
#include <cstdint>

#include "platform/Utf8.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// The escaped bytes of a file name that is not UTF-8 (DecodeFileName): as lone low
// surrogates they pass through UTF-16 unchanged, as Windows keeps such units in its own
// file names, so that a path stored in the settings file opens the same file again.
constexpr bool IsEscapedByte(uint32_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Windows-1252 0x80..0x9F. The five holes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control of the same value, as Windows' own converter does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char WideCharToCp1252(wchar_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        // The index is the offset from 0x80: U+20AC sits at 0 and becomes the byte 0x80.
        if (kCp1252High[i] == static_cast<char32_t>(c))
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

bool WideToAnsi(std::wstring_view text, std::string& out)
{
    out = WideToAnsiString(text);
    return true;
}

std::string WideToAnsiString(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out += WideCharToCp1252(c);
    return out;
}

bool AnsiToWide(std::string_view text, std::wstring& out)
{
    out = AnsiToWideString(text);
    return true;
}

std::wstring AnsiToWideString(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be signed; bytes from 0x80 up would then be negative and miss the table
        // range.
        auto b = static_cast<unsigned char>(ch);
        out +=
            (b >= 0x80 && b < 0xA0) ? static_cast<wchar_t>(kCp1252High[b - 0x80]) : static_cast<wchar_t>(b);
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view text)
{
    return DecodeUtf8(text);
}

std::string WideToUtf8(std::wstring_view text)
{
    return EncodeUtf8(text);
}

std::string WideToUtf16Le(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&out](uint32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>((unit >> 8) & 0xFF);
    };
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        if (!IsUnicodeScalar(c) && !IsEscapedByte(c))
            c = kReplacement;
        if (c >= 0x10000) {
            // Leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, written as the units D83D
            // and DE00.
            c -= 0x10000;
            put(0xD800 | (c >> 10));
            put(0xDC00 | (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

std::wstring Utf16LeToWide(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // An odd last byte is dropped, as it forms no unit.
    size_t n = bytes.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        uint32_t u = p[2 * i] | (p[2 * i + 1] << 8);
        // A high surrogate joins only with a low one directly after it. Otherwise the next unit is
        // not consumed and is decoded on its own in the next round. As this test comes first, a
        // unit in the escaped-byte range after a high surrogate counts as its second half.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            uint32_t v = p[2 * i + 2] | (p[2 * i + 3] << 8);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                ++i;
                continue;
            }
        }
        out += (u >= 0xD800 && u <= 0xDFFF && !IsEscapedByte(u)) ? kReplacement : static_cast<wchar_t>(u);
    }
    return out;
}

std::string UrlEncode(const wchar_t* text)
{
    // The null test must come first, since building a view from a null pointer is undefined.
    return text ? UrlEncode(std::wstring_view(text)) : std::string();
}

std::string UrlEncode(std::wstring_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (char ch : WideToUtf8(text)) {
        // Unsigned, so that the shift below gives an index of 0 to 15. A character beyond ASCII
        // yields several escapes: U+00E9 is the bytes C3 A9 and becomes "%c3%a9".
        auto b = static_cast<unsigned char>(ch);
        bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                     b == '_' || b == '.' || b == '~';
        if (plain) {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}
