// Escaping of text in XML files. Texts stay in the bytes of their file (UTF-8 or ANSI, as
// the caller decides); the codec only replaces escapes and markup characters.
#pragma once

#include <string>
#include <string_view>

class XmlStringCodec {
public:
    virtual ~XmlStringCodec() = default;
    virtual std::string Encode(std::string_view text) const = 0;
    // Never fails; `ok`, when given, is set to true.
    virtual std::string Decode(std::string_view text, bool* ok = nullptr) const = 0;
};

// Encode escapes CR, LF, tab, '&', '<', '>' and '"' (as "&#13;", "&#10;", "&#9;", "&#38;",
// "&lt;", "&gt;", "&#34;"); the apostrophe stays as it is, so the result belongs in text or
// in a double-quoted attribute value. The other control characters below U+0020 are left
// out: XML 1.0 has no way to write them.
//
// Decode turns the five predefined entities and every numeric character reference into
// their characters (a reference as UTF-8, whatever the bytes around it are); a reference to
// no character (0, a surrogate, beyond U+10FFFF) and any unknown entity stay as they are.
// A CDATA section gives its content, with CR, LF and tab turned into blanks.
class XmlTextCodec final : public XmlStringCodec {
public:
    std::string Encode(std::string_view text) const override;
    std::string Decode(std::string_view text, bool* ok = nullptr) const override;
};
