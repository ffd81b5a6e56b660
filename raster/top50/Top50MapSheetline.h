// The outline of one Top50 map for the map view's sheet overlays: the box around its
// present tiles in WGS84, with the map's name and scale. The outline copies what it shows
// when it is made, and its map is only an identity it never reads: the view keeps its
// outlines while maps are closed and deleted underneath.
#pragma once

#include <array>
#include <string>

#include "core/services/IMapServer.h"

class Top50Map;

class Top50MapSheetline : public Sheetline {
public:
    struct Point {
        double pixelX = 0;
        double pixelY = 0;
        double lat = 0;
        double lon = 0;
    };

    explicit Top50MapSheetline(const Top50Map& map);

    int GetPointCount() const override { return m_count; }
    bool GetPoint(unsigned index, double* lat, double* lon) const override;
    bool HitTest(IMapServer* server, const CPoint* point, int tolerance) const override;
    // "[Raster] TITLE (1:SCALE)".
    std::wstring GetName() const override { return m_name; }
    const void* GetMap() const override { return m_map; }

    const Point& GetOutlinePoint(unsigned index) const { return m_points[index]; }

private:
    const void* m_map;
    std::wstring m_name;
    std::array<Point, 4> m_points{};
    int m_count = 0;
};
