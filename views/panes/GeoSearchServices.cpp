/*
 * Copies the search settings into a plain options object and builds web clients from it.
 * FromSettings takes the snapshot, Services lists the enabled kinds in asking order, and Create
 * makes one configured client for a kind. The enum value of a service is its index in the enabled
 * flags and in the base addresses, so those orders must stay in step.
 */
#include "views/panes/GeoSearchServices.h"

#include "model/settings/Settings.h"
#include "model/text/VersionInfo.h"
#include "online/GeoNamesOrg.h"
#include "online/GoogleMapsGeocoding.h"
#include "online/NominatimGeocoding.h"

GeoSearchOptions GeoSearchOptions::FromSettings(const Settings& settings)
{
    GeoSearchOptions options;
    // The flags stand in the order of GeoSearchService, because Services reads them by the enum's
    // value.
    options.enabled = {settings.m_SearchNominatim, settings.m_SearchGeonames, settings.m_SearchGoogleMaps};
    options.geonamesUser = settings.GetSearchGeonamesUsername();
    options.googleKey = settings.m_SearchGoogleMapsKey;
    options.userAgent = GetAppNameVersion();
    options.timeoutSecs = settings.m_SearchTimeoutSecs;
    options.proxyHost = settings.m_ProxyHost;
    options.proxyUser = settings.m_ProxyUser;
    options.proxyPass = settings.m_ProxyPass;
    return options;
}

std::vector<GeoSearchService> GeoSearchOptions::Services() const
{
    std::vector<GeoSearchService> services;
    for (GeoSearchService kind :
         {GeoSearchService::Nominatim, GeoSearchService::GeoNames, GeoSearchService::Google})
        if (enabled[static_cast<int>(kind)])
            services.push_back(kind);
    return services;
}

std::unique_ptr<GeoNameWebServer> GeoSearchServiceFactory::Create(GeoSearchService kind,
                                                                  const GeoSearchOptions& options)
{
    const std::string& base = m_baseUrls[static_cast<int>(kind)];
    std::unique_ptr<GeoNameWebServer> service;
    switch (kind) {
    // With no base address set, the constructor is called without one and the client's own default
    // applies; the other two kinds work the same way.
    case GeoSearchService::Nominatim:
        service = base.empty() ? std::make_unique<NominatimGeocoding>(options.userAgent)
                               : std::make_unique<NominatimGeocoding>(options.userAgent, base);
        break;
    case GeoSearchService::GeoNames:
        service = base.empty() ? std::make_unique<GeoNamesOrg>(options.geonamesUser)
                               : std::make_unique<GeoNamesOrg>(options.geonamesUser, base);
        break;
    case GeoSearchService::Google:
        service = base.empty() ? std::make_unique<GoogleMapsGeocoding>(options.googleKey)
                               : std::make_unique<GoogleMapsGeocoding>(options.googleKey, base);
        break;
    }
    // Null remains when the kind matches none of the cases.
    if (!service)
        return nullptr;
    service->SetTimeout(options.timeoutSecs);
    // An empty user means no credentials.
    service->SetProxy(options.proxyHost.c_str(),
                      options.proxyUser.empty() ? nullptr : options.proxyUser.c_str(),
                      options.proxyPass.c_str());
    // Zero means no limit was set here, and the client keeps its own.
    if (m_stallSecs > 0)
        service->SetStallSeconds(m_stallSecs);
    return service;
}

IGeoSearchServices& DefaultGeoSearchServices()
{
    // Built on the first call and shared by all callers, so an address set on it affects every
    // later Create.
    static GeoSearchServiceFactory factory;
    return factory;
}
