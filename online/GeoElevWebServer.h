// An elevation web service: one GET per position, built after the service's base address
// with the coordinates printed as "%.7lf", and a reply that gives a height or "no data".
// Every failure (network, HTTP status, time-out, an unreadable reply) answers false.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/services/GeoElevServer.h"
#include "online/GeoServerBase.h"

class GeoElevWebServer : public GeoElevServer, public GeoServerBase {
public:
    // The position of the availability test, where every service must answer above 0.
    static constexpr double kTestLatitude = 38.889248;
    static constexpr double kTestLongitude = -77.050636;

    bool IsLocal() const override { return false; }
    std::wstring GetName() const override { return GetDisplayName(); }
    bool GetElevation(double& elevation, double latitude, double longitude) override;
    double GetResolution() const override { return m_resolution; }
    bool IsAvailable() const override;
    void SetCancelHook(std::function<bool()> cancelled) override
    {
        GeoServerBase::SetCancelHook(std::move(cancelled));
    }

    const std::string& GetBaseUrl() const { return m_baseUrl; }

protected:
    // `baseUrl` without the request's path; a trailing '/' is dropped.
    GeoElevWebServer(std::string baseUrl, double resolution);

    // The path and query after the base address.
    virtual std::string MakeRequest(double latitude, double longitude) const = 0;
    // The height the body gives; false for "no data" and for a body that does not read.
    virtual bool ParseReply(const std::string& body, double& elevation) const = 0;

private:
    std::string m_baseUrl;
    double m_resolution;
};
