#include "raster/download/MapTileInfoWebMercator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "model/geo/GeoLine.h"
#include "raster/top50/Top50Projection.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
// The latitude whose mercator y is pi: the edge of the square web-map world.
constexpr double kMaxLatitude = 85.05112877980659;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

std::int64_t Clamp32(double v)
{
    return static_cast<std::int64_t>(std::clamp(v, double{std::numeric_limits<std::int32_t>::min()},
                                                double{std::numeric_limits<std::int32_t>::max()}));
}

} // namespace

MapTileInfoWebMercator::MapTileInfoWebMercator(double lat, double lon, int width, int height, int zoom,
                                               int& error)
{
    error = 1;
    m_zoom = std::clamp(zoom, 0, kMaxZoom);
    if (std::isnan(lat))
        lat = 0;
    if (!std::isfinite(lon))
        lon = 0;
    // The poles themselves have no mercator y: the centre stops at the world's edge.
    lat = std::clamp(lat, -kMaxLatitude, kMaxLatitude);
    lon = WrapLongitude(lon);
    const std::int64_t w = std::min<std::int64_t>(std::llabs(width), std::numeric_limits<int>::max());
    const std::int64_t h = std::min<std::int64_t>(std::llabs(height), std::numeric_limits<int>::max());
    if (w == 0 || h == 0)
        return;
    Top50Projection sphere;
    double X = 0, Y = 0;
    if (!sphere.Create("+proj=merc +a=1 +b=1") || !sphere.Forward(lon * kDegree, lat * kDegree, X, Y))
        return;

    const double world = kTileSize * std::ldexp(1.0, m_zoom);
    const double f = world / (2 * kPi);
    const double cx = std::clamp((X + kPi) * f, 0.0, world);
    // At the clamp the centre is the world's edge exactly: the projected limit misses it by
    // an ulp, and the floor below would then drop a row.
    const double cy = lat >= kMaxLatitude    ? 0.0
                      : lat <= -kMaxLatitude ? world
                                             : std::clamp((kPi - Y) * f, 0.0, world);
    m_width = static_cast<int>(w);
    m_height = static_cast<int>(h);
    m_left = Clamp32(std::floor(cx - w / 2.0));
    m_top = Clamp32(std::floor(cy - h / 2.0));
    m_right = m_left + w;
    m_bottom = m_top + h;
    m_centreX = std::llround(cx);
    m_centreY = std::llround(cy);
    m_firstColumn = static_cast<int>(FloorDiv(m_left, kTileSize));
    m_endColumn = static_cast<int>(CeilDiv(m_right, kTileSize));
    m_firstRow = static_cast<int>(FloorDiv(m_top, kTileSize));
    m_endRow = static_cast<int>(CeilDiv(m_bottom, kTileSize));

    // Reference points only where positions are unambiguous: strictly within half a world
    // of the centre (a point half a world away could wrap to either side of the central
    // meridian), and between the poles' rows when the area reaches that far.
    const std::int64_t x0 =
        std::max<std::int64_t>(m_left, static_cast<std::int64_t>(std::floor(cx - world / 2)) + 1);
    const std::int64_t x1 =
        std::min<std::int64_t>(m_right, static_cast<std::int64_t>(std::ceil(cx + world / 2)) - 1);
    std::int64_t y0 = std::max<std::int64_t>(m_top, 0);
    std::int64_t y1 = std::min<std::int64_t>(m_bottom, static_cast<std::int64_t>(world));
    if (y1 <= y0) {
        y0 = m_top;
        y1 = m_bottom;
    }
    const std::int64_t xs[3] = {x0, x0 + (x1 - x0) / 2, x1};
    const std::int64_t ys[3] = {y0, y0 + (y1 - y0) / 2, y1};
    GeoRefPoint points[9];
    int n = 0;
    for (std::int64_t py : ys) {
        for (std::int64_t px : xs) {
            double pointLon = 0, pointLat = 0;
            if (!sphere.Inverse(px / f - kPi, kPi - py / f, pointLon, pointLat))
                return;
            points[n++] = {pointLat / kDegree, WrapLongitude(pointLon / kDegree),
                           static_cast<std::int32_t>(px - m_left), static_cast<std::int32_t>(py - m_top)};
        }
    }
    // The central meridian is the centre's, so that every pixel of the area lies within
    // half a world of it.
    m_geoRef = std::make_unique<GeoRefWebMercator>(points, n, lon, error);
}

bool MapTileInfoWebMercator::IsValid() const
{
    return m_geoRef && m_geoRef->IsValid();
}

bool MapTileInfoWebMercator::GetTile(int column, int row, int& tileX, int& tileY, int& offsetX,
                                     int& offsetY) const
{
    const std::int64_t tiles = std::int64_t{1} << m_zoom;
    if (!IsValid() || column < m_firstColumn || column >= m_endColumn || row < m_firstRow ||
        row >= m_endRow || row < 0 || row >= tiles)
        return false;
    const std::int64_t ox = std::int64_t{column} * kTileSize - m_left;
    const std::int64_t oy = std::int64_t{row} * kTileSize - m_top;
    constexpr std::int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (ox < kMin || ox > kMax || oy < kMin || oy > kMax)
        return false;
    tileX = static_cast<int>(((column % tiles) + tiles) % tiles);
    tileY = row;
    offsetX = static_cast<int>(ox);
    offsetY = static_cast<int>(oy);
    return true;
}

void MapTileInfoWebMercator::GetSize(int& width, int& height) const
{
    width = m_width;
    height = m_height;
}
