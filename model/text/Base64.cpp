/*
 * Packs bytes into Base64 digits and back, three bytes to four digits of 6 bits. The text
 * functions only add a UTF-16LE conversion around the byte functions, so one encoder and one
 * decoder do all the work. Neither direction reports an error, and no state outlives a call.
 */
#include "model/text/Base64.h"

#include <cstdint>

#include "model/text/TextEncoding.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(wchar_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::wstring Base64EncodeBytes(const void* bytes, size_t length, unsigned flags)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    std::wstring out;
    // A full line of 76 characters holds 57 bytes, hence one CR LF per 57. With line breaks
    // switched off this merely reserves too much.
    out.reserve((length + 2) / 3 * 4 + length / 57 * 2);
    size_t lineLength = 0;
    auto put = [&](char c) {
        // Testing before the write means that output of exactly 76 characters gets no trailing CR
        // LF. Padding goes through here too and counts towards the line.
        if (!(flags & kBase64NoLineBreaks) && lineLength == 76) {
            out += L"\r\n";
            lineLength = 0;
        }
        out += static_cast<wchar_t>(c);
        ++lineLength;
    };
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put(kAlphabet[v & 63]);
    }
    size_t rest = length - i;
    if (rest > 0) {
        // The missing low bytes count as zero: the single byte 0x41 gives 0x410000, digits 16 and
        // 16, so "QQ==".
        uint32_t v = p[i] << 16;
        if (rest == 2)
            v |= p[i + 1] << 8;
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        if (rest == 2)
            put(kAlphabet[(v >> 6) & 63]);
        if (!(flags & kBase64NoPadding)) {
            put('=');
            if (rest == 1)
                put('=');
        }
    }
    return out;
}

std::wstring Base64EncodeText(std::wstring_view text, unsigned flags)
{
    std::string bytes = WideToUtf16Le(text);
    return Base64EncodeBytes(bytes.data(), bytes.size(), flags);
}

std::string Base64DecodeBytes(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int count = 0;
    for (wchar_t c : text) {
        int v = Value(c);
        if (v < 0)
            continue;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>(bits >> 16);
            out += static_cast<char>(bits >> 8);
            out += static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    // Three digits carry 18 bits and two carry 12; the surplus low 2 or 4 bits are dropped. "QQ"
    // leaves 0x410, which gives 0x41.
    if (count == 3) {
        out += static_cast<char>(bits >> 10);
        out += static_cast<char>(bits >> 2);
    } else if (count == 2) {
        out += static_cast<char>(bits >> 4);
    }
    return out;
}

std::wstring Base64DecodeText(std::wstring_view text)
{
    return Utf16LeToWide(Base64DecodeBytes(text));
}
