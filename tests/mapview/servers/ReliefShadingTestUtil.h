// Neighbours of the relief shading without Qt: a device context whose DIB sections are
// plain pixel arrays and which records its alpha blends and fills, an elevation source
// over a function that can advance a clock per sample, and the world map over a view.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/services/GeoElevServer.h"
#include "mapview/servers/ProjMapServer.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DC.h"

namespace shadingtest {

class PixelBitmap : public CBitmap {
public:
    PixelBitmap(int width, int height)
        : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, 0u)
    {
    }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    COLORREF GetPixel(int x, int y) const override;
    uint32_t* GetBits() override { return m_pixels.data(); }
    uint8_t Alpha(int x, int y) const
    {
        return static_cast<uint8_t>(m_pixels[static_cast<size_t>(y) * m_width + x] >> 24);
    }

private:
    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
};

struct BlendCall {
    CRect dest;
    CSize source;
    CBitmap* bitmap = nullptr;
    int stretchMode = 0;
};

struct DrawLog {
    std::vector<BlendCall> blends;
    std::vector<std::pair<CRect, COLORREF>> fills;
    int dibSections = 0;
};

class BlendDC : public CDC {
public:
    explicit BlendDC(DrawLog* log, bool printing = false) : m_log(log), m_printing(printing) {}

    CPoint MoveTo(CPoint point) override { return std::exchange(m_position, point); }
    CPoint GetCurrentPosition() const override { return m_position; }
    bool LineTo(CPoint point) override
    {
        m_position = point;
        return true;
    }
    bool Polygon(const CPoint*, int) override { return true; }
    void FillSolidRect(const CRect& rect, COLORREF color) override { m_log->fills.emplace_back(rect, color); }
    CPen* SelectObject(CPen*) override { return nullptr; }
    CBrush* SelectObject(CBrush*) override { return nullptr; }
    int SetMapMode(int) override { return MM_TEXT; }
    int GetMapMode() const override { return MM_TEXT; }
    CBitmap* SelectBitmap(CBitmap* bitmap) override { return std::exchange(m_bitmap, bitmap); }
    int SetStretchBltMode(int mode) override { return std::exchange(m_stretchMode, mode); }
    int GetStretchBltMode() const override { return m_stretchMode; }
    bool IsPrinting() const override { return m_printing; }
    std::unique_ptr<CDC> CreateCompatibleDC() const override { return std::make_unique<BlendDC>(m_log); }
    std::unique_ptr<CBitmap> CreateDIBSection(int width, int height) const override;
    bool AlphaBlend(int x, int y, int w, int h, CDC* source, int, int, int sw, int sh,
                    BLENDFUNCTION) override;

    // DIB sections larger than this many pixels fail, as out of memory.
    long long maxPixels = 1LL << 40;

private:
    DrawLog* m_log;
    bool m_printing;
    CPoint m_position;
    CBitmap* m_bitmap = nullptr;
    int m_stretchMode = 1;
};

// Elevations from a function of (longitude, latitude); false where it gives NaN.
class FunctionSource : public GeoElevServer {
public:
    explicit FunctionSource(std::function<double(double lon, double lat)> f, double resolution = 1.0 / 1200)
        : m_f(std::move(f)), m_resolution(resolution)
    {
    }
    bool IsLocal() const override { return true; }
    std::wstring GetName() const override { return L"function"; }
    bool GetElevation(double& elevation, double latitude, double longitude) override;
    double GetResolution() const override { return m_resolution; }
    bool IsAvailable() const override { return true; }

    int calls = 0;
    // Added to *clock on every lookup, when set.
    double* clock = nullptr;
    double msPerSample = 0;

private:
    std::function<double(double, double)> m_f;
    double m_resolution;
};

// The world map (equirectangular on WGS84) over a view of w x h pixels centred on the
// position, with one pixel = metres of the projection.
class WorldView : public ProjMapServer {
public:
    WorldView(int w, int h, double lon, double lat, double metresPerPixel);
    // Degrees of longitude per pixel at the equator.
    double DegreesPerPixel() const;
};

} // namespace shadingtest
