// The style records of a Garmin style set: what every type shares (label text and font,
// extents, label colour and rank, level mask) and what points (dot or icon), lines (pens
// or a pattern) and polygons (brushes, draw order) add. Records are owned by their
// GarminTyp; the font they name is one of its label fonts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "garmin/render/GarminPens.h"
#include "platform/gui/DC.h"
#include "platform/gui/Gdi.h"

// Rewrites a label text in place before it is drawn; false when it left it alone.
using GarminLabelFormatter = bool (*)(std::wstring& label);

// The text whose extent in a style's font estimates label widths.
inline constexpr std::wstring_view kTypSampleText =
    L"THEQUICKBROWNFOXJUMPSOVERTHELAZYDOGthequickbrownfoxjumpsoverthelazydog";

// The label colour that means the renderer's default.
inline constexpr COLORREF kTypDefaultLabelColour = 0xFF000000;

class GarminTypStyle {
public:
    virtual ~GarminTypStyle() = default;

    // The common initialiser: measures the sample text in `font` on `dc` (none: no
    // measure), and sets name, extents, colour and the label rank of points and polygons.
    void MeasureFont(CDC* dc, CFont* font, std::wstring_view label, int symbolX, int symbolY,
                     COLORREF colour);
    // (sample width x label length / 70, sample height); (0, 0) without font.
    CSize EstimateTextWidth(std::wstring_view label) const;
    bool FormatLabel(std::wstring& label) const { return formatter ? formatter(label) : false; }

    std::wstring name;
    CFont* font = nullptr;
    CSize sampleExtent;
    CSize symbolExtent;
    COLORREF labelColour = kTypDefaultLabelColour;
    CSize hitExtent{3, 3};
    GarminLabelFormatter formatter = nullptr;
    uint16_t levelMask = 0xFFFF;
    uint16_t labelRank = 0;

protected:
    // 255 - luminance of the label colour, 255 for the default colour.
    int Darkness() const;
    void RankAsLine();
};

class GarminPointStyle : public GarminTypStyle {
public:
    void Init(CDC* dc, std::wstring_view label, int radius, CFont* labelFont, PackedDib iconDib,
              COLORREF colour);
    int GetDotRadius() const { return icon.empty() ? symbolExtent.cx : 0; }

    // 8 bits per pixel, twice the icon's height: the lower half the mask, the upper the image.
    PackedDib icon;
};

class GarminLineStyle : public GarminTypStyle {
public:
    void Init(CDC* dc, std::wstring_view label, std::unique_ptr<CPen> first, std::unique_ptr<CPen> second,
              CFont* labelFont, COLORREF colour);
    void InitPattern(CDC* dc, std::wstring_view label, PackedDib patternDib, bool transparent,
                     CFont* labelFont, COLORREF colour);

    std::unique_ptr<CPen> firstPen;  // border or casing, drawn first
    std::unique_ptr<CPen> secondPen; // drawn over it
    PackedDib pattern;               // 1 bit, 32 wide; the pens are unused when set
    bool transparentPattern = false; // pattern colour 0 is transparent
};

class GarminPolygonStyle : public GarminTypStyle {
public:
    void Init(CDC* dc, std::wstring_view label, std::unique_ptr<CBrush> fill, std::unique_ptr<CBrush> mask,
              CFont* labelFont, COLORREF colour);
    // The fill brush, the stock null brush when the style has none.
    CBrush* GetFillBrush() const;
    CBrush* GetMaskBrush() const { return maskBrush.get(); }

    std::unique_ptr<CBrush> fillBrush;
    std::unique_ptr<CBrush> maskBrush;
    bool twoPass = false;
    int drawOrder = 0;
};
