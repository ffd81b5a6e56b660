// UTF-8 and the system's wide text (one code point per wchar_t). The one codec of the
// tree: the platform layer needs it for file names, and the text helpers of model/
// (Utf8ToWide, WideToUtf8) are built on it. Text in files and requests is converted with
// replacement; file names losslessly, with their stray bytes escaped.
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

// File names are bytes: Latin-1 names from old archives and USB sticks are not UTF-8, and
// a name read from the file system must reach open() unchanged. Each byte 0x80..0xFF that
// is not part of a valid sequence becomes U+DC80..U+DCFF (as Python's "surrogateescape"),
// and EncodeFileName turns those back into the same bytes, so that
// EncodeFileName(DecodeFileName(b)) == b for every b. Other surrogates and values beyond
// U+10FFFF become U+FFFD. Shown or written as text (EncodeUtf8), an escaped byte is U+FFFD.
std::wstring DecodeFileName(std::string_view name);
std::string EncodeFileName(std::wstring_view name);
