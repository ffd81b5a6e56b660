/*
 * Converts text to and from its escaped form in one pass over the bytes. Encode maps byte by byte,
 * while Decode copies plain runs whole and stops at '&' or '<', where a reference or a CDATA
 * section may begin. What is not recognised there is copied unchanged, so decoding goes on instead
 * of failing. Neither direction keeps state between calls.
 */
#include "model/text/XmlTextCodec.h"

#include <cstdint>

#include "model/text/TextEncoding.h"

namespace {

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";

// The character of a predefined entity or of a numeric reference at the start of `text`
// (which starts with '&'); `length` receives the length of the reference. -1 when none.
long ReadReference(std::string_view text, size_t& length)
{
    // The names include the semicolon, so "&lt" without one is no match and stays literal text.
    static constexpr struct {
        std::string_view name;
        char c;
    } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& entity : kNamed) {
        if (text.starts_with(entity.name)) {
            length = entity.name.size();
            return static_cast<unsigned char>(entity.c);
        }
    }
    if (!text.starts_with("&#"))
        return -1;
    size_t i = 2;
    bool hex = i < text.size() && text[i] == 'x';
    if (hex)
        ++i;
    const size_t digitsStart = i;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // For "&#x41;" the digits give 4, then 4 * 16 + 1 = 65, the letter A, and length becomes
        // 6. Before each step value is at most 0x10FFFF, so times 16 plus 15 still fits 32 bits.
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF)
            return -1; // also keeps the sum from overflowing
    }
    // At least one digit and the closing semicolon are required: "&#;" and "&#65" are both
    // refused.
    if (i == digitsStart || i == text.size() || text[i] != ';')
        return -1;
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return -1;
    length = i + 1;
    return static_cast<long>(value);
}

} // namespace

std::string XmlTextCodec::Encode(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\r':
            out += "&#13;";
            break;
        // Line breaks and tabs go out as references because an XML parser turns literal ones in an
        // attribute value into blanks.
        case '\n':
            out += "&#10;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '&':
            out += "&#38;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&#34;";
            break;
        default:
            // Other control characters cannot stand in an XML 1.0 document at all, not even
            // as references: written, they would make the whole file unreadable elsewhere.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
    return out;
}

std::string XmlTextCodec::Decode(std::string_view text, bool* ok) const
{
    if (ok)
        *ok = true;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // '<' matters only as the possible start of a CDATA section; '>' and quotes pass through
        // as plain text.
        size_t special = text.find_first_of("&<", i);
        if (special == std::string_view::npos)
            special = text.size();
        out.append(text, i, special - i);
        i = special;
        if (i == text.size())
            break;
        std::string_view rest = text.substr(i);
        if (rest.starts_with(kCdataOpen)) {
            // The search starts behind the opening mark. Without a closing mark the section is not
            // taken as CDATA and its '<' is copied below like any other character.
            size_t close = rest.find(kCdataClose, kCdataOpen.size());
            if (close != std::string_view::npos) {
                for (char c : rest.substr(kCdataOpen.size(), close - kCdataOpen.size()))
                    out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
                i += close + kCdataClose.size();
                continue;
            }
        } else if (rest[0] == '&') {
            size_t length = 0;
            long c = ReadReference(rest, length);
            if (c >= 0) {
                if (c < 0x80) {
                    out += static_cast<char>(c);
                } else {
                    wchar_t wide = static_cast<wchar_t>(c);
                    out += WideToUtf8(std::wstring_view(&wide, 1));
                }
                i += length;
                continue;
            }
        }
        // Copying just this one character moves the loop on and lets the text behind it be scanned
        // again: "&x&lt;" gives "&x<".
        out += text[i++];
    }
    return out;
}
