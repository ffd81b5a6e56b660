/*
 * Asks GeoNames for the height at a position in one of three data sets. The variant picks a row of
 * a table that gives the request's path, the shown name and the resolution.
 */
#include "online/GeoNamesOrgElev.h"

#include "model/text/Format.h"
#include "model/text/NumberScan.h"
#include "model/text/TextEncoding.h"

namespace {

struct VariantInfo {
    const char* path;
    const wchar_t* name;
    double resolution; // degrees per sample
};

// The rows must stay in the order of the Variant enumerators, which Info uses as the index. 1/1200
// degree is 3 arc seconds.
const VariantInfo kVariants[] = {
    {"/srtm3", L"GeoNames (geonames.org, SRTM3, 90m) - account necessary", 1.0 / 1200},
    {"/astergdem", L"GeoNames (geonames.org, ASTER GDEM, 30m) - account necessary", 1.0 / 3600},
    {"/gtopo30", L"GeoNames (geonames.org, GTOPO30, 1km) - account necessary", 1.0 / 120},
};

const VariantInfo& Info(GeoNamesOrgElev::Variant variant)
{
    return kVariants[static_cast<int>(variant)];
}

constexpr double kNoData = -9999;

} // namespace

// The base is built before m_variant, so the resolution is looked up by the parameter.
GeoNamesOrgElev::GeoNamesOrgElev(Variant variant, std::wstring userName, std::string baseUrl)
    : GeoElevWebServer(std::move(baseUrl), Info(variant).resolution), m_variant(variant),
      m_userName(std::move(userName))
{
}

std::wstring GeoNamesOrgElev::GetDisplayName() const
{
    return Info(m_variant).name;
}

std::string GeoNamesOrgElev::MakeRequest(double latitude, double longitude) const
{
    return StrFormatA("%s?lat=%.7lf&lng=%.7lf&username=", Info(m_variant).path, latitude, longitude) +
           UrlEncode(m_userName);
}

bool GeoNamesOrgElev::ParseReply(const std::string& body, double& elevation) const
{
    size_t pos = 0;
    double value = 0;
    // Text after the number is not looked at. -9999 is refused, -9998 passes.
    if (!ScanDouble(AnsiToWideString(body), pos, value) || value <= kNoData)
        return false;
    elevation = value;
    return true;
}
