// Elevations from the document's Top50 elevation grids. The document may replace its
// model, so the source asks for it at every lookup rather than keeping a pointer.
#pragma once

#include <functional>
#include <string>

#include "core/services/GeoElevServer.h"
#include "core/services/ITop50ElevationModel.h"

class Top50Elev : public GeoElevServer {
public:
    using ModelGetter = std::function<ITop50ElevationModel*()>;

    explicit Top50Elev(ModelGetter model) : m_model(std::move(model)) {}

    bool IsLocal() const override { return true; }
    std::wstring GetName() const override { return L"Top50 offline data"; }
    bool GetElevation(double& elevation, double latitude, double longitude) override;
    double GetResolution() const override { return 1.0 / 3000; }
    // True while the model holds at least one grid.
    bool IsAvailable() const override;

private:
    ModelGetter m_model;
};
