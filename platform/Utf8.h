// UTF-8 and the system's wide text (one code point per wchar_t). The one codec of the
// tree: the platform layer needs it for file names, and the text helpers of model/
// (Utf8ToWide, WideToUtf8) are built on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whether a value is a Unicode scalar value: at most U+10FFFF and not a surrogate.
constexpr bool IsUnicodeScalar(uint32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Surrogates and values beyond U+10FFFF become U+FFFD; zero characters are kept.
std::string EncodeUtf8(std::wstring_view text);
// Each malformed, truncated or overlong sequence, encoded surrogate or value beyond
// U+10FFFF becomes one U+FFFD; the byte that broke a sequence starts the next character.
std::wstring DecodeUtf8(std::string_view text);
