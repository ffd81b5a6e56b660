// The map key: a Markdown page with one table row per styled type of a style set (lines,
// areas, points), each with a 50 x 20 sample picture as an inline PNG, the style's name and
// its type code. The help system shows it as "HELP_GARMIN_MAP_KEY". The samples need the
// bitmap maker of platform/gui; without one the rows have empty pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CMemoryBitmapDC;
struct GarminMapConfig;
class GarminLineStyle;
class GarminPointStyle;
class GarminPolygonStyle;
class GarminTyp;

class GarminMapKey {
public:
    static constexpr int kSampleWidth = 50;
    static constexpr int kSampleHeight = 20;

    explicit GarminMapKey(const GarminTyp& typ) : m_typ(typ) {}

    std::wstring Build() const;

    // Base64 of a PNG of the bitmap, which leaves the device context; 24 bits per pixel
    // unless `keepDepth`. Empty when there is no bitmap or it cannot be encoded.
    static std::wstring EncodeIconPng(CMemoryBitmapDC& dc, bool keepDepth);

    std::wstring PointSample(const GarminPointStyle& style, uint32_t code) const;
    std::wstring AreaSample(const GarminPolygonStyle& style) const;
    std::wstring LineSample(const GarminLineStyle& style) const;

private:
    const GarminTyp& m_typ;
};

// A style name as a table cell's text: "&", "<" and "|" escaped.
std::wstring EscapeMapKeyName(const std::wstring& name);

// The key of a configuration's styles: built-in (TYP mode 0), the first embedded TYP of its
// map (1) or its TYP file (2); the built-in styles stand in for styles that do not load.
std::wstring BuildGarminMapKeyPage(const GarminMapConfig& config);
