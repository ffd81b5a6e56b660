// The elevation point query service of the U.S. Geological Survey (3DEP, US area only).
// The reply is XML; its element "result/value" holds the height, -1000000 and below mean
// no data.
#pragma once

#include <string>

#include "online/GeoElevWebServer.h"

class UsgsGovElev : public GeoElevWebServer {
public:
    static constexpr const char* kBaseUrl = "https://epqs.nationalmap.gov";

    explicit UsgsGovElev(std::string baseUrl = kBaseUrl);

    std::wstring GetDisplayName() const override;

protected:
    std::string MakeRequest(double latitude, double longitude) const override;
    bool ParseReply(const std::string& body, double& elevation) const override;
};
