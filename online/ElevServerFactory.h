// The maker of elevation sources that the document is given: the Top50 grids, the web
// services and the local SRTM tiles, by the kind numbers of the settings.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/services/GeoElevServer.h"
#include "model/settings/Settings.h"

// A new source of `kind`, or null for a kind out of range and for Top50 data when the
// document has no model. The web services get the time-out and the proxy of `options`.
// `baseUrl`, when not empty, stands for the web service's own address.
std::unique_ptr<GeoElevServer> CreateElevServer(ElevationSourceKind kind, const ElevServerOptions& options,
                                                const std::string& baseUrl = {});

class ElevServerFactory : public IElevServerFactory {
public:
    // At most this many SRTM tiles are mapped by one source.
    static constexpr int kSrtmMappedLimit = 4;

    std::unique_ptr<GeoElevServer> CreateElevServer(ElevationSourceKind kind,
                                                    const ElevServerOptions& options) override;

    // Another address for a web service (tests point the services at a loopback server).
    void SetBaseUrl(ElevationSourceKind kind, std::string url);
    // Test hook: the web services trust this CA bundle instead of the system's.
    void SetCaFile(std::string path) { m_caFile = std::move(path); }

private:
    std::array<std::string, kElevSourceCount> m_baseUrls;
    std::string m_caFile;
};
