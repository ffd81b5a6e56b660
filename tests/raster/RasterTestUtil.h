// Fixtures shared by the raster tests with and without windows: a plain image for the
// calibration view and an IMapUpdate that logs the map-file notices it hears.
#pragma once

#include <string>

#include "core/services/IMapUpdate.h"
#include "platform/gui/DC.h"
#include "raster/calibration/CalibrationImage.h"

namespace rastertest {

// 400 x 300 pixels of one colour, zoom 0.05 to 20.
class PlainImage : public CalibrationImage {
public:
    explicit PlainImage(COLORREF colour = RGB(200, 200, 200)) : m_colour(colour) {}
    int GetHeight() const override { return 300; }
    int GetWidth() const override { return 400; }
    double GetMaxZoom() const override { return 20; }
    double GetMinZoom() const override { return 0.05; }
    void Draw(CDC& dc, const CRect& client, int, int, double) override { dc.FillSolidRect(client, m_colour); }

private:
    COLORREF m_colour;
};

// "begin PATH" and "end PATH[ show]", a line each.
class MapUpdateLog final : public IMapUpdate {
public:
    bool BeginMapUpdate(int) override { return true; }
    bool EndMapUpdate(int, bool) override { return true; }
    bool BeginMapFileUpdate(const std::wstring& path) override
    {
        log += L"begin " + path + L"\n";
        return true;
    }
    bool EndMapFileUpdate(const std::wstring& path, bool show) override
    {
        log += L"end " + path + (show ? L" show\n" : L"\n");
        return true;
    }
    std::wstring log;
};

} // namespace rastertest
