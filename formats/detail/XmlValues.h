// Values the XML readers take out of element texts and the XML declaration.
#pragma once

#include <string>
#include <string_view>

#include "model/text/XmlTextCodec.h"

class XmlElement;

namespace formats::detail {

enum class Number { None, Finite, NonFinite };

// A number at the start of the text, as "%lf" reads it: leading blanks and a '+' are
// skipped, and whatever follows the number is ignored. Locale-independent.
Number ReadNumber(std::string_view text, double& value);

// After a UTF-8 byte-order mark, when the text starts with one.
const char* SkipByteOrderMark(const char* begin, const char* end);

// The encoding the XML declaration names: UTF-8 unless it names another one.
bool DeclaresUtf8(const char* begin, const char* end);

// A whole document, after a UTF-8 byte-order mark, parsed into `root`: the top element
// named `name`, or null when the text is not well-formed or has no such element. `utf8`
// tells the encoding the XML declaration names (DeclaresUtf8).
const XmlElement* ParseDocumentElement(XmlElement& root, const char* begin, const char* end,
                                       std::string_view name, bool& utf8);

// Element texts decoded (entities, character references) and converted to wide text by
// the file's encoding: UTF-8, or else Windows-1252.
class XmlTextReader {
public:
    explicit XmlTextReader(bool utf8) : m_utf8(utf8) {}
    std::wstring Text(std::string_view raw) const;

private:
    bool m_utf8;
    XmlTextCodec m_codec;
};

} // namespace formats::detail
