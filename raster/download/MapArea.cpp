/*
 * Normalizes the centre of a map area and converts between zoom levels and map scales. Levels 0 to
 * 18 come from a table; ZoomToScale halves the scale for each level beyond it, while ScaleToZoom
 * stops at 18.
 */
#include "raster/download/MapArea.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// 6,400,000 and 6,400 are not exact halvings of their neighbours.
constexpr std::array<double, 19> kScales = {
    400000000, 200000000, 100000000, 50000000, 25000000, 12500000, 6400000, 3200000, 1600000, 800000,
    400000,    200000,    100000,    50000,    25000,    12500,    6400,    3200,    1600};

} // namespace

void MapArea::Set(double latitude, double longitude, int w, int h, int level)
{
    lat = std::isnan(latitude) ? 0 : std::clamp(latitude, -90.0, 90.0);
    if (!std::isfinite(longitude)) {
        lon = std::isnan(longitude) ? 0 : -180;
    } else if (longitude >= 180 || longitude < -180) {
        // 190 becomes 370, leaves 10 and ends as -170. For -190 fmod leaves -10, which needs the
        // extra turn to reach 170.
        double turned = std::fmod(longitude + 180, 360);
        if (turned < 0)
            turned += 360;
        lon = turned - 180;
    } else {
        lon = longitude;
    }
    width = w;
    height = h;
    zoom = level;
}

double ZoomToScale(int zoom)
{
    if (zoom < 0)
        return kScales.front();
    if (zoom < static_cast<int>(kScales.size()))
        return kScales[static_cast<size_t>(zoom)];
    return kScales.back() / std::pow(2.0, zoom - 18);
}

int ScaleToZoom(double scale)
{
    // Written this way, NaN also gives level 0.
    if (!(scale <= kScales.front()))
        return 0;
    int z = 0;
    while (z + 1 < static_cast<int>(kScales.size()) && kScales[static_cast<size_t>(z) + 1] >= scale)
        ++z;
    // The nearer scale by relative difference wins: 120000 is 0.4 off 200000 but 0.2 off 100000,
    // so level 12 is chosen.
    if (z < 18 && std::abs(1 - scale / kScales[static_cast<size_t>(z) + 1]) <
                      std::abs(1 - scale / kScales[static_cast<size_t>(z)]))
        ++z;
    return z;
}
