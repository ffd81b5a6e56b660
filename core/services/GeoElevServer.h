// Elevation sources: one per enabled kind, made by the factory that the online library
// implements, owned by the document in priority order.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model/settings/Settings.h"

class ITop50ElevationModel;

class GeoElevServer {
public:
    virtual ~GeoElevServer() = default;
    // True for sources that need no network: Top50 data and the local SRTM tiles.
    virtual bool IsLocal() const = 0;
    // The display name, shown in progress texts.
    virtual std::wstring GetName() const = 0;
    // Writes the elevation in metres and returns true; false, `elevation` unchanged, when
    // the source has no value there.
    virtual bool GetElevation(double& elevation, double latitude, double longitude) = 0;
    // Grid spacing in degrees of latitude per sample; 0 when unknown.
    virtual double GetResolution() const = 0;
    virtual bool IsAvailable() const = 0;
    // Asked while a web request waits; true ends it as a failure. Local sources answer at
    // once and ignore it.
    virtual void SetCancelHook(std::function<bool()> /*cancelled*/) {}
};

// What a source is made with, read from the live settings.
struct ElevServerOptions {
    // The document's Top50 elevation model; asked each time, since the document may
    // replace it.
    std::function<ITop50ElevationModel*()> top50;
    std::wstring srtm1Path;
    std::wstring srtm3Path;
    std::wstring geonamesUser; // never empty: the built-in account stands in
    int timeoutSecs = 0;
    std::wstring proxyHost;
    std::wstring proxyUser;
    std::wstring proxyPass;
};

class IElevServerFactory {
public:
    virtual ~IElevServerFactory() = default;
    // A new source of the kind (the index of its setting in Settings::m_ElevSources); null
    // when it cannot be made (an unknown kind, a missing folder).
    virtual std::unique_ptr<GeoElevServer> CreateElevServer(ElevationSourceKind kind,
                                                            const ElevServerOptions& options) = 0;
};
