/*
 * Helpers for reading places from XML replies: they find the document element, decode its texts
 * and turn pairs of coordinate texts into checked positions.
 */
#include "online/detail/PlaceXml.h"

#include "model/text/NumberScan.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlElement.h"
#include "model/text/XmlTextCodec.h"
#include "online/detail/Position.h"

namespace online::detail {

namespace {

bool ReadDouble(std::string_view text, double& value)
{
    size_t pos = 0;
    return ScanDouble(AnsiToWideString(text), pos, value);
}

} // namespace

const XmlElement* ParseDocumentElement(const std::string& bytes, XmlDocument& document, XmlElement& root,
                                       std::string_view name)
{
    if (!XmlElement::Parse(document, root, bytes.data(), bytes.data() + bytes.size()))
        return nullptr;
    // The first child that is not text decides: another name there gives null, even if a later
    // sibling would match. The result points into root's children, so root must outlive it.
    for (const XmlElement& child : root) {
        if (!child.IsText())
            return child.GetName() == name ? &child : nullptr;
    }
    return nullptr;
}

std::wstring DecodeText(std::string_view raw, TextCoding coding)
{
    // Character references are resolved before the bytes are converted to wide characters.
    const std::string text = XmlTextCodec().Decode(raw);
    return coding == TextCoding::Utf8 ? Utf8ToWide(text) : AnsiToWideString(text);
}

std::wstring ChildText(const XmlElement& element, std::string_view name, TextCoding coding)
{
    return DecodeText(element.GetChildText(name), coding);
}

bool ReadPosition(std::string_view latitudeText, std::string_view longitudeText, double& latitude,
                  double& longitude)
{
    // Read into locals, so the caller's values change only when both numbers parse and form a
    // valid position.
    double lat = 0;
    double lon = 0;
    if (!ReadDouble(latitudeText, lat) || !ReadDouble(longitudeText, lon) || !IsWorldPosition(lat, lon))
        return false;
    latitude = lat;
    longitude = lon;
    return true;
}

} // namespace online::detail
