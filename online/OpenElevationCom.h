// The Open-Elevation service. Its JSON reply is matched as a whole against one fixed
// shape (white space removed), and the elevation of the last result is taken. It answers
// HTTP 429 when asked too often, so this client backs off.
#pragma once

#include <string>

#include "online/GeoElevWebServer.h"

class OpenElevationCom : public GeoElevWebServer {
public:
    static constexpr const char* kBaseUrl = "https://api.open-elevation.com";

    explicit OpenElevationCom(std::string baseUrl = kBaseUrl);

    std::wstring GetDisplayName() const override;

protected:
    std::string MakeRequest(double latitude, double longitude) const override;
    bool ParseReply(const std::string& body, double& elevation) const override;
};
