/*
 * Makes the elevation server for a source kind. The free CreateElevServer builds the local sources
 * itself and leaves the other kinds to CreateWebServer, then gives those the timeout and proxy.
 * ElevServerFactory wraps it, adding a base URL stored per kind and a CA file. A null result means
 * the kind is unknown or its source is not available.
 */
#include "online/ElevServerFactory.h"

#include "online/GeoNamesOrgElev.h"
#include "online/OpenElevationCom.h"
#include "online/SrtmLocal.h"
#include "online/Top50Elev.h"
#include "online/UsgsGovElev.h"

namespace {

std::unique_ptr<GeoElevWebServer> CreateWebServer(ElevationSourceKind kind, const ElevServerOptions& options,
                                                  const std::string& baseUrl)
{
    using Variant = GeoNamesOrgElev::Variant;
    // An empty baseUrl picks the constructor without a URL, so the class uses its own default; the
    // other web kinds do the same.
    auto geonames = [&](Variant variant) {
        return baseUrl.empty() ? std::make_unique<GeoNamesOrgElev>(variant, options.geonamesUser)
                               : std::make_unique<GeoNamesOrgElev>(variant, options.geonamesUser, baseUrl);
    };
    switch (kind) {
    case kElevGeonamesSrtm3:
        return geonames(Variant::Srtm3);
    case kElevGeonamesAstergdem:
        return geonames(Variant::AsterGdem);
    case kElevGeonamesGtopo30:
        return geonames(Variant::Gtopo30);
    case kElevUsgs:
        return baseUrl.empty() ? std::make_unique<UsgsGovElev>() : std::make_unique<UsgsGovElev>(baseUrl);
    case kElevOpenElevation:
        return baseUrl.empty() ? std::make_unique<OpenElevationCom>()
                               : std::make_unique<OpenElevationCom>(baseUrl);
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<GeoElevServer> CreateElevServer(ElevationSourceKind kind, const ElevServerOptions& options,
                                                const std::string& baseUrl)
{
    switch (kind) {
    case kElevTop50:
        // Tests first that a callable is set, then that calling it yields something; the callable
        // itself, not its result, is handed to the server.
        if (!options.top50 || !options.top50())
            return nullptr;
        return std::make_unique<Top50Elev>(options.top50);
    case kElevSrtm3Local:
        return std::make_unique<Srtm3Local>(options.srtm3Path, ElevServerFactory::kSrtmMappedLimit);
    case kElevSrtm1Local:
        return std::make_unique<Srtm1Local>(options.srtm1Path, ElevServerFactory::kSrtmMappedLimit);
    default:
        break;
    }
    std::unique_ptr<GeoElevWebServer> server = CreateWebServer(kind, options, baseUrl);
    if (!server)
        return nullptr;
    // Reached by web servers only, as the local kinds have returned above.
    server->SetTimeout(options.timeoutSecs);
    // An empty user name in the settings means no credentials, whatever the password.
    server->SetProxy(options.proxyHost.c_str(),
                     options.proxyUser.empty() ? nullptr : options.proxyUser.c_str(),
                     options.proxyPass.c_str());
    return server;
}

std::unique_ptr<GeoElevServer> ElevServerFactory::CreateElevServer(ElevationSourceKind kind,
                                                                   const ElevServerOptions& options)
{
    // Must come before m_baseUrls is indexed with kind.
    if (kind < 0 || kind >= kElevSourceCount)
        return nullptr;
    // The "::" is needed: without it the name finds this member, which takes two arguments, and
    // hides the free function.
    std::unique_ptr<GeoElevServer> server = ::CreateElevServer(kind, options, m_baseUrls[kind]);
    // The cast gives null for a null server as well as for one that is no GeoServerBase, so both
    // skip the CA file.
    if (auto* web = dynamic_cast<GeoServerBase*>(server.get()); web && !m_caFile.empty())
        web->SetCaFile(m_caFile);
    return server;
}

void ElevServerFactory::SetBaseUrl(ElevationSourceKind kind, std::string url)
{
    // A kind out of range is ignored. The URL applies to servers created afterwards, and an empty
    // one brings back the default.
    if (kind >= 0 && kind < kElevSourceCount)
        m_baseUrls[kind] = std::move(url);
}
