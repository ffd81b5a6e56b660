/*
 * Stands in for the screen, the elevation data and the map view in the relief shading tests. A
 * BlendDC and the DCs made from it write to one DrawLog, so a blend shows there whichever of them
 * received it. FunctionSource counts its lookups and can charge each to a clock.
 */
#include "mapview/servers/ReliefShadingTestUtil.h"

#include <cmath>
#include <numbers>

namespace shadingtest {

COLORREF PixelBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    const uint32_t p = m_pixels[static_cast<size_t>(y) * m_width + x];
    return RGB(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
}

std::unique_ptr<CBitmap> BlendDC::CreateDIBSection(int width, int height) const
{
    // Widened before multiplying: 100000 x 100000 would overflow an int and slip past the limit.
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > maxPixels)
        return nullptr;
    ++m_log->dibSections;
    return std::make_unique<PixelBitmap>(width, height);
}

bool BlendDC::AlphaBlend(int x, int y, int w, int h, CDC* source, int, int, int sw, int sh, BLENDFUNCTION)
{
    auto* from = dynamic_cast<BlendDC*>(source);
    if (!from || !from->m_bitmap)
        return false;
    BlendCall call;
    call.dest = CRect(x, y, x + w, y + h);
    call.source = CSize(sw, sh);
    // The log keeps the bare pointer, so it can be followed only while that bitmap lives.
    call.bitmap = from->m_bitmap;
    call.stretchMode = m_stretchMode;
    m_log->blends.push_back(call);
    return true;
}

bool FunctionSource::GetElevation(double& elevation, double latitude, double longitude)
{
    ++calls;
    if (clock)
        *clock += msPerSample;
    // The function takes longitude first, unlike this method. Lookups that end in NaN have already
    // been counted and timed.
    const double z = m_f(longitude, latitude);
    if (std::isnan(z))
        return false;
    elevation = z;
    return true;
}

WorldView::WorldView(int w, int h, double lon, double lat, double metresPerPixel)
{
    SetProjection(L"+proj=eqc +ellps=WGS84 +over", -180, 180, -90, 90);
    const CRect client(0, 0, w, h);
    SetClientRect(&client);
    SetCenter(lon, lat);
    int denominator = 100000;
    // At 100 m per pixel this gives 100 * 3000 / 100000 = 3.
    double zoom = metresPerPixel * 3000 / denominator;
    NormaliseZoom(zoom, denominator);
    SetScale(denominator, zoom);
}

double WorldView::DegreesPerPixel() const
{
    // The equator of WGS84: 6378137 m of radius.
    return GetUnitsPerPixelX() / (6378137.0 * std::numbers::pi / 180);
}

} // namespace shadingtest
