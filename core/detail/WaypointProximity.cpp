#include "core/detail/WaypointProximity.h"

#include <algorithm>
#include <cmath>

#include "model/geo/GeoLine.h"

namespace core::detail {

namespace {

// WGS84: semi-major axis (m) and first eccentricity squared.
constexpr double kA = 6378137.0;
constexpr double kE2 = 6.69437999014e-3;

void Ecef(double lon, double lat, double& x, double& y, double& z)
{
    const double phi = lat * M_PI / 180;
    const double lambda = lon * M_PI / 180;
    const double s = std::sin(phi);
    const double n = kA / std::sqrt(1 - kE2 * s * s);
    x = n * std::cos(phi) * std::cos(lambda);
    y = n * std::cos(phi) * std::sin(lambda);
    z = n * (1 - kE2) * s;
}

} // namespace

WaypointProximity::WaypointProximity(const SmartArray<Waypoint>& waypoints, double radius)
    : m_radius(radius > 0 ? radius : 0)
{
    // Vincenty's distance may fall short of the true one by a fraction of a millimetre
    // where the chord is nearly as long: the margin keeps every such waypoint a candidate.
    // Cubes of at least a metre keep the cell numbers in range.
    m_cellSize = std::max(m_radius * (1 + 1e-9) + 0.01, 1.0);
    m_entries.reserve(waypoints.GetCount());
    for (unsigned i = 0; i < waypoints.GetCount(); ++i) {
        const Waypoint& w = *waypoints.GetAt(i);
        int64_t x, y, z;
        Cube(w.m_lon, w.m_lat, x, y, z);
        m_entries.push_back({CellOf(x, y, z), w.m_lon, w.m_lat});
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.cell < b.cell; });
}

void WaypointProximity::Cube(double lon, double lat, int64_t& x, int64_t& y, int64_t& z) const
{
    double ex, ey, ez;
    Ecef(lon, lat, ex, ey, ez);
    if (!std::isfinite(ex) || !std::isfinite(ey) || !std::isfinite(ez)) {
        x = y = z = 0;
        return;
    }
    x = static_cast<int64_t>(std::floor(ex / m_cellSize));
    y = static_cast<int64_t>(std::floor(ey / m_cellSize));
    z = static_cast<int64_t>(std::floor(ez / m_cellSize));
}

uint64_t WaypointProximity::CellOf(int64_t x, int64_t y, int64_t z) const
{
    // |coordinate| < 6.4e6 m and cubes of at least 1 m: each index fits 21 bits with sign.
    constexpr int64_t kBias = int64_t{1} << 20;
    constexpr uint64_t kMask = (uint64_t{1} << 21) - 1;
    return (static_cast<uint64_t>(x + kBias) & kMask) << 42 |
           (static_cast<uint64_t>(y + kBias) & kMask) << 21 | (static_cast<uint64_t>(z + kBias) & kMask);
}

bool WaypointProximity::AnyWithin(double lon, double lat) const
{
    if (m_entries.empty())
        return false;
    const GeoDistanceFn distance = GeoDistanceFunction(kGeoVincenty);
    int64_t x, y, z;
    Cube(lon, lat, x, y, z);
    for (int64_t dx = -1; dx <= 1; ++dx) {
        for (int64_t dy = -1; dy <= 1; ++dy) {
            for (int64_t dz = -1; dz <= 1; ++dz) {
                const uint64_t cell = CellOf(x + dx, y + dy, z + dz);
                auto it = std::lower_bound(m_entries.begin(), m_entries.end(), cell,
                                           [](const Entry& e, uint64_t key) { return e.cell < key; });
                for (; it != m_entries.end() && it->cell == cell; ++it) {
                    if (distance(lon, lat, it->lon, it->lat) <= m_radius)
                        return true;
                }
            }
        }
    }
    return false;
}

bool WaypointProximity::AnyWithinLinear(double lon, double lat) const
{
    const GeoDistanceFn distance = GeoDistanceFunction(kGeoVincenty);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return distance(lon, lat, e.lon, e.lat) <= m_radius; });
}

} // namespace core::detail
