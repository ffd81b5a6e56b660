/*
 * Asks for the elevation of one point and reads it from the JSON reply. MakeRequest supplies the
 * path and query, and ParseReply strips white space, matches the whole text and converts the
 * captured number.
 */
#include "online/OpenElevationCom.h"

#include <stdexcept>

#include <boost/regex.hpp>

#include "model/text/Format.h"
#include "model/text/NumberScan.h"
#include "model/text/TextEncoding.h"

namespace {

// {"results":[{"latitude":N,"longitude":N,"elevation":N},…]} with nothing else; the
// fourth group is the elevation of the last result.
const char kReply[] = R"(\{"results":\[(\{"latitude":([-+0-9.]+),"longitude":([-+0-9.]+),)"
                      R"("elevation":([-+0-9.]+)\},?)+\]\})";

// Independent of the locale and valid for negative char values, which std::isspace does not
// accept.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

OpenElevationCom::OpenElevationCom(std::string baseUrl) : GeoElevWebServer(std::move(baseUrl), 1.0 / 3600)
{
    SetRetryOn429(true);
}

std::wstring OpenElevationCom::GetDisplayName() const
{
    return L"Open-Elevation (open-elevation.com)";
}

std::string OpenElevationCom::MakeRequest(double latitude, double longitude) const
{
    return StrFormatA("/api/v1/lookup?locations=%.7lf,%.7lf", latitude, longitude);
}

// `elevation` is written only on success.
bool OpenElevationCom::ParseReply(const std::string& body, double& elevation) const
{
    std::string text;
    text.reserve(body.size());
    for (char c : body) {
        if (!IsBlank(c))
            text += c;
    }
    std::wstring number;
    try {
        // Compiled once, on the first call.
        static const boost::regex pattern(kReply);
        boost::smatch match;
        if (!boost::regex_match(text, match, pattern))
            return false;
        // A repeated group keeps its last repetition: elevations 10 and 20 give "20".
        number = AnsiToWideString(match.str(4));
    } catch (const std::runtime_error&) {
        // Boost gives up on a match that grows too complex; a reply that does is no answer.
        return false;
    }
    size_t pos = 0;
    double value = 0;
    // The pattern also lets through text such as "1.2.3", so the number must be consumed to its
    // end.
    if (!ScanDouble(number, pos, value) || pos != number.size())
        return false;
    elevation = value;
    return true;
}
