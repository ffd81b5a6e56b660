/*
 * Takes numbers, the declared encoding and decoded text out of raw XML bytes. ParseDocumentElement
 * drops a byte-order mark, notes the encoding and then parses; the flag it sets has the meaning
 * the XmlTextReader constructor expects, and Text picks its conversion by it.
 */
#include "formats/detail/XmlValues.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "model/text/TextEncoding.h"
#include "model/text/XmlAttributes.h"
#include "model/text/XmlElement.h"

namespace formats::detail {

namespace {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is folded, so `lower` must already be in lower case.
bool EqualsNoCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (AsciiLower(text[i]) != lower[i])
            return false;
    }
    return true;
}

} // namespace

Number ReadNumber(std::string_view text, double& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    // std::from_chars accepts no leading '+', so it is skipped here, but not before a '-': "+-5"
    // keeps its '+' and is no number.
    if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-')
        ++i;
    double read = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), read);
    // On these returns `value` keeps what the caller had in it: "1e999" gives NonFinite without
    // storing anything, whereas "inf" is read and stored.
    if (ec != std::errc())
        return ec == std::errc::result_out_of_range ? Number::NonFinite : Number::None;
    value = read;
    return std::isfinite(read) ? Number::Finite : Number::NonFinite;
}

const char* SkipByteOrderMark(const char* begin, const char* end)
{
    return end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0 ? begin + 3 : begin;
}

bool DeclaresUtf8(const char* begin, const char* end)
{
    std::string_view text(begin, static_cast<size_t>(end - begin));
    for (size_t at = text.find("<?"); at != std::string_view::npos; at = text.find("<?", at + 1)) {
        std::string_view rest = text.substr(at + 2);
        if (rest.size() < 3 || !EqualsNoCase(rest.substr(0, 3), "xml"))
            continue;
        size_t question = rest.find('?', 3);
        if (question == std::string_view::npos)
            return true;
        // Nothing between "<?xml" and the '?', or a '?' that does not close the instruction: the
        // search goes on with the next "<?".
        if (question == 3 || question + 1 >= rest.size() || rest[question + 1] != '>')
            continue;
        const AttributeMap attributes = ParseAttributes(rest.substr(3, question - 3));
        const std::string* encoding = attributes.Find("encoding");
        if (!encoding)
            return true;
        return EqualsNoCase(*encoding, "utf-8");
    }
    return true;
}

const XmlElement* ParseDocumentElement(XmlElement& root, const char* begin, const char* end,
                                       std::string_view name, bool& utf8)
{
    begin = SkipByteOrderMark(begin, end);
    utf8 = DeclaresUtf8(begin, end);
    XmlDocument document;
    if (!XmlElement::Parse(document, root, begin, end))
        return nullptr;
    return root.GetChild(name);
}

std::wstring XmlTextReader::Text(std::string_view raw) const
{
    if (raw.empty())
        return std::wstring();
    if (m_utf8) {
        // Without '&' or '<' there is nothing to decode, so the codec is bypassed.
        if (raw.find_first_of("&<") == std::string_view::npos)
            return Utf8ToWide(raw);
        return Utf8ToWide(m_codec.Decode(raw));
    }
    // The bytes become UTF-8 before decoding, so that the codec works on the same encoding in both
    // branches and its result can be widened as UTF-8.
    return Utf8ToWide(m_codec.Decode(WideToUtf8(AnsiToWideString(raw))));
}

} // namespace formats::detail
