/*
 * Scans the tile grid once, in the constructor, for the range of columns and rows in use, and
 * turns the corners of that box from map pixels into longitude and latitude. Hit testing works
 * from these stored corners and converts them to client positions on each call, so it follows the
 * current view. A map without a present tile keeps its name but has zero points, which makes
 * GetPoint and HitTest return false.
 */
#include "raster/top50/Top50MapSheetline.h"

#include <algorithm>
#include <climits>

#include "model/text/TextEncoding.h"
#include "model/ui/PlaneGeometry.h"
#include "platform/gui/Gdi.h"
#include "raster/top50/Top50Map.h"

Top50MapSheetline::Top50MapSheetline(const Top50Map& map) : m_map(&map)
{
    const Top50Header& h = map.Header();
    m_name = L"[Raster] " + AnsiToWideString(h.Title()) + L" (1:" + std::to_wstring(h.scale) + L")";
    std::uint32_t c0 = UINT_MAX, c1 = 0, r0 = UINT_MAX, r1 = 0;
    for (std::uint32_t row = 0; row < h.tilesY; ++row) {
        for (std::uint32_t col = 0; col < h.tilesX; ++col) {
            if (!map.HasTile(col, row))
                continue;
            c0 = std::min(c0, col);
            c1 = std::max(c1, col);
            r0 = std::min(r0, row);
            r1 = std::max(r1, row);
        }
    }
    if (c0 == UINT_MAX)
        return;
    const double tw = h.tileWidth, th = h.tileHeight;
    // The last column and row count in full, hence the + 1: columns 2 to 4 at a tile width of 100
    // span pixels 200 to 500.
    const double left = c0 * tw, right = (c1 + 1.0) * tw, top = r0 * th, bottom = (r1 + 1.0) * th;
    m_points = {Point{left, top}, Point{right, top}, Point{right, bottom}, Point{left, bottom}};
    for (Point& p : m_points) {
        if (h.PixelToGeo(p.lon, p.lat, p.pixelX, p.pixelY, true))
            p.lat = std::clamp(p.lat, -90.0, 90.0);
    }
    m_count = 4;
}

bool Top50MapSheetline::GetPoint(unsigned index, double* lat, double* lon) const
{
    if (index >= static_cast<unsigned>(m_count))
        return false;
    if (lat)
        *lat = m_points[index].lat;
    if (lon)
        *lon = m_points[index].lon;
    return true;
}

bool Top50MapSheetline::HitTest(IMapServer* server, const CPoint* point, int tolerance) const
{
    if (!server || !point || m_count < 2)
        return false;
    std::array<CPoint, 4> client;
    std::array<bool, 4> converted{};
    for (int i = 0; i < m_count; ++i)
        converted[i] =
            server->GeoToClientPt(m_points[i].lon, m_points[i].lat, &client[i], IMapServer::kAllowOutside);
    for (int i = 0; i < m_count; ++i) {
        // The modulo closes the ring, joining corner 3 to corner 0. An edge with an unconverted
        // end is skipped, as its client position is unusable.
        const int j = (i + 1) % m_count;
        if (converted[i] && converted[j] && PerpendicularFootInt(*point, client[i], client[j], tolerance))
            return true;
    }
    return false;
}
