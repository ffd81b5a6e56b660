/*
 * Fits a linear pixel grid to reference points in projected metres and converts between pixels and
 * degrees with it. The constructor checks the points, takes the metres per pixel from the
 * outermost ones and the origin from the first, and sets m_valid only when all of that succeeded.
 * Both conversions, the header fill and the scale test that flag, so a failed construction makes
 * them answer false or 0.
 */
#include "raster/georef/GeoRefWebMercator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "raster/top50/Top50Header.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kMetresPerInch = 0.0254;
constexpr double kScreenDpi = 96;

// "%lf", whatever the locale.
std::string Fixed(double v)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
    return std::string(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

} // namespace

GeoRefWebMercator::GeoRefWebMercator(const GeoRefPoint* points, int count, double lon0, int& error)
{
    error = 1;
    if (!points || count <= 0 || !(std::fabs(lon0) <= 180))
        return;
    for (int i = 0; i < count; ++i) {
        // The negated comparison refuses NaN as well as values out of range.
        if (!(std::fabs(points[i].lat) <= 90) || !(std::fabs(points[i].lon) <= 180)) {
            error = 3;
            return;
        }
    }
    m_points.assign(points, points + count);
    m_lon0 = lon0;
    if (!m_projection.Create("+proj=merc +a=6378137 +lon_0=" + Fixed(lon0)))
        return;
    error = 3;

    std::size_t minY = 0, maxY = 0, minX = 0, maxX = 0;
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        if (m_points[i].y < m_points[minY].y)
            minY = i;
        if (m_points[i].y > m_points[maxY].y)
            maxY = i;
        if (m_points[i].x < m_points[minX].x)
            minX = i;
        if (m_points[i].x > m_points[maxX].x)
            maxX = i;
    }
    // The strict comparisons above leave both indices at 0 when all points share a row or a
    // column; the rates below would then divide by zero.
    if (minY == maxY || minX == maxX)
        return;
    std::vector<double> east(m_points.size()), north(m_points.size());
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (!m_projection.Forward(m_points[i].lon * kDegree, m_points[i].lat * kDegree, east[i], north[i]))
            return;
    }
    // Northing falls as rows grow, hence the swapped order: 5,010,000 m at row 0 and 5,000,000 m
    // at row 1000 give +10 m per pixel.
    m_metresY = (north[minY] - north[maxY]) / (static_cast<double>(m_points[maxY].y) - m_points[minY].y);
    m_metresX = (east[maxX] - east[minX]) / (static_cast<double>(m_points[maxX].x) - m_points[minX].x);
    // A rate of 0 (points of one latitude on several rows) would divide by zero later.
    if (!(m_metresX > 0) || !(m_metresY > 0) || !std::isfinite(m_metresX) || !std::isfinite(m_metresY))
        return;
    // Only the first point fixes the origin: pixel x 200 at 1,001,000 m east with 5 m per pixel
    // puts pixel 0 at 1,000,000 m.
    m_originX = east[0] - m_points[0].x * m_metresX;
    m_originY = north[0] + m_points[0].y * m_metresY;
    m_valid = true;
    error = 0;
}

bool GeoRefWebMercator::PixelToGeoExact(double x, double y, double& lat, double& lon) const
{
    double lambda = 0, phi = 0;
    if (!m_valid || !m_projection.Inverse(x * m_metresX + m_originX, m_originY - y * m_metresY, lambda, phi))
        return false;
    lat = phi / kDegree;
    lon = lambda / kDegree;
    return true;
}

bool GeoRefWebMercator::GeoToPixelExact(double lat, double lon, double& x, double& y) const
{
    double east = 0, north = 0;
    if (!m_valid || !m_projection.Forward(lon * kDegree, lat * kDegree, east, north))
        return false;
    x = (east - m_originX) / m_metresX;
    y = (m_originY - north) / m_metresY;
    return std::isfinite(x) && std::isfinite(y);
}

bool GeoRefWebMercator::FillHeader(Top50Header& header) const
{
    if (!m_valid)
        return false;
    FillPoints(header);
    header.projection = Top50Header::WEBMERCATOR_LVPRIV;
    // Rounds halves upwards: 7.5 becomes 8 and -7.5 becomes -7.
    header.meridian = static_cast<std::int16_t>(std::floor(m_lon0 + 0.5));
    header.metresPerPixelRight = std::fabs(m_metresX);
    header.metresPerPixelUp = std::fabs(m_metresY);
    // At scale 25000 and 2.5 m per pixel, one map millimetre is 25 m, so 10 pixels.
    header.pxPerMm = header.scale / m_metresY / 1000;
    return true;
}

double GeoRefWebMercator::GetScale() const
{
    return m_valid ? m_metresX * kScreenDpi / kMetresPerInch : 0;
}
