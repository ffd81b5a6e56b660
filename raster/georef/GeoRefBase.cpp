/*
 * Answers the shared georeference queries from the reference points and the exact conversions that
 * a derived class supplies. The derived class fills m_points and sets m_valid, and the point
 * getters hand out nothing until it is set.
 */
#include "raster/georef/GeoRefBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "raster/top50/Top50Header.h"

namespace raster {

bool GeoRefBase::PixelToGeo(int x, int y, double& lat, double& lon) const
{
    return PixelToGeoExact(x, y, lat, lon);
}

bool GeoRefBase::GeoToPixel(double lat, double lon, int& x, int& y) const
{
    double fx = 0, fy = 0;
    if (!GeoToPixelExact(lat, lon, fx, fy))
        return false;
    // Made whole before the range test, so a value that rounds up to the limit is still refused.
    fx = WholePixel(fx);
    fy = WholePixel(fy);
    constexpr double kLimit = std::numeric_limits<int>::max();
    // The negated comparisons also refuse NaN; converting such a value to int would be undefined.
    // x and y stay untouched on failure.
    if (!(std::fabs(fx) < kLimit) || !(std::fabs(fy) < kLimit))
        return false;
    x = static_cast<int>(fx);
    y = static_cast<int>(fy);
    return true;
}

int GeoRefBase::GetPointCount() const
{
    // Points can be present without a valid georeference, as when GeoRefPolynomial stores them and
    // its fit then fails.
    return m_valid ? static_cast<int>(m_points.size()) : 0;
}

bool GeoRefBase::GetPoint(int index, double& lat, double& lon, int& x, int& y) const
{
    if (index < 0 || index >= GetPointCount())
        return false;
    const GeoRefPoint& p = m_points[static_cast<std::size_t>(index)];
    lat = p.lat;
    lon = p.lon;
    x = p.x;
    y = p.y;
    return true;
}

const GeoRefPoint* GeoRefBase::GetPoints() const
{
    return m_valid ? m_points.data() : nullptr;
}

void GeoRefBase::FillPoints(Top50Header& header) const
{
    // Points beyond the header's capacity are left out. m_valid is not tested here, so the caller
    // checks it first.
    const auto count = std::min<std::size_t>(m_points.size(), Top50Header::kMaxRefPoints);
    header.refPointCount = static_cast<std::uint32_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const GeoRefPoint& p = m_points[i];
        header.refPoints[i] = {p.x, p.y, Top50RefPoint::LATLON, Top50Header::WGS84, p.lat, p.lon};
    }
    header.georef = 1;
    header.datum = Top50Header::WGS84;
}

} // namespace raster
