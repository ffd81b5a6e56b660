// The place-search services the online search pane asks, made from the settings: one
// object per enabled service, in the order the pane asks them (Nominatim, GeoNames,
// Google).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "online/GeoNameWebServer.h"

class Settings;

enum class GeoSearchService { Nominatim, GeoNames, Google };
constexpr int kGeoSearchServiceCount = 3;

// What the services are made with, copied from the live settings so that a worker never
// reads them.
struct GeoSearchOptions {
    std::array<bool, kGeoSearchServiceCount> enabled{};
    std::wstring geonamesUser; // never empty: the built-in account stands in
    std::wstring googleKey;
    std::wstring userAgent; // Nominatim asks every client to name itself
    int timeoutSecs = 0;
    std::wstring proxyHost, proxyUser, proxyPass;

    static GeoSearchOptions FromSettings(const Settings& settings);
    bool AnyEnabled() const { return enabled[0] || enabled[1] || enabled[2]; }
    // The enabled services in the order they are asked.
    std::vector<GeoSearchService> Services() const;
};

class IGeoSearchServices {
public:
    virtual ~IGeoSearchServices() = default;
    // A new client of `kind` with the time-out and proxy of `options`; null when it
    // cannot be made.
    virtual std::unique_ptr<GeoNameWebServer> Create(GeoSearchService kind,
                                                     const GeoSearchOptions& options) = 0;
};

// The real services; tests point them at other addresses.
class GeoSearchServiceFactory : public IGeoSearchServices {
public:
    std::unique_ptr<GeoNameWebServer> Create(GeoSearchService kind, const GeoSearchOptions& options) override;
    // Another address for one service; empty goes back to the service's own.
    void SetBaseUrl(GeoSearchService kind, std::string url)
    {
        m_baseUrls[static_cast<int>(kind)] = std::move(url);
    }
    // Test hook: a shorter stall limit than the common 30 s.
    void SetStallSeconds(long seconds) { m_stallSecs = seconds; }

private:
    std::array<std::string, kGeoSearchServiceCount> m_baseUrls;
    long m_stallSecs = 0;
};

// The factory the panes use unless given another.
IGeoSearchServices& DefaultGeoSearchServices();
