/*
 * Gives the map item tests a map server with a linear pixel-to-degree grid and makers of routes
 * and tracks whose points are written as client pixels. Geo uses the scale and origin of a default
 * LinearServer, so a point built by MakeRoute or MakeTrack converts back to the pixel it was
 * written as. ItemTest's SetUp then puts a recording control in front of the fixture's document.
 */
#include "MapItemTestUtil.h"

#include <cmath>

#include "model/items/Route.h"
#include "model/items/Track.h"
#include "platform/gui/Gdi.h"

namespace itemtest {

const std::wstring& LinearServer::GetKind() const
{
    static const std::wstring kKind = L"{linear-test-server}";
    return kKind;
}

bool LinearServer::ClientToGeo(double x, double y, double* lon, double* lat, int)
{
    *lon = lon0 + x * kDegreesPerPixel;
    *lat = lat0 - y * kDegreesPerPixel;
    return true;
}

bool LinearServer::GeoToClient(double lon, double lat, double* x, double* y, int)
{
    // A position exactly on the horizon still converts. On failure x and y keep their old values.
    if (lon < horizon)
        return false;
    // Whole pixels come out whole: the rounding error of the degrees would truncate them to
    // the pixel before.
    *x = std::round((lon - lon0) / kDegreesPerPixel * 1e6) / 1e6;
    *y = std::round((lat0 - lat) / kDegreesPerPixel * 1e6) / 1e6;
    return true;
}

namespace {

// Points given in degrees, latitude first.
class DegreesOffer : public IRouteOffer {
public:
    explicit DegreesOffer(std::vector<std::pair<double, double>> points) : m_points(std::move(points)) {}
    unsigned GetCount() const override { return static_cast<unsigned>(m_points.size()); }
    const GarminLatLon* GetPointRef(unsigned) const override { return nullptr; }
    bool GetPoint(unsigned i, double* lat, double* lon) const override
    {
        if (i >= m_points.size())
            return false;
        *lat = m_points[i].first;
        *lon = m_points[i].second;
        return true;
    }

private:
    std::vector<std::pair<double, double>> m_points;
};

} // namespace

RouteAnswer LinearServer::ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                                       RouteContinueFn callback, void* data)
{
    if (GetInner())
        return GetInner()->ComputeRoute(from, to, profile, callback, data);
    RouteAnswer answer;
    // Positions are latitude first here, unlike Geo. From (0.5, 0.1) to (0.3, 0.4) the corner is
    // (0.5, 0.4): the start's latitude with the goal's longitude.
    answer.offer = std::make_unique<DegreesOffer>(
        std::vector<std::pair<double, double>>{{from[0], from[1]}, {from[0], to[1]}, {to[0], to[1]}});
    return answer;
}

std::pair<double, double> Geo(int x, int y)
{
    // 0.6 repeats the default lat0 and must change with it. Pixel (100, 200) gives longitude 0.1
    // and latitude 0.4. A server whose lon0 or lat0 a test has changed puts the point on another
    // pixel.
    return {x * LinearServer::kDegreesPerPixel, 0.6 - y * LinearServer::kDegreesPerPixel};
}

std::unique_ptr<Route> MakeRoute(const std::wstring& name, const std::vector<std::pair<int, int>>& pixels)
{
    auto route = std::make_unique<Route>();
    route->m_name = name;
    for (size_t i = 0; i < pixels.size(); ++i) {
        auto point = std::make_unique<Waypoint>();
        // Geo returns longitude first, so the tie must name m_lon before m_lat.
        std::tie(point->m_lon, point->m_lat) = Geo(pixels[i].first, pixels[i].second);
        point->SetName(L"P" + std::to_wstring(i));
        route->m_points.Add(std::move(point));
    }
    return route;
}

std::unique_ptr<Track> MakeTrack(const std::wstring& name,
                                 const std::vector<std::vector<std::pair<int, int>>>& segments)
{
    auto track = std::make_unique<Track>();
    track->m_name = name;
    for (const auto& pixels : segments) {
        auto segment = std::make_unique<TrkSeg>();
        for (const auto& [x, y] : pixels) {
            auto point = std::make_unique<Waypoint>();
            std::tie(point->m_lon, point->m_lat) = Geo(x, y);
            segment->m_points.Add(std::move(point));
        }
        track->m_segments.Add(std::move(segment));
    }
    return track;
}

void ItemTest::SetUp()
{
    // The base must run first, because the control is built from *doc.
    lvtest::DocFixture::SetUp();
    ctrl = std::make_unique<RecordingCtrl>(*doc);
}

} // namespace itemtest
