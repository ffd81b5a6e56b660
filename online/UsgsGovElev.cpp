/*
 * Asks the point service for the height at a position and reads the number from its XML reply.
 */
#include "online/UsgsGovElev.h"

#include "model/text/Format.h"
#include "model/text/NumberScan.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlElement.h"

namespace {

constexpr double kNoData = -1000000;

} // namespace

// A third of an arc second in degrees, 1 / (3 × 3600), or about 10 m along a meridian.
UsgsGovElev::UsgsGovElev(std::string baseUrl) : GeoElevWebServer(std::move(baseUrl), 1.0 / 10800) {}

std::wstring UsgsGovElev::GetDisplayName() const
{
    return L"U.S. Geological Survey (nationalmap.gov, 3DEP 10m) - US area";
}

std::string UsgsGovElev::MakeRequest(double latitude, double longitude) const
{
    // x is the longitude, so the arguments are in the opposite order to the parameters.
    return StrFormatA("/v1/xml?x=%.7lf&y=%.7lf&wkid=4326&units=Meters&includeDate=false", longitude,
                      latitude);
}

bool UsgsGovElev::ParseReply(const std::string& body, double& elevation) const
{
    XmlDocument document;
    XmlElement root;
    if (!XmlElement::Parse(document, root, body.data(), body.data() + body.size()))
        return false;
    const XmlElement* value = root.FindPath("result/value");
    if (!value)
        return false;
    size_t pos = 0;
    double number = 0;
    // Compared with <=, so -1000000 itself is refused too; elevation is then left unchanged.
    if (!ScanDouble(AnsiToWideString(value->GetText()), pos, number) || number <= kNoData)
        return false;
    elevation = number;
    return true;
}
