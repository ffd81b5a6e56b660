// Helpers of the map item tests: a map server that is a plain grid (1 pixel = 0.001
// degree, north up, (0, 0) at the top-left of an 800 x 600 view), a document with a
// recording IDocCtrl in front of it, and makers of small projects.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/RecordingDocCtrl.h"
#include "mapview/servers/ForwardingMapServer.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "platform/gui/Gdi.h"
#include "model/items/ProjectData.h"
#include "support/DocTestFixture.h"

namespace itemtest {

// Longitude grows to the right and latitude upwards, 0.001 degree a pixel, from (lon0,
// lat0) at client (0, 0). Conversions fail for positions west of `horizon` when set.
// Routes go to the inner server when there is one; otherwise each route runs along the
// start's latitude to the goal's longitude and then to the goal (an L).
class LinearServer : public ForwardingMapServer {
public:
    static constexpr double kDegreesPerPixel = 0.001;

    LinearServer(IMapServer* routing = nullptr) : ForwardingMapServer(routing) {}

    const std::wstring& GetKind() const override;
    const CRect* GetClientRect() override { return &m_rect; }
    void SetClientRect(const CRect* rect) override { m_rect = *rect; }
    bool ClientToGeo(double x, double y, double* lon, double* lat, int) override;
    bool GeoToClient(double lon, double lat, double* x, double* y, int) override;
    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data) override;

    double lon0 = 0;
    double lat0 = 0.6;
    // Positions west of this do not convert.
    double horizon = -1e9;

private:
    CRect m_rect{0, 0, 800, 600};
};

// The position of a client pixel's centre-free corner: exact in both directions.
std::pair<double, double> Geo(int x, int y);

using RecordingCtrl = lvtest::RecordingDocCtrl;

// (lon, lat) of the pixels, one point each, named "P0", "P1" ...
std::unique_ptr<Route> MakeRoute(const std::wstring& name, const std::vector<std::pair<int, int>>& pixels);
// Each segment a list of pixels.
std::unique_ptr<Track> MakeTrack(const std::wstring& name,
                                 const std::vector<std::vector<std::pair<int, int>>>& segments);

class ItemTest : public lvtest::DocFixture {
protected:
    void SetUp() override;
    ProjectData& Project() { return doc->GetProject(); }

    std::unique_ptr<RecordingCtrl> ctrl;
    LinearServer server;
};

} // namespace itemtest
