// Values the XML readers take out of element texts and the XML declaration.
#pragma once

#include <string>
#include <string_view>

#include "model/XmlTextCodec.h"

namespace formats::detail {

enum class Number { None, Finite, NonFinite };

// A number at the start of the text, as "%lf" reads it: leading blanks and a '+' are
// skipped, and whatever follows the number is ignored. Locale-independent.
Number ReadNumber(std::string_view text, double& value);

// The encoding the XML declaration names: UTF-8 unless it names another one.
bool DeclaresUtf8(const char* begin, const char* end);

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
