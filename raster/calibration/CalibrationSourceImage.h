// Shows a map source's pixels in the calibration view: only the client area's part of the
// image is sampled, line by line, so a huge image pans at the cost of the window's size.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/calibration/CalibrationImage.h"
#include "raster/MapCreator.h"

class CalibrationSourceImage : public CalibrationImage {
public:
    // `source` is not owned and must outlive this view of it.
    CalibrationSourceImage(MapCreator::Image& source, double minZoom, double maxZoom);

    int GetHeight() const override { return m_source.GetHeight(); }
    int GetWidth() const override { return m_source.GetWidth(); }
    double GetMaxZoom() const override { return m_maxZoom; }
    double GetMinZoom() const override { return m_minZoom; }
    void Draw(CDC& dc, const CRect& client, int scrollX, int scrollY, double zoom) override;

private:
    MapCreator::Image& m_source;
    double m_minZoom;
    double m_maxZoom;
    std::vector<std::uint32_t> m_palette; // 0x00RRGGBB
    std::vector<int> m_columns;           // image column of each client column drawn
    std::vector<std::uint32_t> m_pixels;  // the drawn part, top-down, 32 bits a pixel
};
