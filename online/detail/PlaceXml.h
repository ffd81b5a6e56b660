// Reading the XML replies of the place-search services.
#pragma once

#include <string>
#include <string_view>

class XmlDocument;
class XmlElement;

namespace online::detail {

// Parses `bytes` into `root`; the document element when it is named `name`, else null.
const XmlElement* ParseDocumentElement(const std::string& bytes, XmlDocument& document, XmlElement& root,
                                       std::string_view name);

// How a service encodes a text: UTF-8, or bytes of the ANSI code page.
enum class TextCoding { Utf8, Ansi };

// A raw text or attribute value with its escapes replaced, as wide text.
std::wstring DecodeText(std::string_view raw, TextCoding coding);
// The text of the child `name` of `element`; empty when there is none.
std::wstring ChildText(const XmlElement& element, std::string_view name, TextCoding coding);

// Both coordinates read as "%lf" reads them, finite and on the world; false otherwise.
bool ReadPosition(std::string_view latitudeText, std::string_view longitudeText, double& latitude,
                  double& longitude);

} // namespace online::detail
