// The three elevation data sets of the GeoNames web service (an account name is part of
// every request). The body of a reply is the height alone; -9999 and below mean no data.
#pragma once

#include <string>

#include "online/GeoElevWebServer.h"

class GeoNamesOrgElev : public GeoElevWebServer {
public:
    enum class Variant { Srtm3, AsterGdem, Gtopo30 };

    static constexpr const char* kBaseUrl = "https://secure.geonames.org";

    GeoNamesOrgElev(Variant variant, std::wstring userName, std::string baseUrl = kBaseUrl);

    std::wstring GetDisplayName() const override;

protected:
    std::string MakeRequest(double latitude, double longitude) const override;
    bool ParseReply(const std::string& body, double& elevation) const override;

private:
    Variant m_variant;
    std::wstring m_userName;
};
