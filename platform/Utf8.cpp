/*
 * Converts between UTF-8 bytes and wide strings. Both decoders share one loop and differ only in
 * what a malformed sequence becomes: a replacement character, or one lone surrogate per byte. The
 * file name encoder recognises those surrogates and writes the bytes back; other values take the
 * same path as plain text.
 */
#include "platform/Utf8.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;
// Lone surrogates that stand for the bytes 0x80..0xFF of a file name.
constexpr uint32_t kEscapeFirst = 0xDC80;
constexpr uint32_t kEscapeLast = 0xDCFF;

enum class Malformed { kReplace, kEscape };

void AppendUtf8(std::string& out, uint32_t c)
{
    if (!IsUnicodeScalar(c))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The lead byte holds the top bits and each later byte six more: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::wstring Decode(std::string_view text, Malformed malformed)
{
    std::wstring out;
    // Each element made uses up at least one byte, so this is enough room.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char b = *p;
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++p;
            continue;
        }
        int extra;
        // min is the smallest value that needs this length; a lower result is overlong, as C0 80
        // gives 0, below 0x80.
        uint32_t c, min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
            min = 0x10000;
        } else {
            // A stray continuation byte or F8..FF cannot start a sequence. As b is at least 0x80,
            // the sum lands in the escape range: A0 becomes U+DCA0.
            out += malformed == Malformed::kEscape ? static_cast<wchar_t>(0xDC00 + b) : kReplacement;
            ++p;
            continue;
        }
        const unsigned char* q = p + 1;
        int got = 0;
        // Stops at the first byte that is not a continuation, leaving q there: in E2 82 41 the 41
        // is read next as 'A'.
        while (got < extra && q < end && (*q & 0xC0) == 0x80) {
            c = (c << 6) | (*q & 0x3F);
            ++q;
            ++got;
        }
        // A truncated or overlong sequence is one replacement, or one escape per byte; the
        // bytes that broke it start the next character.
        if (got == extra && c >= min && IsUnicodeScalar(c)) {
            out += static_cast<wchar_t>(c);
        } else if (malformed == Malformed::kReplace) {
            out += kReplacement;
        } else {
            // Encoded surrogates are escaped bytewise too: ED B3 A9 would decode to U+DCE9, which
            // already stands for the single byte E9, and the round trip would break.
            for (const unsigned char* r = p; r < q; ++r)
                out += static_cast<wchar_t>(0xDC00 + *r);
        }
        p = q;
    }
    return out;
}

} // namespace

std::string EncodeUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        AppendUtf8(out, static_cast<uint32_t>(c));
    return out;
}

std::wstring DecodeUtf8(std::string_view text)
{
    return Decode(text, Malformed::kReplace);
}

std::wstring DecodeFileName(std::string_view name)
{
    return Decode(name, Malformed::kEscape);
}

std::string EncodeFileName(std::wstring_view name)
{
    std::string out;
    out.reserve(name.size());
    for (wchar_t wc : name) {
        const auto c = static_cast<uint32_t>(wc);
        // Tested before AppendUtf8, which would turn the surrogate into U+FFFD; U+DCE9 gives back
        // E9.
        if (c >= kEscapeFirst && c <= kEscapeLast)
            out += static_cast<char>(c - 0xDC00);
        else
            AppendUtf8(out, c);
    }
    return out;
}
